#include "record/record_save.h"

#include "platform/files/pending_file.h"
#include "platform/files/random_name.h"
#include "record/journal_folder.h"
#include "record/record_build.h"
#include "record/record_journal.h"

#include <cerrno>

namespace {

// The most numbered names tried before giving up.
constexpr int maxNumberedNames = 1000;

// The note of a save beginning: the names it builds under in the save folder, the workbook's
// and the folder of the library's files beside it, hidden, tied by one random part, and never
// a recording's (which ends in ".xlsx").
JournalNote beginningSave(const SaveTarget& target)
{
    const QString stem = QStringLiteral(".velmora-save-") + QString::fromStdString(randomLetters(12));
    return {target, stem + QStringLiteral(".tmp"), stem + QStringLiteral(".scratch"), std::nullopt};
}

}   // namespace

SaveAttempt saveJournalWorkbook(JournalFolder& journal, const SaveTarget& target, bool numbered, int rowsPerSheet)
{
    const QString folder = folderOfPath(target.path());
    JournalNote note = beginningSave(target);
    if (const int error = journal.writeNote(note))
        return {error, journal.root(), {}};
    int error = 0;
    std::unique_ptr<PendingFile> book = PendingFile::create(folder, note.temporary, error);
    if (!book)
        return {error, folder, {}};
    JournalReader rows(journal.journalDescriptor());
    error = buildRecordWorkbook(rows, book->path(), note.scratch, target.withCharts, rowsPerSheet);
    if (error == 0)
        error = book->flush();
    if (error != 0)
        return {error, folder, {}};
    note.built = book->identity();
    if (!note.built)
        return {EIO, folder, {}};
    if (const int noteError = journal.writeNote(note))
        return {noteError, journal.root(), {}};
    for (int n = 1;; ++n) {
        const QString path = target.numberedPath(n);
        error = book->publish(fileNameOfPath(path));
        if (error == 0)
            return {0, {}, path};
        if (error != EEXIST || !numbered || n == maxNumberedNames)
            return {error, folder, {}};
    }
}
