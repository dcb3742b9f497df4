// A recording whose program was killed, found at the next start of the window: saved where it
// was to be saved, with every row, and the user told once where; what a stop cut short left in
// the save folder removed then, and nothing beyond it.
#include "recorder_window.h"

#include "folder_state.h"
#include "record_helper.h"

#include "record/record_texts.h"

#include <QFile>

#include <unistd.h>

namespace {

QStringList entriesOf(const QString& folder, QDir::Filters kinds = QDir::AllEntries)
{
    return QDir(folder).entryList(kinds | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(RecorderWindowTest, AKilledRecordingIsSavedAtTheNextStartAndSaidOnce)
{
    RecordHelper killed(saveDir.path(), QStringLiteral("killed"));   // in this test's TMPDIR
    ASSERT_FALSE(killed.nextLine().isEmpty()) << killed.errors().toStdString();
    long long told = 0;
    while (told < 50) {
        const QString line = killed.nextLine();
        ASSERT_FALSE(line.isEmpty());
        told = line.toLongLong();
    }
    killed.kill();
    EXPECT_TRUE(takeMessages().empty());

    restartWindow();
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("上次未正常结束的记录已保存：") + savePath(QStringLiteral("killed")));
    EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
    const QJsonObject sheet = sheetOf(savePath(QStringLiteral("killed")));
    const int lastRow = int(rowsOf(sheet).size());
    EXPECT_GE(lastRow, told + 1);   // the kill can fall between a row and its report
    EXPECT_LE(lastRow, told + 2);
    expectSampleRows(sheet, lastRow, 0);
    expectRecordCharts(sheet, lastRow);

    restartWindow();
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(RecorderWindowTest, TheWorkbookLibrarysFilesOfAStopCutShortGoAtTheNextStartAndNothingBeyondThem)
{
    // Files of the user's elsewhere, that a link in the library's folder leads to.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    putFile(elsewhere.filePath(QStringLiteral("tmp.NotTheirs0")).toStdString(), "the user's", 0600);
    putFile(elsewhere.filePath(QStringLiteral("notes.txt")).toStdString(), "the user's too", 0600);
    const FolderState elsewhereBefore = treeState(elsewhere.path().toStdString());

    constexpr int rows = 40;
    struct Case {
        const char* name;
        bool link;   // a link in the library's folder, which the library never makes
    };
    for (const Case& c : {Case{"plain", false}, Case{"linked", true}}) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Killed while the library's first temporary file has its name.
        RecordHelper cut(saveDir.path(), name, rows, 1);
        ASSERT_EQ(cut.nextLine(), QStringLiteral("stopping")) << cut.errors().toStdString();
        ASSERT_EQ(cut.nextLine(), QStringLiteral("held"));
        cut.kill();

        // The library's file is in a folder of the save's own, not loose among the user's files.
        const QStringList folders = entriesOf(saveDir.path(), QDir::Dirs);
        ASSERT_EQ(folders.size(), 1) << entriesOf(saveDir.path()).join(u' ').toStdString();
        const QString scratch = saveDir.filePath(folders[0]);
        const QStringList made = entriesOf(scratch);
        ASSERT_EQ(made.size(), 1);
        EXPECT_TRUE(made[0].startsWith(QStringLiteral("tmp.")));
        putFile((scratch + QStringLiteral("/tmp.LeftBehind")).toStdString(), "another of the library's", 0600);
        // Links named as the library names its files: to the other folder, and to a file in it.
        const QStringList links = c.link ? QStringList{QStringLiteral("tmp.LinkFolder"), QStringLiteral("tmp.LinkToFile")}
                                         : QStringList();
        const QStringList targets{elsewhere.path(), elsewhere.filePath(QStringLiteral("tmp.NotTheirs0"))};
        for (qsizetype i = 0; i < links.size(); ++i) {
            const QByteArray link = QFile::encodeName(scratch + u'/' + links[i]);
            ASSERT_EQ(::symlink(QFile::encodeName(targets[i]).constData(), link.constData()), 0);
        }

        restartWindow();
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1u);
        QString told = QStringLiteral("上次未正常结束的记录已保存：") + savePath(name);
        if (c.link)
            told += QStringLiteral("\n未能删除未完成的临时文件：") + scratch;
        EXPECT_EQ(shown[0].text, told);
        const QJsonObject sheet = sheetOf(savePath(name));
        expectSampleRows(sheet, rows + 1, 0);
        expectRecordCharts(sheet, rows + 1);
        // The library's files are gone; a link is neither followed nor taken for one of them.
        QStringList left{name + QStringLiteral(".xlsx")};
        if (c.link) {
            left << folders[0];
            EXPECT_EQ(entriesOf(scratch), links);
        }
        left.sort();
        EXPECT_EQ(entriesOf(saveDir.path()), left);
        EXPECT_EQ(treeState(elsewhere.path().toStdString()), elsewhereBefore);

        restartWindow();
        EXPECT_TRUE(takeMessages().empty());
        ASSERT_TRUE(QFile::remove(savePath(name)));
        if (c.link) {
            ASSERT_TRUE(QDir(scratch).removeRecursively());
        }
    }
}

}   // namespace
