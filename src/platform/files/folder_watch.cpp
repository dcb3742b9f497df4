#include "platform/files/folder_watch.h"

#include <cerrno>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

FolderWatch::FolderWatch(int folder) : events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (!events_.valid())
        return;
    // The folder as this process holds it, whatever its name is now.
    const std::string held = "/proc/self/fd/" + std::to_string(folder);
    constexpr uint32_t nameChanges = IN_DELETE_SELF | IN_MOVE_SELF | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
    if (::inotify_add_watch(events_.get(), held.c_str(), nameChanges) < 0)
        events_.reset();
}

bool FolderWatch::namesMayHaveChanged()
{
    if (changed_ || !events_.valid())
        return true;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(events_.get(), events, sizeof events);
        if (got < 0 && errno == EINTR)
            continue;
        // Any event, a lost queue among them, and any failure to read count as a change.
        changed_ = got >= 0 || errno != EAGAIN;
        return changed_;
    }
}
