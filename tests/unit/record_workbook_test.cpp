// The workbook layer and the record sheet, read back by openpyxl.
#include "platform/workbook.h"
#include "record/record_sheet.h"
#include "record/record_texts.h"
#include "record/recording.h"

#include "../support/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(DecimalNumber, TextsThatReadWhollyAsNumbers)
{
    struct Case {
        const char* text;
        std::optional<double> number;
    };
    const std::vector<Case> cases{
        {"0", 0.0},          {"-1.50", -1.5},     {"12", 12.0},      {"+3.", 3.0},
        {".5", 0.5},         {"-0", -0.0},        {"32767", 32767.0}, {"-32768", -32768.0},
        {"", std::nullopt},  {"-", std::nullopt}, {".", std::nullopt}, {"1e5", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt},
        {"2024年3月5日", std::nullopt}, {"0x10", std::nullopt}, {"１２", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimalNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    // A number too large for a double stays text rather than becoming infinity.
    EXPECT_EQ(decimalNumber(QString(400, u'9')), std::nullopt);
}

class RecordWorkbook : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QJsonObject read(const QString& file) const
    {
        QString error;
        const QJsonObject book = readWorkbook(file, &error);
        EXPECT_FALSE(book.isEmpty()) << error.toStdString();
        return book;
    }

    static RecordSheet::Values values(int seed)
    {
        RecordSheet::Values v;
        for (int i = 0; i < recordedColumnCount; ++i)
            v[size_t(i)] = i < 3 ? QString::number(seed + i * 0.25 - 1, 'f', 2) : QString::number(seed * 10 - i);
        return v;
    }

    QTemporaryDir dir;
};

QJsonArray cell(const QJsonObject& sheet, int row, int column)
{
    return sheet[QStringLiteral("rows")].toArray().at(row - 1).toArray().at(column).toArray();   // empty when absent
}

TEST_F(RecordWorkbook, HeaderRowsWidthsAndAlignment)
{
    const QString file = path("rows.xlsx");
    {
        Workbook book(file, dir.path());
        ASSERT_TRUE(book.isOpen());
        RecordSheet sheet(book);
        RecordSheet::Values zeros;
        zeros.fill(QStringLiteral("0"));
        sheet.appendRow(QStringLiteral("2024年3月5日14时7分9秒"), zeros);
        sheet.appendRow(QStringLiteral("2024年3月5日14时7分"), values(1));
        sheet.appendRow(QStringLiteral("2024年3月5日"), values(2));
        EXPECT_EQ(sheet.recordRow(), 4);
        ASSERT_TRUE(book.close());
    }
    const QJsonObject book = read(file);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 4);

    const QStringList headers{"数量", "记录时间", "roll/度", "pitch/度", "yaw/度", "acc_x/mg", "acc_y/mg",
                              "acc_z/mg", "gyro_x/lsb", "gyro_y/lsb", "gyro_z/lsb", "mag_x/lsb", "mag_y/lsb",
                              "mag_z/lsb"};
    const QJsonArray alignment = sheet[QStringLiteral("header_alignment")].toArray();
    ASSERT_EQ(alignment.size(), 14);
    for (int c = 0; c < 14; ++c) {
        EXPECT_EQ(cell(sheet, 1, c)[0].toString(), headers[c]);
        EXPECT_EQ(cell(sheet, 1, c)[1].toString(), QStringLiteral("s"));
        EXPECT_EQ(alignment[c].toString(), c == 0 ? QString() : QStringLiteral("center")) << c;
    }
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    EXPECT_EQ(widths.keys(), (QStringList{"B", "D"}));
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("B")].toDouble(), 25.7109375);
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("D")].toDouble(), 12.7109375);

    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(cell(sheet, r, 0)[0].toDouble(), r);
        EXPECT_EQ(cell(sheet, r, 0)[1].toString(), QStringLiteral("n"));
        EXPECT_EQ(cell(sheet, r, 1)[1].toString(), QStringLiteral("s"));
    }
    EXPECT_EQ(cell(sheet, 2, 1)[0].toString(), QStringLiteral("2024年3月5日14时7分9秒"));
    EXPECT_EQ(cell(sheet, 4, 1)[0].toString(), QStringLiteral("2024年3月5日"));
    for (int c = 2; c < 14; ++c) {
        EXPECT_EQ(cell(sheet, 2, c)[0].toDouble(-1), 0.0);
        EXPECT_EQ(cell(sheet, 2, c)[1].toString(), QStringLiteral("n"));
        EXPECT_EQ(cell(sheet, 3, c)[0].toDouble(), values(1)[size_t(c - 2)].toDouble()) << c;
    }
    EXPECT_EQ(cell(sheet, 3, 2)[0].toDouble(), -0.0);
    EXPECT_EQ(cell(sheet, 4, 4)[0].toDouble(), 1.5);
    EXPECT_TRUE(sheet[QStringLiteral("charts")].toArray().isEmpty());
}

