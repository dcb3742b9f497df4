#pragma once
// Where a recording is to be saved, and the note its journal keeps of it beside the rows, so
// that a journal left by a run that ended without its stop can still be saved there, and a
// stop cut short after its workbook got its name is not saved a second time.
//
// The note is UTF-8 text, one field a line, texts percent-encoded:
//   velmora-journal-note 1
//   folder <folder>
//   name <file name without .xlsx>
//   charts 0|1
//   temporary <name of the workbook a save builds in the folder>   (once a save has begun)
//   scratch <name of the folder beside it for the library's own temporary files>   (likewise)
//   built <device> <inode> <size>                                   (once that workbook is checked)
//   check <CRC-16 of every byte before this line, in hex>
// followed by line ends up to the file's length (the note is rewritten in place).
#include "platform/files/file_identity.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct SaveTarget {
    QString folder;   // the folder box's text
    QString name;     // the file-name box's text
    bool withCharts = true;

    // folder + "/" + name + ".xlsx"
    QString path() const;
    // The same with " (n)" after the name, n = 2, 3, …; n = 1 gives path().
    QString numberedPath(int n) const;
};

struct JournalNote {
    SaveTarget target;
    QString temporary;                   // empty until a save begins
    QString scratch;                     // the folder of the library's files beside it; likewise
    std::optional<FileIdentity> built;   // the checked workbook under `temporary`
};

QByteArray noteBytes(const JournalNote& note);
// The note these bytes hold; nothing when they are not a whole note.
std::optional<JournalNote> parseNote(const QByteArray& bytes);

// The folder part of a path (everything before the last "/"; "/" for a path right under the
// root, "." for one without a "/"), and the file name part.
QString folderOfPath(const QString& path);
QString fileNameOfPath(const QString& path);
