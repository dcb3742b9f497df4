#pragma once
// The workbook of a journal built where it will live, and given its name there.
//
//  1. The journal's note is told the target, the temporary name the workbook is built under
//     (a hidden name ending in ".tmp", which no recording's path can take) and the name of the
//     folder beside it for the library's own temporary files.
//  2. The workbook is built in the target's folder under that name, the library's temporary
//     files in that folder, which is removed after the build; read back and checked, and
//     flushed to disk.
//  3. The note is told which file that is (device, inode, size), and flushed.
//  4. The file gets its name without replacing anything, and the folder is flushed.
// At every moment the name is either absent or a whole, checked workbook. A program killed on
// the way leaves the journal with its note, and at most the temporary file and the library's
// folder: the next start finds them, removes both and saves the journal again, unless the note
// shows that the name already leads to the finished workbook.
#include "record/record_sheet.h"
#include "record/record_target.h"

#include <QString>

class JournalFolder;

struct SaveAttempt {
    int error = 0;            // 0 when saved; else the errno of what failed
    QString failedIn;         // the folder in which it failed
    QString path;             // where the workbook now is, when saved
};

// Saves the journal of `journal` as the workbook `target` names. When that name is taken, it
// fails with EEXIST, unless `numbered`: the next free name of target.numberedPath() then.
// The journal itself is left as it is.
SaveAttempt saveJournalWorkbook(JournalFolder& journal, const SaveTarget& target, bool numbered,
                                int rowsPerSheet = maxSheetRows);
