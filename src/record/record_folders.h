#pragma once
// The private folders recordings keep under the temporary folder while they run.
#include <QString>

#include <chrono>
#include <memory>

// "velmora-record-" and six characters.
inline constexpr char recordFolderPattern[] = "velmora-record-XXXXXX";
// The row journal in such a folder, and the workbook a stop finishes there.
inline constexpr char journalFileName[] = "rows.csv";
inline constexpr char finishedFileName[] = "recording.xlsx";

// The temporary folder: $TMPDIR, or /tmp when it is unset or empty. Whether it can be used is
// found out by using it.
QString recordTempRoot();

// A new private folder (mode 0700) of a recording, named after recordFolderPattern; it goes,
// with everything in it, when the object does, unless kept.
class RecordFolder {
public:
    // The folder under `root`; nullptr, with `error` set to the errno, when it cannot be made.
    static std::unique_ptr<RecordFolder> create(const QString& root, int& error);
    ~RecordFolder();
    RecordFolder(const RecordFolder&) = delete;
    RecordFolder& operator=(const RecordFolder&) = delete;

    // The folder it was made in.
    const QString& root() const { return root_; }
    QString filePath(const char* name) const;
    // Leaves the folder on disk.
    void keep() { kept_ = true; }

private:
    RecordFolder(QString root, QString path) : root_(std::move(root)), path_(std::move(path)) {}

    const QString root_;
    const QString path_;
    bool kept_ = false;
};

// Removes the folders of recordings under `root` that hold nothing: real folders (a link is
// never followed), owned by this user, unchanged for `minimumAge` (a folder another copy of the
// program has only just made is left to it). A folder with anything in it stays.
void removeEmptyRecordFolders(const QString& root, std::chrono::seconds minimumAge = std::chrono::seconds(60));
