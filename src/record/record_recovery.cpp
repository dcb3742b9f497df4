#include "record/record_recovery.h"

#include "platform/files/held_folder.h"
#include "platform/files/pending_file.h"
#include "platform/files/scratch_folder.h"
#include "platform/workbook/workbook.h"
#include "record/journal_folder.h"
#include "record/record_journal.h"
#include "record/record_save.h"
#include "record/record_texts.h"
#include "record/recording.h"

#include <QStringList>

#include <cerrno>

namespace {

// Removes the temporary workbook, and the folder of the library's files, that a cut-short save
// of `note` left; what to say of those that stay.
QStringList removeSaveLeftovers(const JournalNote& note)
{
    const QString folder = folderOfPath(note.target.path());
    QStringList stays;
    const auto sayIfStays = [&](const QString& name, int error) {
        if (error != 0 && error != ENOENT)
            stays << recordTexts::leftoverStays.arg(folder + u'/' + name);
    };
    if (!note.temporary.isEmpty())
        sayIfStays(note.temporary, removeLeftover(folder + u'/' + note.temporary, note.built));
    if (!note.scratch.isEmpty())
        sayIfStays(note.scratch, removeLeftoverScratch(folder, note.scratch, isLibraryTemporaryFileName));
    return stays;
}

// Saves the journal of one left folder; the lines to tell the user.
QStringList saveLeft(JournalFolder& folder)
{
    if (!folder.note()) {
        // A journal that does not say where it was to go is kept, unless it holds no row.
        if (folder.journalSize() <= journalHeader().size()) {
            folder.remove();
            return {};
        }
        return {recordTexts::leftKept.arg(folder.journalPath()), recordTexts::targetUnknown};
    }
    const JournalNote note = *folder.note();
    const QString published = note.target.path();
    // Killed after the workbook got its name: it is saved already.
    const bool namedBefore = note.built && fileIdentity(published) == note.built;
    const QStringList stays = removeSaveLeftovers(note);
    SaveAttempt attempt{0, {}, published};
    if (!namedBefore)
        attempt = saveJournalWorkbook(folder, note.target, true);
    QStringList lines;
    if (attempt.error == 0) {
        lines << recordTexts::leftSaved.arg(attempt.path);
        folder.remove();
    } else {
        lines << recordTexts::leftKept.arg(folder.journalPath())
              << saveFailedText(published, saveFailureReason(attempt.error, attempt.failedIn));
    }
    return lines << stays;
}

}   // namespace

QString saveLeftRecordings(const QString& root)
{
    QStringList lines;
    for (const QString& name : HeldFolder::namesIn(root, JournalFolder::namePrefix, JournalFolder::nameLength)) {
        JournalFolder::Leftover state = JournalFolder::Leftover::NotLeft;
        const std::unique_ptr<JournalFolder> folder = JournalFolder::takeLeftover(root, name, state);
        if (state == JournalFolder::Leftover::Remains) {
            if (folder->note())
                lines << removeSaveLeftovers(*folder->note());
            folder->remove();
        } else if (state == JournalFolder::Leftover::Taken) {
            lines << saveLeft(*folder);
        }
    }
    lines.removeAll(QString());
    return lines.join(u'\n');
}