void expectCharts(const QJsonObject& sheet, int lastRow)
{
    const QJsonArray charts = sheet[QStringLiteral("charts")].toArray();
    ASSERT_EQ(charts.size(), recordedColumnCount);
    const QString last = QString::number(lastRow);
    for (int i = 0; i < recordedColumnCount; ++i) {
        SCOPED_TRACE(i);
        const RecordColumn& column = recordColumns[size_t(i)];
        const QString letter = QChar(u'C' + i);
        const QJsonObject chart = charts[i].toObject();
        EXPECT_EQ(chart[QStringLiteral("type")].toString(), QStringLiteral("lineChart"));
        EXPECT_EQ(chart[QStringLiteral("title")].toString(), QString::fromUtf8(column.chartTitle));
        EXPECT_EQ(chart[QStringLiteral("x_title")].toString(), QStringLiteral("数据"));
        EXPECT_EQ(chart[QStringLiteral("y_title")].toString(), QStringLiteral("值"));
        const QJsonArray series = chart[QStringLiteral("series")].toArray();
        ASSERT_EQ(series.size(), 1);
        const QJsonObject s = series[0].toObject();
        EXPECT_EQ(s[QStringLiteral("name")].toString(), QString::fromUtf8(column.header));
        EXPECT_EQ(s[QStringLiteral("values")].toString(), QStringLiteral("Sheet1!$%1$2:$%1$%2").arg(letter, last));
        EXPECT_EQ(s[QStringLiteral("categories")].toString(), QStringLiteral("Sheet1!$A$2:$A$%1").arg(last));
        EXPECT_TRUE(s[QStringLiteral("show_value")].toBool());
        // Positions come back through the anchor cell and its offsets: within a pixel (0.75 pt).
        EXPECT_NEAR(chart[QStringLiteral("left")].toDouble(), column.chartLeft, 0.75);
        EXPECT_NEAR(chart[QStringLiteral("top")].toDouble(), column.chartTop, 0.75);
        EXPECT_NEAR(chart[QStringLiteral("width")].toDouble(), 420.0, 0.75);
        EXPECT_NEAR(chart[QStringLiteral("height")].toDouble(), 300.0, 0.75);
    }
}

TEST_F(RecordWorkbook, TwelveChartsOverTheRecordedRows)
{
    const QString file = path("charts.xlsx");
    {
        Workbook book(file, dir.path());
        RecordSheet sheet(book);
        for (int i = 0; i < 3; ++i)
            sheet.appendRow(QStringLiteral("t"), values(i));
        sheet.addCharts();
        ASSERT_TRUE(book.close());
    }
    expectCharts(read(file)[QStringLiteral("sheets")].toArray().at(0).toObject(), 4);
}

TEST_F(RecordWorkbook, ChartsBeforeTheFirstRowRunFromRowTwoBackToOne)
{
    const QString file = path("empty.xlsx");
    {
        Workbook book(file, dir.path());
        RecordSheet sheet(book);
        sheet.addCharts();
        ASSERT_TRUE(book.close());
    }
    const QJsonObject sheet = read(file)[QStringLiteral("sheets")].toArray().at(0).toObject();
    EXPECT_EQ(sheet[QStringLiteral("rows")].toArray().size(), 1);
    expectCharts(sheet, 1);
}

TEST_F(RecordWorkbook, RowsPastTheLastSheetRowGoOnANewSheetWithTheHeader)
{
    const QString file = path("overflow.xlsx");
    {
        Workbook book(file, dir.path());
        RecordSheet sheet(book, 4);   // a sheet of four rows stands in for 1048576
        for (int i = 0; i < 8; ++i)
            sheet.appendRow(QStringLiteral("t%1").arg(i), values(i));
        EXPECT_EQ(sheet.sheetCount(), 3);
        EXPECT_EQ(sheet.recordRow(), 3);
        sheet.addCharts();
        ASSERT_TRUE(book.close());
    }
    const QJsonArray sheets = read(file)[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 3);
    int tick = 0;
    const std::vector<int> rowsPerSheet{4, 4, 3};
    for (int s = 0; s < 3; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet%1").arg(s + 1));
        ASSERT_EQ(sheet[QStringLiteral("rows")].toArray().size(), rowsPerSheet[size_t(s)]);
        EXPECT_EQ(cell(sheet, 1, 13)[0].toString(), QStringLiteral("mag_z/lsb"));
        EXPECT_EQ(sheet[QStringLiteral("widths")].toObject().keys(), (QStringList{"B", "D"}));
        for (int r = 2; r <= rowsPerSheet[size_t(s)]; ++r, ++tick) {
            EXPECT_EQ(cell(sheet, r, 0)[0].toDouble(), r);
            EXPECT_EQ(cell(sheet, r, 1)[0].toString(), QStringLiteral("t%1").arg(tick));
        }
        if (s > 0) {
            EXPECT_TRUE(sheet[QStringLiteral("charts")].toArray().isEmpty());
        }
    }
    EXPECT_EQ(tick, 8);
    expectCharts(sheets[0].toObject(), 4);
}

