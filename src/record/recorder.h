#pragma once
// Subsystem 5: timed recording of the shown values into an .xlsx workbook.
#include "link/shared_records.h"
#include "record/record_interval.h"
#include "record/record_sheet.h"
#include "record/record_target.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;
class DialogService;
class RepaintPacer;
class HandlerRegistry;
class Recording;

class Recorder {
public:
    // The shown values reach their labels at the window's repaint pace; `pacer` gives each row
    // the latest ones.
    Recorder(QWidget& window, RepaintPacer& pacer, DialogService& dialogs, uint16_t& recordOptions,
             const LinkFlags& link);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void registerHandlers(HandlerRegistry& registry);

    void onRecordButtonClicked();
    void onRecordTick();
    void onBrowseSaveFolderClicked();
    void onOpenSaveFolderClicked();

    // Teardown: a recording still open is saved as a stop click would save it; when that save
    // fails, its folder stays on disk and the message says where.
    void saveOnClose();

private:
    TimeUnit tickedUnit() const;
    // Where and how the boxes say a recording is saved, as they read now.
    SaveTarget saveTarget() const;
    void startRecording(int intervalMs);
    // Stops the timer and saves; `closing` as for saveRecording.
    void stopRecording(bool closing);
    // Saves under the path the boxes name now. True when the recording is over (saved); false
    // when it waits, Halted, for another try.
    bool saveRecording(bool closing);

    RepaintPacer& pacer_;
    DialogService& dialogs_;
    uint16_t& recordOptions_;
    const LinkFlags& link_;

    QPushButton& recordButton_;
    QLineEdit& intervalBox_;
    std::array<QRadioButton*, std::size(kTimeUnitBoxes)> unitBoxes_;
    QLineEdit& nameBox_;
    QLineEdit& folderBox_;
    QCheckBox& chartBox_;
    QTimer& recordTimer_;
    std::array<QLabel*, recordedColumnCount> readouts_;

    std::unique_ptr<Recording> recording_;   // from the start steps until a save succeeds
};
