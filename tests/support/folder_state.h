#pragma once
// What some folders hold, entry by entry, as the file system shows it: kind, mode, owner, inode
// and the bytes of a file or the target of a link. Tests take it before and after an action and
// compare, so that any byte, mode, replaced file or stray file changed by the action shows.
#include <filesystem>
#include <gtest/gtest.h>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

struct EntryState {
    char kind;   // 'f' file, 'l' link, 'p' FIFO, 'd' folder, '?' other
    mode_t mode;
    uid_t owner;
    ino_t inode;
    std::string data;   // a file's bytes, a link's target

    bool operator==(const EntryState&) const = default;
};

inline void PrintTo(const EntryState& entry, std::ostream* out)
{
    *out << entry.kind << " " << std::oct << entry.mode << std::dec << " uid " << entry.owner << " inode "
         << entry.inode << " \""
         << (entry.data.size() > 200 ? entry.data.substr(0, 200) + "…" : entry.data) << "\" (" << entry.data.size()
         << " bytes)";
}

using FolderState = std::map<std::filesystem::path, EntryState>;

// A file's bytes, read even when its mode lets nobody read it (the mode is put back).
inline std::string fileBytes(const std::filesystem::path& file, mode_t mode)
{
    const bool unreadable = ::access(file.c_str(), R_OK) != 0;
    if (unreadable)
        ::chmod(file.c_str(), mode | S_IRUSR);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (unreadable)
        ::chmod(file.c_str(), mode);
    return bytes;
}

inline EntryState entryState(const std::filesystem::path& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    EntryState entry{'?', mode_t(info.st_mode & 07777), info.st_uid, info.st_ino, {}};
    if (S_ISREG(info.st_mode)) {
        entry.kind = 'f';
        entry.data = fileBytes(path, entry.mode);
    } else if (S_ISLNK(info.st_mode)) {
        entry.kind = 'l';
        entry.data = std::filesystem::read_symlink(path).string();
    } else if (S_ISFIFO(info.st_mode)) {
        entry.kind = 'p';
    } else if (S_ISDIR(info.st_mode)) {
        entry.kind = 'd';
    }
    return entry;
}

// The entries right in each folder.
inline FolderState folderState(std::initializer_list<std::filesystem::path> folders)
{
    FolderState state;
    for (const auto& folder : folders) {
        for (const auto& item : std::filesystem::directory_iterator(folder))
            state[item.path()] = entryState(item.path());
    }
    return state;
}

// Every entry under `root`, at any depth; a link to a folder is an entry, not a way in.
inline FolderState treeState(const std::filesystem::path& root)
{
    FolderState state;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root))
        state[item.path()] = entryState(item.path());
    return state;
}

// A file replaced whole is a new file: takes its inode after into `expected`, and fails the
// test when it is still the old one or is gone.
inline void takeNewInode(FolderState& expected, const FolderState& actual, const std::filesystem::path& file)
{
    const auto now = actual.find(file);
    ASSERT_NE(now, actual.end()) << file << " is gone";
    EXPECT_NE(now->second.inode, expected[file].inode) << file << " was written in place";
    expected[file].inode = now->second.inode;
}

// Writes a file with exactly these bytes and this mode.
inline void putFile(const std::filesystem::path& file, const std::string& bytes, mode_t mode)
{
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ::chmod(file.c_str(), mode);
}
