/*
 * Makes or opens one folder owned by this user and keeps descriptors on both the folder and its
 * parent for all later work. The factories open the parent through openFolder or openRootOf, and
 * new folders go through makeIn. Each factory records the folder's FileIdentity, which named,
 * leadsTo, removeFile and removeIfEmpty compare, through leadsToFile, against what a name leads to
 * now. Files are made, opened, read and removed with the *at calls on folder_, and the folder
 * itself is removed through root_ and name_. Only the factories and namesIn look up paths.
 */
#include "platform/files/held_folder.h"

#include "platform/files/random_name.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Names already taken tried before giving up; with six random characters one is nearly always enough.
constexpr int nameAttempts = 100;

// Gone means the name leads nowhere or to another file, Leads means it leads to the file, and
// Unknown means it could not be looked at.
enum NameState { Gone, Leads, Unknown };

// Whether `name` in the folder open as `at` leads to the file `file`.
NameState leadsToFile(int at, const char* name, const FileIdentity& file)
{
    bool gone = false;
    const std::optional<FileIdentity> byName = fileIdentity(at, name, gone);
    if (!byName)
        return gone ? Gone : Unknown;
    // A name that now leads to a different file counts as gone, as after a rename over it or a
    // link put in its place.
    return byName->sameFile(file) ? Leads : Gone;
}

// A name of one entry: not empty, no "/", not "." or "..".
bool plainName(const QByteArray& name)
{
    // Keeps openat on the root from reaching a deeper entry or the parent: "a/b" or ".." would
    // leave the root.
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

Descriptor openFolder(const QString& path)
{
    return Descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The folder `root`, opened for an entry `name` in it: none, with `error` set, when it cannot be
// opened or the name is not a plain name.
Descriptor openRootOf(const QString& root, const QByteArray& name, int& error)
{
    if (!plainName(name)) {
        error = EINVAL;
        return Descriptor();
    }
    Descriptor rootFd = openFolder(root);
    if (!rootFd.valid())
        error = errno;
    return rootFd;
}

}   // namespace

HeldFolder::HeldFolder(Descriptor root, Descriptor folder, FileIdentity identity, QString path, QByteArray name)
    : root_(std::move(root)), folder_(std::move(folder)), identity_(identity), path_(std::move(path)), name_(std::move(name))
{
}

std::unique_ptr<HeldFolder> HeldFolder::create(const QString& root, const QString& prefix, int& error)
{
    Descriptor rootFd = openFolder(root);
    if (!rootFd.valid()) {
        error = errno;
        return nullptr;
    }
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = QFile::encodeName(prefix) + QByteArray::fromStdString(randomLetters(6));
        std::unique_ptr<HeldFolder> folder = makeIn(rootFd, root, name, error);
        // Each attempt draws a new name, so a name taken by chance (EEXIST) is tried again; any
        // other error, or success, ends the loop.
        if (folder || error != EEXIST)
            return folder;
    }
    // After nameAttempts names that were all taken, error is left as EEXIST from the last attempt.
    return nullptr;
}

std::unique_ptr<HeldFolder> HeldFolder::createNamed(const QString& root, const QString& name, int& error)
{
    const QByteArray native = QFile::encodeName(name);
    Descriptor rootFd = openRootOf(root, native, error);
    if (!rootFd.valid())
        return nullptr;
    return makeIn(rootFd, root, native, error);
}

std::unique_ptr<HeldFolder> HeldFolder::makeIn(Descriptor& rootFd, const QString& root, const QByteArray& name, int& error)
{
    // mkdirat fails with EEXIST on anything already there, a link included, so an existing folder
    // is never taken over.
    if (::mkdirat(rootFd.get(), name.constData(), 0700) != 0) {
        error = errno;
        return nullptr;
    }
    // Opened without following a link, and checked to be the folder just made: one put in its
    // place meanwhile is not taken for it.
    Descriptor folder(::openat(rootFd.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    // A folder with any group or other permission bits, or with another owner, is refused with
    // EPERM rather than held.
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        error = folder.valid() ? EPERM : errno;
        return nullptr;
    }
    error = 0;
    const FileIdentity identity = *fileIdentity(folder.get());
    const QString path = root + u'/' + QFile::decodeName(name);
    // rootFd is moved in, so named and removeIfEmpty later look up name_ in the same parent even
    // if the parent's path changes.
    return std::unique_ptr<HeldFolder>(new HeldFolder(std::move(rootFd), std::move(folder), identity, path, name));
}

std::unique_ptr<HeldFolder> HeldFolder::open(const QString& root, const QString& name)
{
    int error = 0;
    return open(root, name, error);
}

std::unique_ptr<HeldFolder> HeldFolder::open(const QString& root, const QString& name, int& error)
{
    const QByteArray native = QFile::encodeName(name);
    Descriptor rootFd = openRootOf(root, native, error);
    if (!rootFd.valid())
        return nullptr;
    Descriptor folder(::openat(rootFd.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0) {
        // O_NOFOLLOW makes a link fail with ELOOP, and O_DIRECTORY makes a non-folder fail with
        // ENOTDIR.
        error = errno;
        return nullptr;
    }
    // Unlike makeIn, an existing folder is held whatever its mode bits are; writableByOthers lets
    // the caller check them.
    if (info.st_uid != ::geteuid()) {
        error = EPERM;
        return nullptr;
    }
    error = 0;
    const FileIdentity identity = *fileIdentity(folder.get());
    return std::unique_ptr<HeldFolder>(
        new HeldFolder(std::move(rootFd), std::move(folder), identity, root + u'/' + name, native));
}

QStringList HeldFolder::namesIn(const QString& root, const QString& prefix, int length)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(root).constData());
    // A root that cannot be opened gives an empty list, the same as one with no matching names.
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.size() == length && name.startsWith(prefix))
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

