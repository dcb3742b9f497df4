/*
 * Creates or opens a file through a held folder and keeps its length in length_. It rewrites the
 * file from offset 0, padding shorter contents with line ends so that the file never shrinks. Each
 * write ends with a file flush.
 */
#include "platform/files/rewritable_file.h"

#include "platform/files/append_file.h"
#include "platform/files/file_flush.h"
#include "platform/files/held_folder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int RewritableFile::create(const HeldFolder& folder, const char* name, const QByteArray& bytes, qsizetype spare)
{
    if (fd_.valid())
        return EBUSY;
    int fd = -1;
    if (const int error = folder.makeFile(name, fd))
        return error;
    // The descriptor is kept before the write, so a failed write still leaves the file open, with
    // length_ at 0.
    fd_.reset(fd);
    length_ = 0;
    const QByteArray padded = bytes + QByteArray(spare, '\n');
    if (const int error = writeAll(fd, padded.constData(), size_t(padded.size())))
        return error;
    length_ = padded.size();
    return flushFile(fd);
}

int RewritableFile::open(const HeldFolder& folder, const char* name)
{
    if (fd_.valid())
        return EBUSY;
    int fd = -1;
    if (const int error = folder.openFile(name, fd, true))
        return error;
    fd_.reset(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    length_ = info.st_size;
    return 0;
}

int RewritableFile::rewrite(const QByteArray& bytes)
{
    if (!fd_.valid())
        return EBADF;
    // With length_ 10 and 4 new bytes, 6 line ends are appended so that all 10 old bytes are
    // covered. Longer contents are written as they are and grow length_.
    const QByteArray padded = bytes.size() < length_ ? bytes + QByteArray(length_ - bytes.size(), '\n') : bytes;
    if (::lseek(fd_.get(), 0, SEEK_SET) < 0)
        return errno;
    if (const int error = writeAll(fd_.get(), padded.constData(), size_t(padded.size())))
        return error;
    length_ = padded.size();
    return flushFile(fd_.get());
}
