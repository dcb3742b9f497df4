// The recorder's temporary folder and row journal through the real window: a temporary folder
// that cannot be used when "开始" is clicked, a journal whose folder is removed while the
// recording runs, and a finished workbook or its folder that cannot be flushed to disk at the
// stop. Every row taken ends in the workbook read back, or the user is told why not.
#include "recorder_window.h"

#include "full_disk.h"
#include "tmpdir_scope.h"

#include "platform/files/write_faults.h"
#include "record/record_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RecorderJournal : public RecorderWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmpRoot.isValid());
        tmpdir.set(tmpRoot.path());   // before the window starts: start-up looks there too
        RecorderWindowTest::SetUp();
    }

    QStringList recordFolders() const
    {
        return QDir(tmpRoot.path()).entryList({QStringLiteral("velmora-record-*")}, QDir::AllEntries | QDir::Hidden);
    }

    // The one journal under the temporary folder (fails the test when there is not exactly one).
    QString journalPath() const
    {
        const QStringList folders = recordFolders();
        EXPECT_EQ(folders.size(), 1) << folders.join(u' ').toStdString();
        return tmpRoot.filePath(folders.value(0) + QStringLiteral("/rows.csv"));
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QTemporaryDir tmpRoot;   // on the same file system as the save folder
    TmpdirScope tmpdir;
};

TEST_F(RecorderJournal, StartWithATemporaryFolderThatCannotBeUsedSaysWhyAndStaysIdle)
{
    ASSERT_NO_FATAL_FAILURE(openPortChecked());
    setUp(QStringLiteral("1"), "单选框h", saveDir.path(), QStringLiteral("later"));
    const SmallTmpfs readOnly(1, true);
    struct Case {
        const char* name;
        std::function<QString()> plant;   // the folder TMPDIR names; empty when this machine cannot make it
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [&] { return tmpRoot.filePath(QStringLiteral("missing")); }, "文件夹不存在"},
        {"a file", [&] {
             const QString file = tmpRoot.filePath(QStringLiteral("file"));
             QFile(file).open(QIODevice::WriteOnly);
             return file;
         },
         "文件夹不存在"},
        {"a folder this user may not write", [&] {
             // The superuser may write any folder whatever its mode.
             if (::geteuid() == 0)
                 return QString();
             const QString folder = tmpRoot.filePath(QStringLiteral("locked"));
             QDir().mkdir(folder);
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
             return folder;
         },
         "没有写入权限"},
        {"a read-only file system", [&] { return readOnly.mounted() ? readOnly.path() : QString(); },
         "文件系统只读"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.plant();
        if (folder.isEmpty()) {
            std::cout << "[ SKIPPED  ] case \"" << c.name << "\": not possible for this user on this machine\n";
            continue;
        }
        tmpdir.set(folder);
        click("按钮记录");
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("无法创建临时记录文件：%1\n%2").arg(folder, QString::fromUtf8(c.reason)));
        EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
        EXPECT_EQ(caption(), recordTexts::start);   // Idle
        EXPECT_FALSE(recordTimer().isActive());
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("velmora-record-*")}, QDir::AllEntries).isEmpty());
    }
    QFile::setPermissions(tmpRoot.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A usable folder again: the next click starts, and the stop saves.
    tmpdir.set(tmpRoot.path());
    click("按钮记录");
    EXPECT_TRUE(takeMessages().empty());
    ASSERT_EQ(caption(), recordTexts::stop);
    showValues(sampleValues(0));
    tick();
    expectSampleRows(stopAndReadBack(savePath(QStringLiteral("later"))), 2, 0);
}

TEST_F(RecorderJournal, RemovingTheJournalsFolderDuringARecordingLosesNoRow)
{
    ASSERT_NO_FATAL_FAILURE(recordSampleRows(QStringLiteral("kept"), 3));
    const QString first = journalPath();
    struct stat firstFile {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &firstFile), 0);
    ASSERT_TRUE(QDir(QFileInfo(first).path()).removeRecursively());   // rm -rf $TMPDIR/velmora-record-*

    // The next tick finds the name gone, says so once, and goes on in a new journal.
    showValues(sampleValues(3));
    tick();
    const QString second = journalPath();
    ASSERT_NE(QFileInfo(second).path(), QFileInfo(first).path());
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("临时记录文件已丢失：%1\n已记录的 3 行已转存到新的临时记录文件：%2").arg(first, second));
    EXPECT_EQ(shown[0].title, recordTexts::boxTitle);
    EXPECT_EQ(caption(), recordTexts::stop);
    showValues(sampleValues(4));
    tick();
    EXPECT_TRUE(takeMessages().empty());

    // The new journal holds every row, the header first, in a private file of its own.
    struct stat secondFile {};
    ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &secondFile), 0);
    EXPECT_EQ(secondFile.st_mode & 07777, 0600u);
    EXPECT_EQ(secondFile.st_nlink, 1u);
    const QList<QByteArray> lines = bytesOf(second).split('\n');
    ASSERT_EQ(lines.size(), 7);   // header, five rows, nothing after the last line end
    EXPECT_TRUE(lines[0].startsWith("数量,记录时间,"));
    for (int r = 2; r <= 6; ++r)
        EXPECT_TRUE(lines[r - 1].startsWith(QByteArray::number(r) + ',')) << lines[r - 1].toStdString();

    // Gone again after the last row: the stop builds from the open journal all the same.
    ASSERT_TRUE(QDir(QFileInfo(second).path()).removeRecursively());
    const QJsonObject sheet = stopAndReadBack(savePath(QStringLiteral("kept")));
    expectSampleRows(sheet, 6, 0);
    expectRecordCharts(sheet, 6);
    EXPECT_TRUE(recordFolders().isEmpty());
}

// Ends an injected flush failure however the test leaves.
struct FlushFailure {
    FlushFailure(FlushKind kind, int error) : kind(kind) { injectFlushError(kind, error); }
    ~FlushFailure() { injectFlushError(kind, 0); }
    const FlushKind kind;
};

TEST_F(RecorderJournal, AWorkbookThatCannotBeFlushedIsNotSavedAndItsJournalStays)
{
    const std::pair<FlushKind, QString> cases[] = {
        {FlushKind::File, QStringLiteral("file")},
        {FlushKind::Folder, QStringLiteral("folder")},
    };
    for (const auto& [kind, name] : cases) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(recordSampleRows(name, 3));
        const QString journal = journalPath();
        const QByteArray rows = bytesOf(journal);
        {
            const FlushFailure failure(kind, EIO);
            click("按钮记录");
            const auto shown = takeMessages();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, QStringLiteral("保存失败：%1\n磁盘读写出错").arg(savePath(name)));
            EXPECT_EQ(caption(), recordTexts::stop);   // Halted
            // Nothing under the name, nothing beside it; the journal as it was.
            EXPECT_TRUE(QDir(saveDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                            .isEmpty());
            EXPECT_EQ(bytesOf(journal), rows);
        }
        const QString saved = savePath(name);
        expectSampleRows(stopAndReadBack(saved), 4, 0);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(saved).constData(), &info), 0);
        EXPECT_EQ(info.st_nlink, 1u);   // the finished file in the temporary folder is gone
        EXPECT_TRUE(recordFolders().isEmpty());
        ASSERT_TRUE(QFile::remove(saved));
        closePort();
    }
}

}   // namespace
