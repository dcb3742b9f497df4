#include "record/recording.h"

#include "platform/files/append_file.h"
#include "platform/workbook/workbook.h"
#include "record/record_build.h"
#include "record/record_folders.h"
#include "record/record_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// What tells the user that no journal could be made in the temporary folder, and why.
QString journalFailure(int error)
{
    return recordTexts::cannotCreateJournal.arg(recordTempRoot(), saveFailureReason(error));
}

}   // namespace

Recording::StartResult Recording::start(int rowsPerSheet)
{
    std::unique_ptr<RecordFolder> folder;
    std::unique_ptr<AppendFile> journal;
    int error = makeJournal(folder, journal);
    if (error == 0)
        error = journal->append(journalHeader());
    if (error != 0)
        return {nullptr, journalFailure(error)};
    return {std::unique_ptr<Recording>(new Recording(std::move(folder), std::move(journal), rowsPerSheet)), QString()};
}

Recording::Recording(std::unique_ptr<RecordFolder> folder, std::unique_ptr<AppendFile> journal, int rowsPerSheet)
    : folder_(std::move(folder)), journal_(std::move(journal)), rowsPerSheet_(rowsPerSheet)
{
}

Recording::~Recording() = default;

int Recording::makeJournal(std::unique_ptr<RecordFolder>& folder, std::unique_ptr<AppendFile>& journal)
{
    int error = 0;
    folder = RecordFolder::create(recordTempRoot(), error);
    if (!folder)
        return error;
    journal = std::make_unique<AppendFile>();
    return journal->create(folder->filePath(journalFileName));
}

int Recording::moveJournal()
{
    std::unique_ptr<RecordFolder> folder;
    std::unique_ptr<AppendFile> journal;
    int error = makeJournal(folder, journal);
    if (error == 0)
        error = journal->appendContentsOf(*journal_);
    if (error != 0)
        return error;
    // What is left at the old place is no longer this recording's to remove, but for the
    // folder itself when nothing else is in it.
    folder_->keep();
    QDir().rmdir(QFileInfo(journal_->path()).path());
    folder_ = std::move(folder);
    journal_ = std::move(journal);
    return 0;
}

Recording::RowResult Recording::appendRow(const QString& time, const ShownValues& values)
{
    QString message;
    if (!journal_->named()) {
        const QString lost = journal_->path();
        if (const int error = moveJournal()) {
            const QString reason = recordTexts::journalLost.arg(lost) + u'\n' + journalFailure(error);
            return {error, recordTexts::writeFailed.arg(reason, QString::number(rows_))};
        }
        message = recordTexts::journalMoved.arg(lost, QString::number(rows_), journal_->path());
    }
    const int error = journal_->append(journalRow(sheetRowNumber(rows_, rowsPerSheet_), time, values));
    if (error == 0) {
        ++rows_;
    } else {
        if (!message.isEmpty())
            message += u'\n';
        message += recordTexts::writeFailed.arg(saveFailureReason(error, folder_->root()), QString::number(rows_));
    }
    return {error, message};
}

Recording::SaveResult Recording::save(const QString& path, bool withCharts)
{
    if (!journal_->named()) {
        if (const int error = moveJournal())
            return {Outcome::Kept, saveFailedText(path, journalFailure(error))};
    }
    const QString finished = folder_->filePath(finishedFileName);
    QFile::remove(finished);   // what an earlier stop left: this stop decides the charts anew
    JournalReader journal(journal_->descriptor());
    if (const int error = buildRecordWorkbook(journal, finished, withCharts, rowsPerSheet_))
        return {Outcome::Kept, saveFailedText(path, saveFailureReason(error, folder_->root()))};
    const std::optional<int> error = publishFile(finished, path);
    if (!error)
        return {Outcome::Saved, QString()};
    if (*error == EEXIST)
        return {Outcome::Kept, recordTexts::fileExists};
    return {Outcome::Kept, saveFailedText(path, saveFailureReason(*error, QFileInfo(path).path()))};
}

QString Recording::keep()
{
    if (!journal_->named())
        return QString();
    folder_->keep();
    const QString finished = folder_->filePath(finishedFileName);
    return QFile::exists(finished) ? finished : journal_->path();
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

QString saveFailureReason(int error, const QString& folder)
{
    const QString reason = saveFailureReason(error);
    return error == ENOSPC || error == EDQUOT ? reason + QStringLiteral("：") + folder : reason;
}
