/*
 * Takes an exclusive flock, retrying only when a signal interrupts the call.
 */
#include "platform/files/file_lock.h"

#include <cerrno>
#include <sys/file.h>

bool lockFile(int fd, bool wait)
{
    int result = 0;
    do {
        result = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}
