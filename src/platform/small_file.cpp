#include "platform/small_file.h"

#include "platform/append_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Tries at names already taken before giving up; with 32 random bits one is almost always enough.
constexpr int kNameAttempts = 100;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now; false when the close reports an error (written bytes may be lost).
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool qualifies(const struct stat& info)
{
    return S_ISREG(info.st_mode) && (info.st_mode & S_IRUSR) != 0 && info.st_size >= 0
        && static_cast<std::size_t>(info.st_size) <= SmallFile::kMaxBytes;
}

// The whole file, or nothing when reading fails or it holds more than `limit` bytes.
std::optional<std::string> readAtMost(int fd, std::size_t expected, std::size_t limit)
{
    std::string bytes;
    bytes.reserve(expected);
    std::array<char, 1 << 14> chunk;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (bytes.size() > limit)
            return std::nullopt;
    }
}

// A name beside the target that nobody can guess ahead: "." + its name + "." + 8 hex digits.
std::filesystem::path randomSibling(const std::filesystem::path& folder, const std::filesystem::path& target,
                                    std::random_device& random)
{
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(random()), 16).ptr;
    return folder / ("." + target.filename().string() + "." + std::string(digits, end));
}

// Makes the rename itself durable; a folder that cannot be flushed changes nothing.
void syncFolder(const std::filesystem::path& folder)
{
    const Descriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.get() >= 0)
        ::fsync(handle.get());
}
} // namespace

SmallFile::SmallFile(const std::filesystem::path& path) : target_(path)
{
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        replaceable_ = errno == ENOENT;
        return;
    }
    if (S_ISLNK(entry.st_mode)) {
        // A link that someone else put here is no way into this user's files.
        if (entry.st_uid != ::geteuid())
            return;
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved)
            return;
        target_ = resolved.get();
    }
    readTarget();
}

void SmallFile::readTarget()
{
    // Looked at before it is opened: opening a FIFO or a device may block or act on it.
    struct stat info {};
    if (::stat(target_.c_str(), &info) != 0 || !qualifies(info))
        return;
    const Descriptor file(::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !qualifies(info))
        return;
    contents_ = readAtMost(file.get(), static_cast<std::size_t>(info.st_size), kMaxBytes);
    if (!contents_)
        return;
    mode_ = info.st_mode & 07777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
    replaceable_ = (info.st_mode & S_IWUSR) != 0 && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) == 0;
}

bool SmallFile::replace(std::string_view bytes) const
{
    if (!replaceable_)
        return false;
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    std::random_device random;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = randomSibling(folder, target_, random);
        // A new file gets the usual mode (0666 less the umask); a replacement the old file's, below.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                    contents_ ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    Descriptor file(fd);
    bool written = writeAll(fd, bytes.data(), bytes.size()) == 0;
    if (written && contents_) {
        // Only the superuser can give a file away, and must: a user's settings file does not
        // become root's. Anyone else keeps the owner as far as the system lets them.
        if (::fchown(fd, owner_, group_) != 0 && ::geteuid() == 0)
            written = false;
        written = written && ::fchmod(fd, mode_) == 0;
    }
    written = written && ::fsync(fd) == 0;
    written = file.close() && written;
    if (!written || ::rename(temporary.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}
