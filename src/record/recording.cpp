#include "record/recording.h"

#include "record/record_texts.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace {

QString workbookFile(const QTemporaryDir& folder)
{
    return folder.filePath(QStringLiteral("recording.xlsx"));
}

}   // namespace

std::unique_ptr<Recording> Recording::start(int rowsPerSheet)
{
    // An unusable TMPDIR gives an empty temp path: no recording then, never one at the root.
    const QString tempRoot = QDir::tempPath();
    if (tempRoot.isEmpty())
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(tempRoot + QStringLiteral("/velmora-record-XXXXXX"));
    if (!folder->isValid())
        return nullptr;
    auto workbook = std::make_unique<Workbook>(workbookFile(*folder), folder->path());
    if (!workbook->isOpen())
        return nullptr;
    return std::unique_ptr<Recording>(new Recording(std::move(folder), std::move(workbook), rowsPerSheet));
}

Recording::Recording(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<Workbook> workbook, int rowsPerSheet)
    : folder_(std::move(folder)), workbook_(std::move(workbook)), sheet_(*workbook_, rowsPerSheet)
{
}

Recording::SaveResult Recording::save(const QString& path, bool withCharts)
{
    if (!finished_) {
        if (withCharts)
            sheet_.addCharts();
        finished_ = true;
        if (!workbook_->close())
            return {Outcome::Lost, saveFailedText(path, workbook_->error())};
    }
    const std::optional<int> error = publishFile(workbookFile(*folder_), path);
    if (!error)
        return {Outcome::Saved, QString()};
    if (*error == EEXIST)
        return {Outcome::Kept, recordTexts::fileExists};
    return {Outcome::Kept, saveFailedText(path, saveFailureReason(*error))};
}

QString Recording::keepFinishedFile()
{
    folder_->setAutoRemove(false);
    return workbookFile(*folder_);
}

QString saveFailedText(const QString& path, const QString& reason)
{
    return recordTexts::saveFailed + path + u'\n' + reason;
}

QString saveFailureReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("文件夹不存在");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case EROFS: return QStringLiteral("文件系统只读");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘空间不足");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case EINVAL:
    case EILSEQ: return QStringLiteral("文件名无效");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}
