#pragma once
// A small file that the program reads whole and replaces whole (the settings file), and the
// making of the folders it lives in.
//   - The path is walked one name at a time from the root (or the current folder), holding each
//     folder reached open, so that nothing renamed on the way can send the walk elsewhere.
//     Symbolic links met anywhere on the way (a folder of the path, the file, a link a link
//     leads to) are followed when they belong to this user or to the superuser (whose links,
//     such as /home on some systems, are the system's own); a link of any other user stops the
//     walk, and the file is then neither read nor written: planting a link is no way to make
//     the user read or write where someone else chooses. A link whose target is missing is
//     neither read nor written either.
//   - The file qualifies when it is a regular file of at most kMaxBytes bytes whose owner may
//     read it (the owner's read bit) and which this process can open for reading.
//   - It may be replaced when it is missing (a new file is made in its folder), or when it
//     qualifies, its owner's write bit is set and this process may write it. The owner's bits
//     bind the superuser too: a file its owner made unreadable or read-only is left alone.
//   - Replacing writes the bytes to a new file of a unique name beside the target, created
//     exclusively (a name that already exists, such as a FIFO or a planted link, is never
//     opened), gives it the old file's mode and owner, flushes it to disk and renames it over
//     the target. On any failure the new file is removed and the target stays as it was.
//     Contents of more than kMaxBytes are never written: the file would not be read again.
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
    ~SmallFile();
    SmallFile(const SmallFile&) = delete;
    SmallFile& operator=(const SmallFile&) = delete;

    // The file's bytes; nothing when it is missing or does not qualify.
    const std::optional<std::string>& contents() const { return contents_; }
    // True when replace may write (see above).
    bool replaceable() const { return replaceable_; }
    // Makes `bytes` the file's whole contents; false, with nothing changed, when it may not
    // or cannot.
    bool replace(std::string_view bytes) const;

private:
    void readTarget();

    int folder_ = -1;    // the folder that holds the file, as the walk reached it
    std::string name_;   // the file's name in it
    std::optional<std::string> contents_;
    bool replaceable_ = false;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
};

// Makes the folders of `path` that are missing, the last one included, each with mode 0700,
// walking the path as SmallFile does: a link of another user on the way stops it, and a link
// whose target is missing makes nothing (only the path's own names are ever made, never a
// link's target). True when the path then leads to a folder.
bool makeFolders(const std::filesystem::path& path);
