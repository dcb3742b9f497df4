#include "record/journal_folder.h"

#include "platform/files/file_identity.h"
#include "platform/files/file_lock.h"
#include "platform/files/held_folder.h"
#include "platform/files/positional_reader.h"

#include <cerrno>

namespace {

constexpr char journalName[] = "rows.csv";
constexpr char noteName[] = "target.txt";
// Room the note keeps for a longer folder or name at the stop, so that its rewrite there
// needs no new room in the temporary folder.
constexpr qsizetype noteSpare = 4096;
// The longest note read back: each box holds at most 32,767 characters.
constexpr qsizetype maxNoteBytes = 1 << 20;
// A folder changed this recently may be one that another copy of the program is still
// making, its journal not yet locked or its note not yet written.
constexpr long long youngSeconds = 60;

}   // namespace

const QString JournalFolder::namePrefix = QStringLiteral("velmora-record-");

JournalFolder::JournalFolder(QString root, std::unique_ptr<HeldFolder> folder)
    : root_(std::move(root)), folder_(std::move(folder))
{
}

JournalFolder::~JournalFolder() = default;

std::unique_ptr<JournalFolder> JournalFolder::create(const QString& root, const JournalNote& note, int& error)
{
    std::unique_ptr<HeldFolder> held = HeldFolder::create(root, namePrefix, error);
    if (!held)
        return nullptr;
    std::unique_ptr<JournalFolder> folder(new JournalFolder(root, std::move(held)));
    folder->watch_ = folder->folder_->watch();
    error = folder->journal_.create(*folder->folder_, journalName);
    // Locked before the note is written: a copy of the program starting now that finds the
    // note finds the journal locked too, and leaves it alone.
    if (error == 0 && !lockFile(folder->journal_.descriptor(), true))
        error = errno;
    if (error == 0)
        error = folder->noteFile_.create(*folder->folder_, noteName, noteBytes(note), noteSpare);
    folder->identifyFiles();
    if (error != 0) {
        folder->remove();
        return nullptr;
    }
    folder->note_ = note;
    return folder;
}

std::unique_ptr<JournalFolder> JournalFolder::takeLeftover(const QString& root, const QString& name, Leftover& state)
{
    state = Leftover::NotLeft;
    // Only a folder nobody else could have put a journal or a note in.
    std::unique_ptr<HeldFolder> held = HeldFolder::open(root, name);
    if (!held || held->writableByOthers())
        return nullptr;
    std::unique_ptr<JournalFolder> folder(new JournalFolder(root, std::move(held)));
    const bool young = folder->folder_->secondsSinceChange() < youngSeconds;
    int fd = -1;
    const int error = folder->folder_->openFile(journalName, fd);
    if (error == ENOENT) {
        if (young || folder->noteFile_.open(*folder->folder_, noteName) != 0)
            return nullptr;
        folder->readNote();
        folder->identifyFiles();
        state = Leftover::Remains;
        return folder;
    }
    if (error != 0)
        return nullptr;
    folder->leftJournal_.reset(fd);
    folder->identifyFiles();
    if (!lockFile(fd, false)) {
        state = Leftover::InUse;
        return nullptr;
    }
    // Another copy of the program may have saved and removed it while this one waited.
    if (!folder->named())
        return nullptr;
    folder->readNote();
    if (!folder->note_ && young)
        return nullptr;
    folder->noteFile_.open(*folder->folder_, noteName);
    folder->identifyFiles();
    state = Leftover::Taken;
    return folder;
}

void JournalFolder::identifyFiles()
{
    if (journalDescriptor() >= 0)
        journalIdentity_ = fileIdentity(journalDescriptor());
    if (noteFile_.descriptor() >= 0)
        noteIdentity_ = fileIdentity(noteFile_.descriptor());
}

void JournalFolder::readNote()
{
    QByteArray bytes;
    if (folder_->readFile(noteName, maxNoteBytes, bytes) == 0)
        note_ = parseNote(bytes);
}

QString JournalFolder::journalPath() const
{
    return folder_->filePath(journalName);
}

bool JournalFolder::named()
{
    if (watch_ && !watch_->namesMayHaveChanged())
        return true;
    return folder_->named() && (!journalIdentity_ || folder_->leadsTo(journalName, *journalIdentity_));
}

int JournalFolder::journalDescriptor() const
{
    return journal_.descriptor() >= 0 ? journal_.descriptor() : leftJournal_.get();
}

long long JournalFolder::journalSize() const
{
    return PositionalReader(journalDescriptor()).size();
}

int JournalFolder::writeNote(const JournalNote& note)
{
    const int error = noteFile_.rewrite(noteBytes(note));
    if (error == 0)
        note_ = note;
    return error;
}

void JournalFolder::remove()
{
    // The journal first: a note left alone is known for the remains of a finished save.
    if (journalIdentity_)
        folder_->removeFile(journalName, *journalIdentity_);
    if (noteIdentity_)
        folder_->removeFile(noteName, *noteIdentity_);
    folder_->removeIfEmpty();
}
