/*
 * Connects the recording widgets, found by name in the window, to a Recording. A click must pass
 * the interval, unit and port checks; then the button's caption, start or stop, chooses between
 * starting a Recording and the timer, or stopping the timer and saving. Each timer tick appends
 * one row of the latest shown texts. A failed save leaves the caption at stop and the Recording in
 * place, so the next stop click, or closing the window, tries again.
 */
#include "record/recorder.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/handler_registry.h"
#include "platform/widgets/repaint_pacer.h"
#include "platform/widgets/timer_interval.h"
#include "platform/widgets/units.h"
#include "record/record_folders.h"
#include "record/record_recovery.h"
#include "record/record_texts.h"
#include "record/record_time_text.h"
#include "record/recording.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

namespace {

std::array<QLabel*, recordedColumnCount> findReadouts(QWidget& window)
{
    std::array<QLabel*, recordedColumnCount> labels{};
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = &findUnit<QLabel>(window, recordColumns[i].label);
    return labels;
}

std::array<QRadioButton*, std::size(kTimeUnitBoxes)> findUnitBoxes(QWidget& window)
{
    std::array<QRadioButton*, std::size(kTimeUnitBoxes)> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = &findUnit<QRadioButton>(window, kTimeUnitBoxes[i].box);
    return boxes;
}

}   // namespace

Recorder::Recorder(QWidget& window, RepaintPacer& pacer, DialogService& dialogs, uint16_t& recordOptions,
                   const LinkFlags& link)
    : pacer_(pacer),
      dialogs_(dialogs),
      recordOptions_(recordOptions),
      link_(link),
      recordButton_(findUnit<QPushButton>(window, "按钮记录")),
      intervalBox_(findUnit<QLineEdit>(window, "编辑框周期")),
      unitBoxes_(findUnitBoxes(window)),
      nameBox_(findUnit<QLineEdit>(window, "编辑框4保存文件名")),
      folderBox_(findUnit<QLineEdit>(window, "编辑框3保存位置")),
      chartBox_(findUnit<QCheckBox>(window, "选择框折线图")),
      recordTimer_(findUnit<QTimer>(window, "时钟1")),
      readouts_(findReadouts(window))
{
    // Recordings whose run ended without their stop are saved now, and the user told where;
    // then the folders earlier runs left empty go.
    const QString left = saveLeftRecordings(recordTempRoot());
    removeEmptyRecordFolders(recordTempRoot());
    if (!left.isEmpty())
        dialogs_.showMessageBox(left, recordTexts::boxTitle);
}

Recorder::~Recorder() = default;

void Recorder::registerHandlers(HandlerRegistry& registry)
{
    registry.add("onRecordButtonClicked", [this] { onRecordButtonClicked(); });
    registry.add("onRecordTick", [this] { onRecordTick(); });
    registry.add("onBrowseSaveFolderClicked", [this] { onBrowseSaveFolderClicked(); });
    registry.add("onOpenSaveFolderClicked", [this] { onOpenSaveFolderClicked(); });
}

// The first ticked box in kTimeUnitBoxes order wins; None when no box is ticked.
TimeUnit Recorder::tickedUnit() const
{
    for (size_t i = 0; i < unitBoxes_.size(); ++i) {
        if (unitBoxes_[i]->isChecked())
            return kTimeUnitBoxes[i].unit;
    }
    return TimeUnit::None;
}

void Recorder::onRecordButtonClicked()
{
    const RecordClickCheck check =
        checkRecordClick(readIntervalCount(intervalBox_.text()), tickedUnit(), link_.portOpen, recordOptions_);
    if (!check.refusal.isEmpty()) {
        dialogs_.showMessageBox(check.refusal, recordTexts::boxTitle);
        return;
    }
    const QString caption = recordButton_.text();
    // The caption is the recorder's state; any other caption does nothing.
    if (caption == recordTexts::start)
        startRecording(check.intervalMs);
    else if (caption == recordTexts::stop)
        stopRecording(false);
}

void Recorder::startRecording(int intervalMs)
{
    const QString refusal = checkRecordStart(folderBox_.text(), nameBox_.text());
    if (!refusal.isEmpty()) {
        dialogs_.showMessageBox(refusal, recordTexts::boxTitle);
        return;
    }
    // The target is read from the boxes now and written into the journal's note, so a run that
    // ends without its stop can still be saved there.
    Recording::StartResult started = Recording::start(saveTarget());
    if (!started.recording) {
        // Nothing can be written in the temporary folder: no recording, and the user is told.
        dialogs_.showMessageBox(started.message, recordTexts::boxTitle);
        return;
    }
    recording_ = std::move(started.recording);
    recordButton_.setText(recordTexts::stop);
    setTimerInterval(recordTimer_, intervalMs);
}

void Recorder::stopRecording(bool closing)
{
    // The timer stops before the save, so no tick adds rows to a recording being saved or left
    // waiting for another try.
    setTimerInterval(recordTimer_, 0);
    if (recording_ && !saveRecording(closing))
        return;   // Halted with every row; a later stop tries again
    // Reached after a successful save, or when no recording exists.
    recordButton_.setText(recordTexts::start);
}

bool Recorder::saveRecording(bool closing)
{
    const Recording::SaveResult result = recording_->save(saveTarget());
    if (result.outcome == Recording::Outcome::Saved) {
        recording_.reset();
        return true;
    }
    QString message = result.message;
    // On close the journal is marked kept so the Recording's destructor does not remove it; an
    // empty path means its journal name is gone and nothing could be kept.
    if (closing) {
        const QString kept = recording_->keep();
        message += u'\n' + (kept.isEmpty() ? recordTexts::notKept : recordTexts::keptAt + kept);
    }
    dialogs_.showMessageBox(message, recordTexts::boxTitle);
    return false;
}

SaveTarget Recorder::saveTarget() const
{
    return {folderBox_.text(), nameBox_.text(), chartBox_.isChecked()};
}

void Recorder::onRecordTick()
{
    // Ticks left over after a stop, or with no recording, write nothing.
    if (recordButton_.text() != recordTexts::stop || !recording_)
        return;
    const QString time = recordTimeText(QDateTime::currentDateTime());
    ShownValues values;
    for (size_t i = 0; i < readouts_.size(); ++i)
        values[i] = pacer_.latestText(*readouts_[i]);
    const Recording::RowResult row = recording_->appendRow(time, values);
    // A row that fails halts the recording with every row written so far; the stopped timer
    // brings no further tick, so this is said once.
    if (row.error != 0)
        setTimerInterval(recordTimer_, 0);
    if (!row.message.isEmpty())
        dialogs_.showMessageBox(row.message, recordTexts::boxTitle);
}

void Recorder::onBrowseSaveFolderClicked()
{
    // A browse that yields no folder empties the box.
    folderBox_.setText(dialogs_.browseForFolder().value_or(QString()));
}

void Recorder::onOpenSaveFolderClicked()
{
    dialogs_.shellOpen(folderBox_.text());
}

void Recorder::saveOnClose()
{
    // A recording halted by a failed save still has the caption stop, so it too is saved again
    // here.
    if (recordButton_.text() != recordTexts::stop || !recording_)
        return;
    stopRecording(true);
}
