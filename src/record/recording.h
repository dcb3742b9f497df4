#pragma once
// One recording from its start to its save: a workbook streamed into a private temporary
// folder, finished once (with or without charts) and then put at the workbook path. A save
// that fails keeps the finished workbook, so a later save under another path still has it.
#include "platform/workbook.h"
#include "record/record_sheet.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class Recording {
public:
    // A new workbook with its header row; nullptr when no temporary workbook can be made.
    static std::unique_ptr<Recording> start(int rowsPerSheet = maxSheetRows);

    void appendRow(const QString& time, const RecordSheet::Values& values) { sheet_.appendRow(time, values); }

    enum class Outcome {
        Saved,     // the workbook is at the path
        Kept,      // not saved; the finished workbook waits for another try
        Lost,      // the workbook itself could not be written
    };
    struct SaveResult {
        Outcome outcome;
        QString message;   // what to tell the user when not saved
    };

    // Finishes the workbook on the first call (charts only when asked then), then puts it at
    // `path` without replacing anything there.
    SaveResult save(const QString& path, bool withCharts);

    // Leaves the finished workbook on disk when this recording goes away; its path.
    QString keepFinishedFile();

private:
    Recording(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<Workbook> workbook, int rowsPerSheet);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Workbook> workbook_;
    RecordSheet sheet_;
    bool finished_ = false;
};

// "保存失败：", the path and, on the next line, the reason.
QString saveFailedText(const QString& path, const QString& reason);
// The reason for the user of a save refused with `error` (an errno value).
QString saveFailureReason(int error);
