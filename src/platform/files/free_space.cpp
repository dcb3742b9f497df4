/*
 * Free bytes for unprivileged users come from statvfs as available blocks times fragment size; a
 * file system reporting no blocks gives nothing.
 */
#include "platform/files/free_space.h"

#include "platform/files/write_faults.h"

#include <QFile>

#include <sys/statvfs.h>

std::optional<uint64_t> freeBytes(const QString& path)
{
    if (injectedWriteError() != 0)
        return 0;
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0 || info.f_blocks == 0)
        return std::nullopt;
    return uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
}