TEST(PublishFile, NeverReplacesAndMovesOnSuccess)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString to = dir.filePath(QStringLiteral("to"));
    const auto write = [](const QString& name, const char* text) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const auto contents = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    write(from, "new");
    write(to, "old");
    EXPECT_EQ(publishFile(from, to), EEXIST);
    EXPECT_EQ(contents(to), QByteArray("old"));
    EXPECT_EQ(publishFile(from, dir.filePath(QStringLiteral("missing/to"))), ENOENT);
    EXPECT_EQ(publishFile(from, QString()), ENOENT);
    EXPECT_EQ(contents(from), QByteArray("new"));
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    EXPECT_EQ(publishFile(from, fresh), std::nullopt);
    EXPECT_EQ(contents(fresh), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(from));
}

TEST(PublishFile, CopiesAcrossFileSystems)
{
    QTemporaryDir here;
    QTemporaryDir there(QStringLiteral("/dev/shm/velmora-test-XXXXXX"));
    struct stat a {}, b {};
    ASSERT_EQ(::stat(QFile::encodeName(here.path()).constData(), &a), 0);
    if (!there.isValid() || ::stat(QFile::encodeName(there.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to copy to";
    const QString from = here.filePath(QStringLiteral("book"));
    QByteArray data(300000, 'x');
    data[123] = 'y';
    {
        QFile file(from);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    const QString taken = there.filePath(QStringLiteral("taken"));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    EXPECT_EQ(publishFile(from, taken), EEXIST);
    const QString to = there.filePath(QStringLiteral("book.xlsx"));
    EXPECT_EQ(publishFile(from, to), std::nullopt);
    QFile copy(to);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), data);
    EXPECT_FALSE(QFile::exists(from));
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
}

TEST_F(RecordWorkbook, FailedSavesKeepTheRecordingForAnotherPath)
{
    std::unique_ptr<Recording> recording = Recording::start();
    ASSERT_NE(recording, nullptr);
    for (int i = 0; i < 3; ++i)
        recording->appendRow(QStringLiteral("t"), values(i));

    const QString taken = path("taken.xlsx");
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    Recording::SaveResult result = recording->save(taken, true);
    EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
    EXPECT_EQ(result.message, recordTexts::fileExists);
    QFile old(taken);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("someone else's"));

    const QString missing = path("missing/book.xlsx");
    result = recording->save(missing, false);
    EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
    EXPECT_EQ(result.message, QStringLiteral("保存失败：") + missing + QStringLiteral("\n文件夹不存在"));

    const QString tooLong = dir.filePath(QString(300, u'a') + QStringLiteral(".xlsx"));
    result = recording->save(tooLong, false);
    EXPECT_EQ(result.outcome, Recording::Outcome::Kept);
    EXPECT_EQ(result.message, QStringLiteral("保存失败：") + tooLong + QStringLiteral("\n文件名过长"));

    const QString good = path("good.xlsx");
    result = recording->save(good, false);
    EXPECT_EQ(result.outcome, Recording::Outcome::Saved);
    const QJsonObject sheet = read(good)[QStringLiteral("sheets")].toArray().at(0).toObject();
    EXPECT_EQ(sheet[QStringLiteral("rows")].toArray().size(), 4);
    // The charts were settled by the first stop, which asked for them.
    expectCharts(sheet, 4);
}

TEST_F(RecordWorkbook, AWorkbookThatCannotBeWrittenIsReportedLost)
{
    std::unique_ptr<Recording> recording = Recording::start();
    ASSERT_NE(recording, nullptr);
    recording->appendRow(QStringLiteral("t"), values(0));
    // Its temporary folder vanishes (cleaned away under the running tool).
    const QString temporary = QFileInfo(recording->keepFinishedFile()).path();
    ASSERT_TRUE(QDir(temporary).removeRecursively());
    const QString target = path("lost.xlsx");
    const Recording::SaveResult result = recording->save(target, true);
    EXPECT_EQ(result.outcome, Recording::Outcome::Lost);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("保存失败：") + target + u'\n')) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(RecordWorkbook, RecordingLeavesNoTemporaryFilesBehind)
{
    // A temporary root of this test's own, so that recordings of tests running beside it do not count.
    QTemporaryDir tempRoot;
    ASSERT_TRUE(tempRoot.isValid());
    const QByteArray oldTmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tempRoot.path()));
    ASSERT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(tempRoot.path()).canonicalPath());
    QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("velmora-record-*")}, QDir::Dirs);
    {
        std::unique_ptr<Recording> recording = Recording::start();
        ASSERT_NE(recording, nullptr);
        recording->appendRow(QStringLiteral("t"), values(0));
        EXPECT_EQ(recording->save(path("one.xlsx"), true).outcome, Recording::Outcome::Saved);
    }
    {
        std::unique_ptr<Recording> abandoned = Recording::start();
        ASSERT_NE(abandoned, nullptr);
    }
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("velmora-record-*")}, QDir::Dirs), before);
    if (oldTmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmpdir);
}

}   // namespace
