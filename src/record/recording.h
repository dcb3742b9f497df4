#pragma once
// One recording from its start to its save. Each row taken goes at once to the row journal in
// a private folder under the temporary folder, held by its descriptor; the stop builds the
// workbook from the journal, read through the descriptor the recording holds open, in the
// folder it is saved to, and gives it its name there. A save that fails keeps the journal, so
// a later save still has every row. When the journal's name or its folder's name no longer
// leads to it (cleaned away, renamed, or replaced by a link), its rows are copied from the
// open descriptor to a new journal in a new folder, and the recording goes on there.
#include "record/record_journal.h"
#include "record/record_sheet.h"
#include "record/record_target.h"

#include <QString>

#include <memory>

class JournalFolder;

class Recording {
public:
    struct StartResult {
        std::unique_ptr<Recording> recording;   // nullptr when nothing could be written
        QString message;                        // then why, for the user
    };
    // A new journal with its header line in a new private folder under the temporary folder,
    // noting `target` as where the recording is to be saved.
    static StartResult start(const SaveTarget& target, int rowsPerSheet = maxSheetRows);
    // Removes the journal, unless kept.
    ~Recording();

    struct RowResult {
        int error;         // 0 when the row was taken; else the errno of what failed
        QString message;   // what to tell the user: why the row was not taken, or that the
                           // journal had to be made anew; empty when there is nothing to say
    };
    // Appends one row to the journal (to a new one first when the journal's name is gone). A
    // row that fails is not taken, and the journal keeps every row before it.
    RowResult appendRow(const QString& time, const ShownValues& values);
    long long rows() const { return rows_; }

    enum class Outcome {
        Saved,     // the workbook is at the target's path
        Kept,      // not saved; the journal waits for another try
    };
    struct SaveResult {
        Outcome outcome;
        QString message;   // what to tell the user when not saved
    };

    // Builds the workbook from the journal and gives it the target's path, without replacing
    // anything there; the journal's note is told the target first.
    SaveResult save(const SaveTarget& target);

    // Leaves the journal on disk when this recording goes away, for the next start to save; its
    // path. Empty when the journal's name is gone, so that nothing can be kept.
    QString keep();

private:
    Recording(std::unique_ptr<JournalFolder> folder, int rowsPerSheet);
    // Copies the rows to a new journal in a new folder, which the recording goes on with; 0 or
    // the errno, and the recording then keeps the journal it had.
    int moveJournal();

    std::unique_ptr<JournalFolder> folder_;
    const int rowsPerSheet_;
    long long rows_ = 0;
    bool kept_ = false;
};

// "保存失败：", the path and, on the next line, the reason.
QString saveFailedText(const QString& path, const QString& reason);
// The reason for the user of a write refused with `error` (an errno value), in Chinese.
QString saveFailureReason(int error);
// The same for a write in `folder`; a lack of room names the folder that lacks it.
QString saveFailureReason(int error, const QString& folder);
