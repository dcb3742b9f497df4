#include "record/record_folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString recordTempRoot()
{
    const QString tmpdir = qEnvironmentVariable("TMPDIR");
    return tmpdir.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(tmpdir);
}

std::unique_ptr<RecordFolder> RecordFolder::create(const QString& root, int& error)
{
    QByteArray pattern = QFile::encodeName(QDir(root).filePath(QString::fromUtf8(recordFolderPattern)));
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = errno;
        return nullptr;
    }
    error = 0;
    return std::unique_ptr<RecordFolder>(new RecordFolder(root, QFile::decodeName(pattern)));
}

RecordFolder::~RecordFolder()
{
    if (!kept_)
        QDir(path_).removeRecursively();
}

QString RecordFolder::filePath(const char* name) const
{
    return path_ + u'/' + QString::fromUtf8(name);
}

void removeEmptyRecordFolders(const QString& root, std::chrono::seconds minimumAge)
{
    if (root.isEmpty())
        return;
    DIR* dir = ::opendir(QFile::encodeName(root).constData());
    if (dir == nullptr)
        return;
    const size_t prefixLength = std::strlen(recordFolderPattern) - 6;
    const time_t newest = std::time(nullptr) - time_t(minimumAge.count());
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strlen(entry->d_name) != std::strlen(recordFolderPattern)
            || std::strncmp(entry->d_name, recordFolderPattern, prefixLength) != 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != ::geteuid() || info.st_mtime > newest)
            continue;
        // Removes only an empty folder; one with a journal in it stays.
        ::unlinkat(::dirfd(dir), entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(dir);
}
