#pragma once
// Reads a file at given offsets (pread), never moving the descriptor's offset, so that a file
// still being appended to can be read through the same descriptor.
#include "platform/files/descriptor.h"

#include <QString>

#include <cstddef>

class PositionalReader {
public:
    // The file at `path`, opened for reading; error() tells when it could not be.
    explicit PositionalReader(const QString& path);
    // The file open as `fd`; the descriptor stays the caller's.
    explicit PositionalReader(int fd);

    // 0, or the errno of opening the file.
    int error() const { return error_; }
    // The file's size in bytes now (0 when it cannot be told).
    long long size() const;
    // Reads up to `size` bytes at `offset` into `into`: how many (0 at the end), or -1 with
    // `error` set to the errno.
    long long read(long long offset, char* into, size_t size, int& error) const;

private:
    Descriptor owned_;
    int fd_ = -1;
    int error_ = 0;
};
