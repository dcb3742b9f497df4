#pragma once
// A small file that the program reads whole and replaces whole (the settings file).
//   - A symbolic link is followed to its final target, which is the file read and replaced; the
//     link stays a link. A link owned by another user, or one whose target is missing, is
//     neither read nor written.
//   - The file qualifies when it is a regular file of at most kMaxBytes bytes whose owner may
//     read it (the owner's read bit) and which this process can open for reading.
//   - It may be replaced when it is missing (a new file is made in its folder), or when it
//     qualifies, its owner's write bit is set and this process may write it. The owner's bits
//     bind the superuser too: a file its owner made unreadable or read-only is left alone.
//   - Replacing writes the bytes to a new file of a unique name beside the target, created
//     exclusively (a name that already exists, such as a FIFO or a planted link, is never
//     opened), gives it the old file's mode and owner, flushes it to disk and renames it over
//     the target. On any failure the new file is removed and the target stays as it was.
// Nothing here opens a FIFO or a device, so nothing blocks.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

class SmallFile {
public:
    static constexpr std::size_t kMaxBytes = std::size_t(1) << 20;

    // Looks at the file at `path` and reads it when it qualifies.
    explicit SmallFile(const std::filesystem::path& path);

    // The file's bytes; nothing when it is missing or does not qualify.
    const std::optional<std::string>& contents() const { return contents_; }
    // True when replace may write (see above).
    bool replaceable() const { return replaceable_; }
    // Makes `bytes` the file's whole contents; false, with nothing changed, when it may not
    // or cannot.
    bool replace(std::string_view bytes) const;

private:
    void readTarget();

    std::filesystem::path target_;
    std::optional<std::string> contents_;
    bool replaceable_ = false;
    bool exists_ = false;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
};
