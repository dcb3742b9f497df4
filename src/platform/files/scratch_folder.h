#pragma once
// A private folder (0700) made beside a file while a library builds that file, for the
// library's own temporary files. The library makes each of them under a name and takes the name
// away a moment later; a program killed in that moment leaves the file in this folder, under a
// name of the builder's own that it can note beforehand, and not loose among the user's files.
// Removing the folder removes only what the library could have made in it (regular files of
// this user's with the names the library gives its files) and then the folder; a link is never
// followed, nor removed.
#include <QString>

#include <memory>
#include <string_view>

class HeldFolder;

// Whether the library could have given a temporary file of its own this name.
using LibraryFileNames = bool (*)(std::string_view name);

class ScratchFolder {
public:
    // Makes the folder `name` (a plain name) in `parent`, mode 0700, and holds it by its
    // descriptor: nothing may have that name yet, not even a link. nullptr, with `error` set to
    // the errno, when it cannot.
    static std::unique_ptr<ScratchFolder> create(const QString& parent, const QString& name,
                                                 LibraryFileNames libraryFiles, int& error);
    // Closes the folder; removes nothing (remove() does).
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Its path, for the library.
    const QString& path() const;
    // Removes the library's files in it, then the folder while its name still leads to it. 0
    // once nothing of it is left under its name; else the errno (ENOTEMPTY when anything else
    // is in it).
    int remove();

private:
    ScratchFolder(std::unique_ptr<HeldFolder> folder, LibraryFileNames libraryFiles);

    std::unique_ptr<HeldFolder> folder_;
    LibraryFileNames libraryFiles_;
};

// Removes, as remove() does, the folder `name` in `parent` that a build cut short left: only
// a real folder of this user's (a link at its name is not followed). 0, ENOENT when there is
// nothing of that name, or the errno of why it stays (ELOOP or ENOTDIR when the name is a link
// or no folder, EPERM when it is another user's, ENOTEMPTY when anything but the library's files
// is in it, EINVAL for a name that is not a plain name).
int removeLeftoverScratch(const QString& parent, const QString& name, LibraryFileNames libraryFiles);
