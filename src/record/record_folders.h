#pragma once
// The private folders recordings keep under the temporary folder while they run.
#include <QString>

#include <chrono>

// "velmora-record-" and six characters.
inline constexpr char recordFolderPattern[] = "velmora-record-XXXXXX";
// The row journal in such a folder, and the workbook a stop finishes there.
inline constexpr char journalFileName[] = "rows.csv";
inline constexpr char finishedFileName[] = "recording.xlsx";

// Removes the folders of recordings under `root` that hold nothing: real folders (a link is
// never followed), owned by this user, unchanged for `minimumAge` (a folder another copy of the
// program has only just made is left to it). A folder with anything in it stays.
void removeEmptyRecordFolders(const QString& root, std::chrono::seconds minimumAge = std::chrono::seconds(60));