QString HeldFolder::filePath(const char* name) const
{
    return path_ + u'/' + QString::fromUtf8(name);
}

bool HeldFolder::named() const
{
    // Unknown counts as named, so a lookup that fails for lack of permission does not make the
    // holder think its folder is gone.
    return leadsToFile(root_.get(), name_.constData(), identity_) != Gone;
}

bool HeldFolder::empty() const
{
    // fdopendir gets a fresh descriptor from openat on ".", and closedir closes it, so folder_
    // stays open and its read position is untouched.
    DIR* dir = ::fdopendir(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir == nullptr)
        return false;
    bool nothing = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            nothing = false;
            break;
        }
    }
    ::closedir(dir);
    return nothing;
}

bool HeldFolder::writableByOthers() const
{
    struct stat info {};
    // A folder that cannot be stat'ed counts as writable by others; 022 covers group and other
    // write permission.
    return ::fstat(folder_.get(), &info) != 0 || (info.st_mode & 022) != 0;
}

long long HeldFolder::secondsSinceChange() const
{
    struct stat info {};
    if (::fstat(folder_.get(), &info) != 0)
        return 0;
    // A folder's mtime changes when an entry is made, renamed or removed; if the clock has been
    // set back, the difference is held at 0.
    return std::max<long long>(0, std::time(nullptr) - info.st_mtime);
}

int HeldFolder::makeFile(const char* name, int& fd) const
{
    // O_CREAT with O_EXCL refuses any existing name, a link included.
    fd = ::openat(folder_.get(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd >= 0 ? 0 : errno;
}

int HeldFolder::openFile(const char* name, int& fd, bool writable) const
{
    const int access = writable ? O_RDWR : O_RDONLY;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type is then checked with
    // fstat on the open descriptor, so the file checked is the file that is open.
    Descriptor file(::openat(folder_.get(), name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        return errno;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    fd = file.release();
    return 0;
}

bool HeldFolder::leadsTo(const char* name, const FileIdentity& file) const
{
    return leadsToFile(folder_.get(), name, file) != Gone;
}

void HeldFolder::removeFile(const char* name, const FileIdentity& file) const
{
    // Only Leads removes: a name that cannot be looked at is left, since the file behind it cannot
    // be confirmed.
    if (leadsToFile(folder_.get(), name, file) == Leads)
        ::unlinkat(folder_.get(), name, 0);
}

int HeldFolder::readFile(const char* name, qsizetype maxBytes, QByteArray& bytes) const
{
    int fd = -1;
    if (const int error = openFile(name, fd))
        return error;
    const Descriptor file(fd);
    bytes.clear();
    QByteArray chunk(64 << 10, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.append(chunk.constData(), got);
        // The size check runs after appending, so bytes may exceed maxBytes by up to one chunk;
        // with maxBytes 100, a 150-byte file is read whole by the first read and gives EFBIG.
        if (bytes.size() > maxBytes)
            return EFBIG;
    }
}

void HeldFolder::removeRegularFiles(bool (*wanted)(std::string_view name)) const
{
    DIR* dir = ::fdopendir(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir == nullptr)
        return;
    // Names are gathered first and removed only after closedir, so the folder is not changed while
    // it is being listed.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        struct stat info {};
        // Each name is checked again without following a link, so only this user's regular files
        // are unlinked, and anything else that wanted accepts stays.
        if (::fstatat(folder_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::geteuid())
            ::unlinkat(folder_.get(), name.c_str(), 0);
    }
}

int HeldFolder::removeIfEmpty() const
{
    // Gone counts as success because the name already leads elsewhere or nowhere; Unknown gives
    // EIO rather than removing something unconfirmed.
    switch (leadsToFile(root_.get(), name_.constData(), identity_)) {
    case Gone: return 0;
    case Unknown: return EIO;
    case Leads: break;
    }
    if (!empty())
        return ENOTEMPTY;
    // If anything appears after the empty check, the removal with AT_REMOVEDIR fails on its own.
    return ::unlinkat(root_.get(), name_.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}
