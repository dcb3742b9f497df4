#include "platform/files/append_file.h"

#include "platform/files/write_faults.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr long long copyChunk = 1 << 16;
}

int writeAll(int fd, const char* data, size_t size)
{
    if (const int injected = injectedWriteError())
        return injected;
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return EIO;
        done += size_t(put);
    }
    return 0;
}

AppendFile::~AppendFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int AppendFile::create(const QString& path)
{
    if (fd_ >= 0)
        return EBUSY;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return errno;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(path).constData());
        ::close(fd_);
        fd_ = -1;
        return error;
    }
    path_ = path;
    nativePath_ = QFile::encodeName(path);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    return 0;
}

int AppendFile::append(const QByteArray& bytes)
{
    if (fd_ < 0)
        return EBADF;
    if (brokenBy_ != 0)
        return brokenBy_;
    const int error = writeAll(fd_, bytes.constData(), size_t(bytes.size()));
    if (error == 0) {
        size_ += bytes.size();
        return 0;
    }
    // A short write leaves part of the bytes behind: cut them off, and write the next
    // append where this one began.
    if (::ftruncate(fd_, off_t(size_)) != 0 || ::lseek(fd_, off_t(size_), SEEK_SET) < 0)
        brokenBy_ = error;
    return error;
}

int AppendFile::appendContentsOf(const AppendFile& other)
{
    if (other.fd_ < 0)
        return EBADF;
    QByteArray chunk;
    for (long long at = 0; at < other.size_;) {
        chunk.resize(qsizetype(std::min(copyChunk, other.size_ - at)));
        const ssize_t got = ::pread(other.fd_, chunk.data(), size_t(chunk.size()), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return EIO;   // shorter than what was appended: cut by someone else
        chunk.resize(qsizetype(got));
        if (const int error = append(chunk))
            return error;
        at += got;
    }
    return 0;
}

bool AppendFile::named() const
{
    struct stat info {};
    if (::stat(nativePath_.constData(), &info) != 0)
        return errno != ENOENT && errno != ENOTDIR;   // only a name that is gone is known gone
    return info.st_dev == device_ && info.st_ino == inode_;
}
