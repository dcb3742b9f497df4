#include "record/record_recovery.h"

#include "platform/files/held_folder.h"
#include "platform/files/pending_file.h"
#include "record/journal_folder.h"
#include "record/record_journal.h"
#include "record/record_save.h"
#include "record/record_texts.h"
#include "record/recording.h"

#include <QStringList>

#include <cerrno>

namespace {

// Removes the temporary workbook a cut-short save of `note` left; what to say when it stays.
QString removeTemporary(const JournalNote& note)
{
    if (note.temporary.isEmpty())
        return QString();
    const QString path = folderOfPath(note.target.path()) + u'/' + note.temporary;
    const int error = removeLeftover(path, note.built);
    return error == 0 || error == ENOENT ? QString() : recordTexts::leftoverStays.arg(path);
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
    const QString stays = removeTemporary(note);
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
    if (!stays.isEmpty())
        lines << stays;
    return lines;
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
                lines << removeTemporary(*folder->note());
            folder->remove();
        } else if (state == JournalFolder::Leftover::Taken) {
            lines << saveLeft(*folder);
        }
    }
    lines.removeAll(QString());
    return lines.join(u'\n');
}
