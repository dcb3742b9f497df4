#pragma once
// A file that only grows, written with write(2) and checked: each append reaches the file
// whole or not at all, so the file never ends inside an append and what was appended before
// a failure stays. Every append is in the kernel when append() returns, so it outlives a
// crash of the program. The file stays open for reading too, so what was appended can be read
// back through the descriptor even after the file's name is gone.
#include <QByteArray>
#include <QString>

#include <cstddef>

class HeldFolder;

// Writes all `size` bytes to `fd`, resuming after interrupts and short writes; 0 or the errno.
int writeAll(int fd, const char* data, size_t size);

class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Creates `name` in `folder` (mode 0600) for this file alone: nothing may be there yet, and
    // a link there is refused, never followed. 0 or the errno.
    int create(const HeldFolder& folder, const char* name);

    // Appends all of `bytes`; 0, or the errno of the write that failed, and the file is then
    // cut back to where it was. Once that cut fails too, every later append is refused.
    int append(const QByteArray& bytes);
    // Appends everything appended to `other`, read through its descriptor; 0 or the errno.
    int appendContentsOf(const AppendFile& other);

    // The open file, for reading what was appended (pread, so that appends are not moved).
    int descriptor() const { return fd_; }
    // Its path as it was made, for messages.
    const QString& path() const { return path_; }

private:
    int fd_ = -1;
    QString path_;
    long long size_ = 0;
    int brokenBy_ = 0;
};
