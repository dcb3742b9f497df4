#pragma once
// A folder reached by its name once, when it is made or opened, and from then on only through
// the descriptor held open. Every file in it is made, opened and removed relative to that
// descriptor and never through a link, so that renaming the folder, or putting a link or
// another folder in its place, sends nothing elsewhere: what the holder writes stays in the
// folder it made, and what it removes is what it made there.
#include "platform/files/descriptor.h"
#include "platform/files/file_identity.h"
#include "platform/files/folder_watch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>

class HeldFolder {
public:
    // Makes a new folder, mode 0700, named `prefix` and six random letters or digits, in
    // `root`, and holds it; nullptr, with `error` set to the errno, when it cannot.
    static std::unique_ptr<HeldFolder> create(const QString& root, const QString& prefix, int& error);
    // The same with the name `name` (a plain name, no "/"): nothing may have that name yet, not
    // even a link (EEXIST).
    static std::unique_ptr<HeldFolder> createNamed(const QString& root, const QString& name, int& error);
    // Holds the folder `name` in `root` when it is a real folder (a link is not followed) owned
    // by this user; nullptr otherwise, with `error` set to the errno (ENOENT when there is
    // nothing of that name, ELOOP or ENOTDIR when it is a link or no folder, EPERM when it is
    // another user's, EINVAL for a name that is not a plain name).
    static std::unique_ptr<HeldFolder> open(const QString& root, const QString& name, int& error);
    static std::unique_ptr<HeldFolder> open(const QString& root, const QString& name);
    // The names in `root` that start with `prefix` and are `length` characters long, sorted.
    static QStringList namesIn(const QString& root, const QString& prefix, int length);

    // Closes the folder; removes nothing.
    ~HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // The folder's path as it was made or opened, for messages; and a file's in it.
    const QString& path() const { return path_; }
    QString filePath(const char* name) const;
    // False once the folder's name in its root leads elsewhere or nowhere (removed, renamed,
    // replaced by a link or by another folder). A name that cannot be looked at counts as
    // still leading to it: only a name known to be gone is gone.
    bool named() const;
    // A watch on it from now on, for a holder that looks at its names often.
    std::unique_ptr<FolderWatch> watch() const { return std::make_unique<FolderWatch>(folder_.get()); }
    // Nothing in it.
    bool empty() const;
    // Whether users other than its owner may make, rename or remove files in it.
    bool writableByOthers() const;
    // Seconds since anything in it was last made, renamed or removed.
    long long secondsSinceChange() const;

    // A new file `name` in it, mode 0600, open for reading and writing as `fd`: nothing may
    // have that name yet, not even a link. 0 or the errno.
    int makeFile(const char* name, int& fd) const;
    // Opens the regular file `name` in it as `fd`, for reading, or for reading and writing
    // when `writable` (a link, FIFO or device is refused, and nothing blocks). 0 or the errno.
    int openFile(const char* name, int& fd, bool writable = false) const;
    // Whether `name` in it leads to the file `file`. As for named(), a name that cannot be
    // looked at counts as leading to it.
    bool leadsTo(const char* name, const FileIdentity& file) const;
    // Removes `name` from it when that name leads to the file `file`.
    void removeFile(const char* name, const FileIdentity& file) const;
    // Reads the regular file `name` in it, at most `maxBytes` bytes (EFBIG when longer).
    int readFile(const char* name, qsizetype maxBytes, QByteArray& bytes) const;
    // Removes the regular files of this user's in it whose names `wanted` accepts; a link or
    // anything else is left as it is.
    void removeRegularFiles(bool (*wanted)(std::string_view name)) const;
    // Removes the folder itself when it is empty and its name still leads to it. 0 once its name
    // no longer leads to it; else the errno (ENOTEMPTY while anything is in it).
    int removeIfEmpty() const;

private:
    HeldFolder(Descriptor root, Descriptor folder, FileIdentity identity, QString path, QByteArray name);
    // Makes the folder `name` in the folder open as `rootFd` (whose path is `root`) and holds it.
    static std::unique_ptr<HeldFolder> makeIn(Descriptor& rootFd, const QString& root, const QByteArray& name,
                                              int& error);

    Descriptor root_;
    Descriptor folder_;
    FileIdentity identity_;
    QString path_;
    QByteArray name_;
};
