#pragma once
// A file made in its folder under a temporary name of its own, written and checked there, and
// then given its real name without ever replacing anything: a no-replace rename (or, on a file
// system without one, a hard link). Until then the real name is untouched; from then on it
// leads to the whole file. A program killed in between leaves at most the temporary name.
#include "platform/files/descriptor.h"
#include "platform/files/file_identity.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Removes the temporary file at `path` that a publish cut short left behind: only a regular
// file of this user's and, when `identity` is given, only that file. 0, or the errno (ENOENT
// when there is nothing to remove, EPERM when what is there is not such a file).
int removeLeftover(const QString& path, const std::optional<FileIdentity>& identity);

class PendingFile {
public:
    // Makes the empty file `name` in `folder` (mode 0666 less the umask): nothing may have
    // that name yet, not even a link. nullptr, with `error` set to the errno, when it cannot.
    static std::unique_ptr<PendingFile> create(const QString& folder, const QString& name, int& error);
    // A file not published loses its temporary name (when that name still leads to it).
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Where the file is now, for the program that writes it.
    QString path() const;
    // Flushes the file's bytes to disk; 0 or the errno.
    int flush() const;
    // The file as it is now; nothing when it cannot be told.
    std::optional<FileIdentity> identity() const;
    // Gives the file the name `name` in its folder, replacing nothing (EEXIST when the name is
    // taken), and flushes the folder, so that file and name outlive a power cut. 0, or the
    // errno, and the file then keeps its temporary name, or has none when only the folder's
    // flush failed.
    int publish(const QString& name);

private:
    PendingFile(Descriptor folder, Descriptor file, QString folderPath, QByteArray name);

    Descriptor folder_;
    Descriptor file_;
    QString folderPath_;
    QByteArray name_;
    bool named_ = true;   // the temporary name still is this file's
};
