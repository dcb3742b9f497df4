/*
 * Writes to a newly created file in whole appended blocks. writeAll loops over partial writes, and
 * AppendFile tracks the size of fully written data so a failed append can be cut back. If cutting
 * back fails, brokenBy_ keeps that error and every later append returns it.
 */
#include "platform/append_file.h"

#include "platform/write_faults.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int writeAll(int fd, const char* data, size_t size)
{
    if (const int injected = injectedWriteError())
        return injected;
    // Retries on EINTR. A write of 0 bytes is reported as EIO, so the loop cannot spin without
    // progress.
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
    // O_EXCL and O_NOFOLLOW make create fail with errno if the path already exists or is a
    // symbolic link; mode 0600 allows only the owner to read and write.
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd_ < 0 ? errno : 0;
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
