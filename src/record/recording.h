#pragma once
// One recording from its start to its save. Each row taken goes at once to the row journal in
// a private temporary folder; the stop builds the workbook from the journal and puts it at the
// workbook path. A save that fails keeps the journal, so a later save still has every row.
#include "record/record_journal.h"
#include "record/record_sheet.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class AppendFile;

class Recording {
public:
    // A new journal with its header line in a new private folder under the temporary folder;
    // nullptr when nothing can be written there.
    static std::unique_ptr<Recording> start(int rowsPerSheet = maxSheetRows);
    ~Recording();

    // Appends one row to the journal: 0, or the errno of the write that failed; the row is then
    // not taken, and the journal keeps every row before it.
    int appendRow(const QString& time, const ShownValues& values);
    long long rows() const { return rows_; }

    enum class Outcome {
        Saved,     // the workbook is at the path
        Kept,      // not saved; the journal waits for another try
        Lost,      // the journal itself is gone: there is nothing left to save
    };
    struct SaveResult {
        Outcome outcome;
        QString message;   // what to tell the user when not saved
    };

    // Builds the workbook from the journal (charts only when asked) and puts it at `path`
    // without replacing anything there.
    SaveResult save(const QString& path, bool withCharts);

    // Leaves the folder on disk when this recording goes away; the path of what it keeps for
    // the user: the workbook a stop finished there, else the journal.
    QString keep();

private:
    Recording(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<AppendFile> journal, int rowsPerSheet);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<AppendFile> journal_;
    const int rowsPerSheet_;
    long long rows_ = 0;
};

// "保存失败：", the path and, on the next line, the reason.
QString saveFailedText(const QString& path, const QString& reason);
// The reason for the user of a write refused with `error` (an errno value), in Chinese.
QString saveFailureReason(int error);
