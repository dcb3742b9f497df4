/*
 * Turns stat results into FileIdentity values of device, inode and size, taken by fstat on an open
 * descriptor or by fstatat without following a link.
 */
#include "platform/files/file_identity.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

FileIdentity identityOf(const struct stat& info)
{
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size)};
}

}   // namespace

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    bool gone = false;
    return fileIdentity(AT_FDCWD, QFile::encodeName(path).constData(), gone);
}

std::optional<FileIdentity> fileIdentity(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

std::optional<FileIdentity> fileIdentity(int folder, const char* name, bool& gone)
{
    struct stat info {};
    gone = false;
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only ENOENT and ENOTDIR prove that the name leads nowhere; EACCES and the like leave
        // gone false, so callers treat the name as unknown.
        gone = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    return identityOf(info);
}
