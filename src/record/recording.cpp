#include "record/recording.h"

#include "platform/append_file.h"
#include "platform/workbook.h"
#include "record/record_build.h"
#include "record/record_folders.h"
#include "record/record_texts.h"

#include <QDir>
#include <QFile>

#include <cerrno>

std::unique_ptr<Recording> Recording::start(int rowsPerSheet)
{
    // An unusable TMPDIR gives an empty temp path: no recording then, never one at the root.
    const QString tempRoot = QDir::tempPath();
    if (tempRoot.isEmpty())
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(tempRoot + u'/' + QString::fromUtf8(recordFolderPattern));
    if (!folder->isValid())
        return nullptr;
    auto journal = std::make_unique<AppendFile>();
    if (journal->create(folder->filePath(QString::fromUtf8(journalFileName))) != 0
        || journal->append(journalHeader()) != 0)
        return nullptr;
    return std::unique_ptr<Recording>(new Recording(std::move(folder), std::move(journal), rowsPerSheet));
}

Recording::Recording(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<AppendFile> journal, int rowsPerSheet)
    : folder_(std::move(folder)), journal_(std::move(journal)), rowsPerSheet_(rowsPerSheet)
{
}

Recording::~Recording() = default;

int Recording::appendRow(const QString& time, const ShownValues& values)
{
    const int error = journal_->append(journalRow(sheetRowNumber(rows_, rowsPerSheet_), time, values));
    if (error == 0)
        ++rows_;
    return error;
}

Recording::SaveResult Recording::save(const QString& path, bool withCharts)
{
    const QString journal = folder_->filePath(QString::fromUtf8(journalFileName));
    const QString finished = folder_->filePath(QString::fromUtf8(finishedFileName));
    QFile::remove(finished);   // what an earlier stop left: this stop decides the charts anew
    if (!QFile::exists(journal))
        return {Outcome::Lost, saveFailedText(path, recordTexts::journalLost)};
    if (const int error = buildRecordWorkbook(journal, finished, withCharts, rowsPerSheet_))
        return {Outcome::Kept, saveFailedText(path, saveFailureReason(error))};
    const std::optional<int> error = publishFile(finished, path);
    if (!error)
        return {Outcome::Saved, QString()};
    if (*error == EEXIST)
        return {Outcome::Kept, recordTexts::fileExists};
    return {Outcome::Kept, saveFailedText(path, saveFailureReason(*error))};
}

QString Recording::keep()
{
    folder_->setAutoRemove(false);
    const QString finished = folder_->filePath(QString::fromUtf8(finishedFileName));
    return QFile::exists(finished) ? finished : folder_->filePath(QString::fromUtf8(journalFileName));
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
    case EFBIG: return QStringLiteral("文件过大");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case EINVAL:
    case EILSEQ: return QStringLiteral("文件名无效");
    case ENOMEM: return QStringLiteral("内存不足");
    case EBADMSG: return QStringLiteral("记录文件已损坏");
    case EIO: return QStringLiteral("磁盘读写出错");
    default: return QStringLiteral("读写出错（错误码 %1）").arg(error);
    }
}
