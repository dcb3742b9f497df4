/*
 * Writes a file under a temporary name and only later gives it its real name. create makes the
 * temporary name with O_EXCL in a folder held by an O_PATH descriptor. publish moves the file to
 * the target without replacing anything, flushes the folder, and takes the new name back if that
 * flush fails. Until publish succeeds, the destructor removes the temporary name while it still
 * leads to the open file. removeLeftover deletes a stray file by path after checking its type, its
 * owner and, when given, its identity.
 */
#include "platform/files/pending_file.h"

#include "platform/files/file_flush.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether `name` in the folder open as `folder` leads to the file open as `file`.
bool leadsTo(int folder, const char* name, int file)
{
    bool gone = false;
    const std::optional<FileIdentity> byName = fileIdentity(folder, name, gone);
    const std::optional<FileIdentity> held = fileIdentity(file);
    // If either lookup fails, the name counts as not leading to the file, so nothing unconfirmed
    // is removed.
    return byName && held && byName->sameFile(*held);
}

// Gives the file `from` the name `to` as well, in one folder, never replacing anything.
int placeFile(int folder, const char* from, const char* to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    // These errors mean the kernel or file system lacks RENAME_NOREPLACE; any other error, EEXIST
    // among them, is returned.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // A file system without a no-replace rename: a hard link, which never replaces either.
    if (::linkat(folder, from, folder, to, 0) != 0)
        return errno;
    ::unlinkat(folder, from, 0);
    return 0;
}

}   // namespace

int removeLeftover(const QString& path, const std::optional<FileIdentity>& identity)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return EPERM;
    // When an identity is given, a different file put at the path since then is not removed: both
    // device and inode must match.
    if (identity && (info.st_dev != dev_t(identity->device) || info.st_ino != ino_t(identity->inode)))
        return EPERM;
    return ::unlink(native.constData()) == 0 ? 0 : errno;
}

PendingFile::PendingFile(Descriptor folder, Descriptor file, QString folderPath, QByteArray name)
    : folder_(std::move(folder)), file_(std::move(file)), folderPath_(std::move(folderPath)), name_(std::move(name))
{
}

std::unique_ptr<PendingFile> PendingFile::create(const QString& folder, const QString& name, int& error)
{
    Descriptor folderFd(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid()) {
        error = errno;
        return nullptr;
    }
    const QByteArray native = QFile::encodeName(name);
    // With 0666, the umask decides the final mode.
    Descriptor file(
        ::openat(folderFd.get(), native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.valid()) {
        error = errno;
        return nullptr;
    }
    error = 0;
    return std::unique_ptr<PendingFile>(new PendingFile(std::move(folderFd), std::move(file), folder, native));
}

PendingFile::~PendingFile()
{
    if (named_ && leadsTo(folder_.get(), name_.constData(), file_.get()))
        ::unlinkat(folder_.get(), name_.constData(), 0);
}

QString PendingFile::path() const
{
    return folderPath_ + u'/' + QFile::decodeName(name_);
}

int PendingFile::flush() const
{
    return flushFile(file_.get());
}

std::optional<FileIdentity> PendingFile::identity() const
{
    return fileIdentity(file_.get());
}

int PendingFile::publish(const QString& name)
{
    const QByteArray target = QFile::encodeName(name);
    if (target.isEmpty())
        return ENOENT;
    if (!named_)
        return EBADF;
    if (const int error = placeFile(folder_.get(), name_.constData(), target.constData()))
        return error;
    // Set before the flush because the temporary name is already gone: the destructor no longer
    // looks for it, and a second publish gives EBADF.
    named_ = false;
    if (const int error = flushFolder(folder_.get(), ".")) {
        // The name might not outlive a power cut: it is taken back, and the stop fails.
        if (leadsTo(folder_.get(), target.constData(), file_.get()))
            ::unlinkat(folder_.get(), target.constData(), 0);
        return error;
    }
    return 0;
}
