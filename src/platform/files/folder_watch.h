#pragma once
// Whether anything may have taken a name away in a folder since the watch began: the folder
// itself renamed or removed, or an entry in it removed, renamed, or renamed over. One read
// answers it, where looking the names up costs a path lookup each; so a holder that must keep
// knowing its names are whole looks them up only once the watch has seen something. Making or
// writing files in the folder is not such a change. A folder that cannot be watched (no
// inotify, or its limits reached) always answers that something may have.
#include "platform/files/descriptor.h"

class FolderWatch {
public:
    // Watches the folder open as `folder` from now on.
    explicit FolderWatch(int folder);

    // Once true, true from then on: what took a name away once is looked at every time after.
    bool namesMayHaveChanged();

private:
    Descriptor events_;
    bool changed_ = false;
};
