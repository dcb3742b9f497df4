#pragma once
// A temporary folder of the test's own, set as TMPDIR while the object lives, on a disk the
// test can fill and free again. Two kinds: one where the platform layer is told to fail every
// checked write with ENOSPC (works anywhere), and a real small tmpfs (needs the right to mount;
// isUsable() is false without it).
#include "tmpdir_scope.h"

#include "platform/files/write_faults.h"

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
    FullDisk() = default;
    virtual ~FullDisk() = default;
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    virtual bool isUsable() const = 0;
    virtual void fill() = 0;
    virtual void free() = 0;
    // The folder TMPDIR names.
    QString tmpdir() const { return tmpdir_.folder(); }

protected:
    void useAsTmpdir(const QString& folder) { tmpdir_.set(folder); }

private:
    TmpdirScope tmpdir_;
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

// A small tmpfs mounted on a folder of the test's own, unmounted when the object goes; a test
// can fill it and free it again. Needs the right to mount: mounted() is false without it.
class SmallTmpfs {
public:
    explicit SmallTmpfs(int megabytes = 4, bool readOnly = false)
    {
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
        mounted_ = mountPoint_.isValid()
            && ::mount("tmpfs", QFile::encodeName(mountPoint_.path()).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                       options.c_str())
                == 0;
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(mountPoint_.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return mountPoint_.path(); }

    // Writes a filler file until the file system refuses another byte.
    void fill()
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
    void free() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return mountPoint_.filePath(QStringLiteral("filler")); }

    QTemporaryDir mountPoint_;
    bool mounted_ = false;
};

class TmpfsFullDisk final : public FullDisk {
public:
    explicit TmpfsFullDisk(int megabytes = 4) : tmpfs_(megabytes)
    {
        if (tmpfs_.mounted())
            useAsTmpdir(tmpfs_.path());
    }
    bool isUsable() const override { return tmpfs_.mounted(); }
    void fill() override { tmpfs_.fill(); }
    void free() override { tmpfs_.free(); }

private:
    SmallTmpfs tmpfs_;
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
