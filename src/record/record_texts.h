#pragma once
// The recorder's texts as the user sees them.
#include <QString>

namespace recordTexts {
inline const QString boxTitle = QStringLiteral("温馨提示");
inline const QString enterInterval = QStringLiteral("请输入时间间隔");
inline const QString intervalTooShort = QStringLiteral("时间间隔不能小于10ms");
inline const QString intervalTooLong = QStringLiteral("时间间隔不能大于2147483647ms");
inline const QString openPort = QStringLiteral("请打开串口");
inline const QString folderEmpty = QStringLiteral("保存位置不能为空");
inline const QString nameEmpty = QStringLiteral("文件名不能为空");
inline const QString fileExists = QStringLiteral("该路径存在文件名相同，请更改文件文件名或路径");
inline const QString saveFailed = QStringLiteral("保存失败：");
inline const QString keptAt = QStringLiteral("记录已保留在：");
// %1 the journal whose name is gone.
inline const QString journalLost = QStringLiteral("临时记录文件已丢失：%1");
// %1 the journal whose name is gone, %2 the rows it held, %3 the new journal they are in.
inline const QString journalMoved = QStringLiteral("临时记录文件已丢失：%1\n已记录的 %2 行已转存到新的临时记录文件：%3");
// %1 the temporary folder, %2 the reason.
inline const QString cannotCreateJournal = QStringLiteral("无法创建临时记录文件：%1\n%2");
// A recording that could not be saved as the window closes and has nothing left on disk.
inline const QString notKept = QStringLiteral("临时记录文件已丢失，记录无法保留");
// %1 the reason, %2 the rows kept.
inline const QString writeFailed = QStringLiteral("记录写入失败：%1\n记录已暂停，已记录的 %2 行已保留，点击“停止”保存。");
// At start, for a recording whose run ended without its stop. %1 the workbook it is now saved as.
inline const QString leftSaved = QStringLiteral("上次未正常结束的记录已保存：%1");
// %1 the journal that stays; the reason follows on the next lines.
inline const QString leftKept = QStringLiteral("上次未正常结束的记录未能保存，记录仍在：%1");
// Why: the journal does not say where its recording was to be saved.
inline const QString targetUnknown = QStringLiteral("保存位置未知");
// %1 the temporary workbook, or the folder of the library's files, of a save cut short that could
// not be removed.
inline const QString leftoverStays = QStringLiteral("未能删除未完成的临时文件：%1");
inline const QString start = QStringLiteral("开始");
inline const QString stop = QStringLiteral("停止");
}   // namespace recordTexts
