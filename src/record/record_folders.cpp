/*
 * Finds the temporary root and clears the empty recording folders left in it.
 */
#include "record/record_folders.h"

#include "platform/files/held_folder.h"
#include "record/journal_folder.h"

#include <QDir>

QString recordTempRoot()
{
    const QString tmpdir = qEnvironmentVariable("TMPDIR");
    // A set TMPDIR is normalised with QDir::cleanPath, so /var/tmp/ becomes /var/tmp.
    return tmpdir.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(tmpdir);
}

void removeEmptyRecordFolders(const QString& root, std::chrono::seconds minimumAge)
{
    if (root.isEmpty())
        return;
    for (const QString& name : HeldFolder::namesIn(root, JournalFolder::namePrefix, JournalFolder::nameLength)) {
        const std::unique_ptr<HeldFolder> folder = HeldFolder::open(root, name);
        // With the default of 60 seconds, a folder changed 59 seconds ago is left alone.
        if (folder && folder->secondsSinceChange() >= minimumAge.count())
            folder->removeIfEmpty();
    }
}
