#pragma once
// The private folder of a recording's row journal under the temporary folder, held by its
// descriptor from its making to its removal: the journal (rows.csv), locked while its
// recording runs so that no other copy of the program takes it for a left one, and the note
// beside it (target.txt) of where the recording is to be saved.
#include "platform/files/append_file.h"
#include "platform/files/descriptor.h"
#include "platform/files/folder_watch.h"
#include "platform/files/rewritable_file.h"
#include "record/record_target.h"

#include <QString>

#include <memory>
#include <optional>

class HeldFolder;

class JournalFolder {
public:
    // "velmora-record-" and six random characters.
    static const QString namePrefix;
    static constexpr int nameLength = 21;

    // A new folder in `root` with an empty journal, locked, and `note`; nullptr, with `error`
    // set to the errno, when it cannot be made (nothing of it is left then).
    static std::unique_ptr<JournalFolder> create(const QString& root, const JournalNote& note, int& error);

    enum class Leftover {
        Taken,       // held, its journal locked: the caller decides what becomes of it
        NotLeft,     // not a journal folder of this user's, just made, or its journal already gone
        InUse,       // a running recording holds it
        Remains,     // a journal already removed by the save that finished it; only its note is left
    };
    // The folder `name` in `root` as a run that ended without its stop left it.
    static std::unique_ptr<JournalFolder> takeLeftover(const QString& root, const QString& name, Leftover& state);

    // Closes the folder and lets go of the journal's lock; removes nothing.
    ~JournalFolder();
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    // The folder it was made in, the journal's path (for messages).
    const QString& root() const { return root_; }
    QString journalPath() const;
    // False once the folder's name or the journal's name in it leads elsewhere or nowhere.
    bool named();

    int append(const QByteArray& bytes) { return journal_.append(bytes); }
    // Appends every byte of the other folder's journal; 0 or the errno.
    int appendContentsOf(const JournalFolder& other) { return journal_.appendContentsOf(other.journal_); }
    // The journal open for reading (from any offset, with pread).
    int journalDescriptor() const;
    // The journal's size in bytes.
    long long journalSize() const;

    // The note as last written or read; nothing when there is none or it cannot be read.
    const std::optional<JournalNote>& note() const { return note_; }
    // Rewrites the note in place and flushes it; 0 or the errno.
    int writeNote(const JournalNote& note);

    // Removes the journal and the note and, when nothing else is in it and its name still
    // leads to it, the folder. Nothing else is touched, wherever the folder now is.
    void remove();

private:
    JournalFolder(QString root, std::unique_ptr<HeldFolder> folder);
    void readNote();
    // Looks up which files the journal and the note are.
    void identifyFiles();

    const QString root_;
    std::unique_ptr<HeldFolder> folder_;
    // For a folder this run made: the names are looked up only once something may have changed them.
    std::unique_ptr<FolderWatch> watch_;
    AppendFile journal_;   // a new journal, appended to
    Descriptor leftJournal_;   // a left journal, opened for reading
    RewritableFile noteFile_;
    // Which files the journal and the note are, looked up once they are open.
    std::optional<FileIdentity> journalIdentity_;
    std::optional<FileIdentity> noteIdentity_;
    std::optional<JournalNote> note_;
};
