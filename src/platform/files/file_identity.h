#pragma once
// What tells one file from another: its file system, its inode and its size.
#include <QString>

#include <optional>

struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    bool operator==(const FileIdentity&) const = default;
    // The same file, whatever its size now.
    bool sameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// The file at `path` (a link is not followed); nothing when there is none.
std::optional<FileIdentity> fileIdentity(const QString& path);
// The file open as `fd`; nothing when it cannot be told.
std::optional<FileIdentity> fileIdentity(int fd);
// The file `name` in the folder open as `folder` (a link is not followed); nothing when there
// is none, and `gone` set when the name is known to lead nowhere.
std::optional<FileIdentity> fileIdentity(int folder, const char* name, bool& gone);
