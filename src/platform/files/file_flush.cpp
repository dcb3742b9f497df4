/*
 * Wraps fsync(2) for a descriptor, a path or a folder; an error injected through write_faults.h is
 * returned before any real flush. The path and folder forms open a descriptor only for the flush
 * and then close it.
 */
#include "platform/files/file_flush.h"

#include "platform/files/write_faults.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int flushOpened(int fd, FlushKind kind)
{
    if (const int injected = injectedFlushError(kind))
        return injected;
    return ::fsync(fd) == 0 ? 0 : errno;
}

}   // namespace

int flushFile(int fd)
{
    return flushOpened(fd, FlushKind::File);
}

int flushFile(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = flushFile(fd);
    ::close(fd);
    return error;
}

int flushFolder(int at, const char* folder)
{
    const int fd = ::openat(at, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : errno;
    int error = flushOpened(fd, FlushKind::Folder);
    // Some file systems refuse fsync on a folder with these errors; that counts as done.
    if (error == EINVAL || error == EOPNOTSUPP)
        error = 0;
    ::close(fd);
    return error;
}
