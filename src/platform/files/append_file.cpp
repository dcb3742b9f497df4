/*
 * Appends bytes to a file through one descriptor and counts the bytes that reached it whole.
 * writeAll loops over write(2) until every byte is out. append calls writeAll; on failure it
 * truncates the file back to the counted size and seeks there. If that cut fails, the error is
 * kept and returned by every later append. appendContentsOf reads another AppendFile with pread up
 * to that file's counted size, in chunks, and passes each chunk through append.
 */
#include "platform/files/append_file.h"

#include "platform/files/held_folder.h"
#include "platform/files/write_faults.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {
// At most 64 KiB is read at a time, so copying a large file holds no more than this in memory.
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
        // A write that takes no bytes would loop forever; it is reported as EIO instead.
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

int AppendFile::create(const HeldFolder& folder, const char* name)
{
    if (fd_ >= 0)
        return EBUSY;
    // makeFile stores the result of openat in fd_, so on failure fd_ is -1 again and create may be
    // called once more.
    if (const int error = folder.makeFile(name, fd_))
        return error;
    path_ = folder.filePath(name);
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
        // size_ counts only appends that succeeded whole; it is the point a failed append is cut
        // back to.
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
