/*
 * Keeps one recording's rows in a journal folder under the temporary root and turns them into a
 * workbook. start makes the folder with a note of the target and writes the header; appendRow and
 * save first check that the journal still has its name and otherwise copy it into a fresh folder
 * through moveJournal; save then builds the workbook under the exact target name. The destructor
 * removes the folder unless keep() claimed it, and the free functions word errno values for the
 * user.
 */
#include "record/recording.h"

#include "record/journal_folder.h"
#include "record/record_folders.h"
#include "record/record_save.h"
#include "record/record_texts.h"

#include <cerrno>

namespace {

// What tells the user that no journal could be made in the temporary folder, and why.
QString journalFailure(int error)
{
    return recordTexts::cannotCreateJournal.arg(recordTempRoot(), saveFailureReason(error));
}

}   // namespace

Recording::StartResult Recording::start(const SaveTarget& target, int rowsPerSheet)
{
    int error = 0;
    std::unique_ptr<JournalFolder> folder = JournalFolder::create(recordTempRoot(), JournalNote{target, {}, {}, {}}, error);
    if (folder) {
        // A folder whose header cannot be written is removed, so no headerless journal is left for
        // the next start.
        error = folder->append(journalHeader());
        if (error != 0)
            folder->remove();
    }
    if (error != 0)
        return {nullptr, journalFailure(error)};
    return {std::unique_ptr<Recording>(new Recording(std::move(folder), rowsPerSheet)), QString()};
}

Recording::Recording(std::unique_ptr<JournalFolder> folder, int rowsPerSheet)
    : folder_(std::move(folder)), rowsPerSheet_(rowsPerSheet)
{
}

Recording::~Recording()
{
    if (!kept_)
        folder_->remove();
}

int Recording::moveJournal()
{
    int error = 0;
    // The new note carries only the target; a missing note gives an empty target.
    const JournalNote note{folder_->note() ? folder_->note()->target : SaveTarget{}, {}, {}, {}};
    std::unique_ptr<JournalFolder> moved = JournalFolder::create(recordTempRoot(), note, error);
    if (!moved)
        return error;
    if ((error = moved->appendContentsOf(*folder_)) != 0) {
        moved->remove();
        return error;
    }
    // What the old folder still holds of this recording goes, wherever the folder now is; the
    // rows would otherwise be saved a second time at the next start.
    folder_->remove();
    folder_ = std::move(moved);
    return 0;
}

Recording::RowResult Recording::appendRow(const QString& time, const ShownValues& values)
{
    QString message;
    if (!folder_->named()) {
        const QString lost = folder_->journalPath();
        if (const int error = moveJournal()) {
            const QString reason = recordTexts::journalLost.arg(lost) + u'\n' + journalFailure(error);
            return {error, recordTexts::writeFailed.arg(reason, QString::number(rows_))};
        }
        message = recordTexts::journalMoved.arg(lost, QString::number(rows_), folder_->journalPath());
    }
    // The number is the one sheetRowNumber also gives column A; with 4 rows per sheet the fourth
    // row gets 2. rows_ grows only on success, so a failed row keeps its number for the next try.
    const int error = folder_->append(journalRow(sheetRowNumber(rows_, rowsPerSheet_), time, values));
    if (error == 0) {
        ++rows_;
    } else {
        if (!message.isEmpty())
            message += u'\n';
        message += recordTexts::writeFailed.arg(saveFailureReason(error, folder_->root()), QString::number(rows_));
    }
    return {error, message};
}

Recording::SaveResult Recording::save(const SaveTarget& target)
{
    const QString path = target.path();
    if (!folder_->named()) {
        if (const int error = moveJournal())
            return {Outcome::Kept, saveFailedText(path, journalFailure(error))};
    }
    // Not numbered: an existing file gives EEXIST and the fileExists text, so the user picks
    // another name.
    const SaveAttempt attempt = saveJournalWorkbook(*folder_, target, false, rowsPerSheet_);
    if (attempt.error == 0) {
        folder_->remove();
        return {Outcome::Saved, QString()};
    }
    if (attempt.error == EEXIST)
        return {Outcome::Kept, recordTexts::fileExists};
    return {Outcome::Kept, saveFailedText(path, saveFailureReason(attempt.error, attempt.failedIn))};
}

QString Recording::keep()
{
    // A journal whose name is gone cannot be pointed to, so it is not kept and the destructor
    // still removes its folder.
    if (!folder_->named())
        return QString();
    kept_ = true;
    return folder_->journalPath();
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
    // Only a full disk or quota names the folder, since the failure may lie in the temporary root
    // or in the save folder.
    return error == ENOSPC || error == EDQUOT ? reason + QStringLiteral("：") + folder : reason;
}
