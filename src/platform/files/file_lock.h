#pragma once
// A lock that tells other programs a file is in use: flock(2), exclusive.
// It holds while the descriptor it was taken on (or a copy of it) stays open, and goes when
// the program ends, however it ends.

// Takes the lock on the file open as `fd`. Without `wait`, false at once when another open
// description holds it; with it, waits until that one lets go.
bool lockFile(int fd, bool wait);
