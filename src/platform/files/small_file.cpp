#include "platform/files/small_file.h"

#include "platform/files/append_file.h"
#include "platform/files/file_flush.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <deque>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Tries at names already taken before giving up; with 32 random bits one is almost always enough.
constexpr int kNameAttempts = 100;
// Links followed in one walk at most, as the system itself allows.
constexpr int kMaxLinks = 40;
// Folders made on the way are the user's alone.
constexpr mode_t kNewFolderMode = 0700;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int release() { return std::exchange(fd_, -1); }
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

// Links this process follows: its own, and the superuser's.
bool trustedLink(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// A name on the way, and whether it is one of the walked path's own names rather than one of a
// link's target: only the path's own names are made when missing.
struct WayName {
    std::string text;
    bool own;
};

// The names of `path`, put in front of `names` in their order.
void prependNames(std::deque<WayName>& names, std::string_view path, bool own)
{
    std::deque<WayName> added;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        added.push_back({std::string(path.substr(0, slash)), own});
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    names.insert(names.begin(), added.begin(), added.end());
}

std::optional<std::string> linkTarget(int folder, const std::string& name, std::size_t size)
{
    std::string target(size + 1, '\0');
    const ssize_t got = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    // A link that grew since it was looked at has been changed under the walk.
    if (got <= 0 || static_cast<std::size_t>(got) > size)
        return std::nullopt;
    target.resize(static_cast<std::size_t>(got));
    return target;
}

// Where the walk of a path ends: the folder holding its last name, open, and that name.
struct Place {
    int folder;
    std::string name;
    bool exists;
    bool throughLink;   // the name is a link's target, not the path's own last name
};

enum class MissingFolders { Stop, Make };

// Walks `path` name by name (see small_file.h); nothing when a link may not be followed, a
// folder on the way is missing (and not made) or not a folder, or the path names no file.
std::optional<Place> walk(const std::filesystem::path& path, MissingFolders missing)
{
    const std::string& text = path.native();
    Descriptor folder(::open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::deque<WayName> names;
    prependNames(names, text, true);
    int links = 0;
    while (folder.get() >= 0 && !names.empty()) {
        const WayName name = std::move(names.front());
        names.pop_front();
        if (name.text.empty() || name.text == ".")
            continue;
        const bool last = names.empty();
        if (name.text == "..") {
            folder.reset(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            continue;
        }
        struct stat entry {};
        if (::fstatat(folder.get(), name.text.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT)
                return Place{folder.release(), name.text, false, !name.own};
            // A link's target is never made: a link whose target is missing makes nothing.
            if (errno != ENOENT || missing != MissingFolders::Make || !name.own
                || ::mkdirat(folder.get(), name.text.c_str(), kNewFolderMode) != 0)
                return std::nullopt;
            names.push_front(name);   // now walked into like any folder
            continue;
        }
        if (S_ISLNK(entry.st_mode)) {
            if (!trustedLink(entry) || ++links > kMaxLinks)
                return std::nullopt;
            const auto target = linkTarget(folder.get(), name.text, static_cast<std::size_t>(entry.st_size));
            if (!target || target->empty())
                return std::nullopt;
            if (target->front() == '/')
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            prependNames(names, *target, false);
            continue;
        }
        if (last)
            return Place{folder.release(), name.text, true, !name.own};
        folder.reset(::openat(folder.get(), name.text.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return std::nullopt;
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
std::string randomSibling(const std::string& target, std::random_device& random)
{
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(random()), 16).ptr;
    return "." + target + "." + std::string(digits, end);
}
} // namespace

bool makeFolders(const std::filesystem::path& path)
{
    const std::optional<Place> place = walk(path, MissingFolders::Make);
    if (!place)
        return false;
    const Descriptor folder(place->folder);
    if (!place->exists && (place->throughLink || ::mkdirat(folder.get(), place->name.c_str(), kNewFolderMode) != 0))
        return false;
    struct stat entry {};
    return ::fstatat(folder.get(), place->name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(entry.st_mode);
}

SmallFile::SmallFile(const std::filesystem::path& path)
{
    std::optional<Place> place = walk(path, MissingFolders::Stop);
    if (!place)
        return;
    folder_ = place->folder;
    name_ = std::move(place->name);
    if (!place->exists) {
        // A link whose target is missing makes nothing.
        replaceable_ = !place->throughLink;
        return;
    }
    readTarget();
}

SmallFile::~SmallFile()
{
    if (folder_ >= 0)
        ::close(folder_);
}

void SmallFile::readTarget()
{
    // Looked at before it is opened: opening a FIFO or a device may block or act on it.
    struct stat info {};
    if (::fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !qualifies(info))
        return;
    const Descriptor file(::openat(folder_, name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !qualifies(info))
        return;
    contents_ = readAtMost(file.get(), static_cast<std::size_t>(info.st_size), kMaxBytes);
    if (!contents_)
        return;
    mode_ = info.st_mode & 07777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
    replaceable_ = (info.st_mode & S_IWUSR) != 0
        && ::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

bool SmallFile::replace(std::string_view bytes) const
{
    if (!replaceable_ || bytes.size() > kMaxBytes)
        return false;
    std::random_device random;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = randomSibling(name_, random);
        // A new file gets the usual mode (0666 less the umask); a replacement the old file's, below.
        fd = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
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
    written = written && flushFile(fd) == 0;
    written = file.close() && written;
    if (!written || ::renameat(folder_, temporary.c_str(), folder_, name_.c_str()) != 0) {
        ::unlinkat(folder_, temporary.c_str(), 0);
        return false;
    }
    // The rename has happened: a folder that cannot be flushed changes nothing now.
    flushFolder(folder_, ".");
    return true;
}
