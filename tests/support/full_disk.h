#pragma once
// A temporary folder of the test's own, set as TMPDIR while the object lives, on a disk the
// test can fill and free again. Two kinds: one where the platform layer is told to fail every
// checked write with ENOSPC (works anywhere), and a real small tmpfs (needs the right to mount;
// isUsable() is false without it).
#include "platform/write_faults.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class FullDisk {
public:
    FullDisk() : oldTmpdir_(qgetenv("TMPDIR")), hadTmpdir_(qEnvironmentVariableIsSet("TMPDIR")) {}
    virtual ~FullDisk()
    {
        if (hadTmpdir_)
            qputenv("TMPDIR", oldTmpdir_);
        else
            qunsetenv("TMPDIR");
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    virtual bool isUsable() const = 0;
    virtual void fill() = 0;
    virtual void free() = 0;
    // The folder TMPDIR names.
    QString tmpdir() const { return QString::fromLocal8Bit(qgetenv("TMPDIR")); }

protected:
    void useAsTmpdir(const QString& folder) { qputenv("TMPDIR", QFile::encodeName(folder)); }

private:
    const QByteArray oldTmpdir_;
    const bool hadTmpdir_;
};

class InjectedFullDisk final : public FullDisk {
public:
    InjectedFullDisk() { useAsTmpdir(folder_.path()); }
    ~InjectedFullDisk() override { injectWriteError(0); }
    bool isUsable() const override { return folder_.isValid(); }
    void fill() override { injectWriteError(ENOSPC); }
    void free() override { injectWriteError(0); }

private:
    QTemporaryDir folder_;
};

class TmpfsFullDisk final : public FullDisk {
public:
    explicit TmpfsFullDisk(int megabytes = 4)
    {
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
        mounted_ = mountPoint_.isValid()
            && ::mount("tmpfs", QFile::encodeName(mountPoint_.path()).constData(), "tmpfs", 0, options.c_str()) == 0;
        if (mounted_)
            useAsTmpdir(mountPoint_.path());
    }
    ~TmpfsFullDisk() override
    {
        if (mounted_)
            ::umount2(QFile::encodeName(mountPoint_.path()).constData(), MNT_DETACH);
    }
    bool isUsable() const override { return mounted_; }

    // Writes a filler file until the file system refuses another byte.
    void fill() override
    {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    void free() override { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return mountPoint_.filePath(QStringLiteral("filler")); }

    QTemporaryDir mountPoint_;
    bool mounted_ = false;
};

enum class DiskKind { Injected, Tmpfs };

inline std::unique_ptr<FullDisk> makeFullDisk(DiskKind kind)
{
    if (kind == DiskKind::Tmpfs)
        return std::make_unique<TmpfsFullDisk>();
    return std::make_unique<InjectedFullDisk>();
}

inline std::string diskKindName(DiskKind kind)
{
    return kind == DiskKind::Tmpfs ? "Tmpfs" : "Injected";
}
