#pragma once
// Room left on the file system that holds a path.
#include <QString>

#include <cstdint>
#include <optional>

// Bytes an unprivileged user may still write there; nothing when the file system does not
// tell (some report no size at all). 0 while a write error is injected (write_faults.h).
std::optional<uint64_t> freeBytes(const QString& path);
