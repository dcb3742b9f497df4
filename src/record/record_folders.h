#pragma once
// The temporary folder recordings keep their journals in, and the start-up clearing of the
// folders earlier runs left empty there.
#include <QString>

#include <chrono>

// The temporary folder: $TMPDIR, or /tmp when it is unset or empty. Whether it can be used is
// found out by using it.
QString recordTempRoot();

// Removes the folders of recordings under `root` that hold nothing: real folders (a link is
// never followed), owned by this user, unchanged for `minimumAge` (a folder another copy of the
// program has only just made is left to it). A folder with anything in it stays.
void removeEmptyRecordFolders(const QString& root, std::chrono::seconds minimumAge = std::chrono::seconds(60));
