/*
 * Wraps a descriptor, owned when opened from a path and borrowed when given as an int, and reads
 * it with pread. Reads never touch the descriptor's offset.
 */
#include "platform/files/positional_reader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// owned_ is declared before fd_, so it is already set when fd_ copies its value.
PositionalReader::PositionalReader(const QString& path)
    : owned_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)), fd_(owned_.get())
{
    if (fd_ < 0)
        error_ = errno;
}

PositionalReader::PositionalReader(int fd) : fd_(fd)
{
    if (fd_ < 0)
        error_ = EBADF;
}

long long PositionalReader::size() const
{
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? info.st_size : 0;
}

long long PositionalReader::read(long long offset, char* into, size_t size, int& error) const
{
    ssize_t got = 0;
    // A signal that arrives before any byte is read makes pread fail with EINTR, so the call is
    // repeated rather than reported.
    do {
        got = ::pread(fd_, into, size, off_t(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        error = errno;
    return got;
}
