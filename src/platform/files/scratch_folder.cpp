/*
 * Holds a folder made through HeldFolder together with the test for the library's file names.
 * Removing a held folder and removing a leftover one opened by name both go through removeScratch.
 */
#include "platform/files/scratch_folder.h"

#include "platform/files/held_folder.h"

namespace {

int removeScratch(const HeldFolder& folder, LibraryFileNames libraryFiles)
{
    // The result of removing the files is not checked: anything that stays makes removeIfEmpty
    // fail, and that errno is what is returned.
    folder.removeRegularFiles(libraryFiles);
    return folder.removeIfEmpty();
}

}   // namespace

ScratchFolder::ScratchFolder(std::unique_ptr<HeldFolder> folder, LibraryFileNames libraryFiles)
    : folder_(std::move(folder)), libraryFiles_(libraryFiles)
{
}

ScratchFolder::~ScratchFolder() = default;

std::unique_ptr<ScratchFolder> ScratchFolder::create(const QString& parent, const QString& name,
                                                     LibraryFileNames libraryFiles, int& error)
{
    std::unique_ptr<HeldFolder> folder = HeldFolder::createNamed(parent, name, error);
    if (!folder)
        return nullptr;
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(std::move(folder), libraryFiles));
}

const QString& ScratchFolder::path() const
{
    return folder_->path();
}

int ScratchFolder::remove()
{
    return removeScratch(*folder_, libraryFiles_);
}

int removeLeftoverScratch(const QString& parent, const QString& name, LibraryFileNames libraryFiles)
{
    int error = 0;
    const std::unique_ptr<HeldFolder> folder = HeldFolder::open(parent, name, error);
    // When the folder cannot be opened, open's errno is returned unchanged.
    return folder ? removeScratch(*folder, libraryFiles) : error;
}
