#pragma once
// Making what was written survive a power cut: fsync(2), checked.

// Flushes the file open as `fd` to disk; 0 or the errno.
int flushFile(int fd);
// Flushes the file at `path` (opened for reading only); 0 or the errno.
int flushFile(const char* path);
// Flushes the entries of the folder `folder`, relative to the folder open as `at` (AT_FDCWD for
// the current one), so that a name just made or removed there survives; 0 or the errno. A folder
// this process may not open, or whose file system does not flush folders, cannot be flushed by
// anyone: 0.
int flushFolder(int at, const char* folder);
