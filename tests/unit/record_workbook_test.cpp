// The workbook layer and the record sheet, read back by openpyxl.
#include "platform/workbook/workbook.h"
#include "record/record_sheet.h"

#include "record_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Only a plain decimal counts: an optional sign, digits and at most one point, with a digit on at
// least one side of it. Exponents, surrounding spaces, hex, full-width digits, inf and nan all
// stay text.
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
        EXPECT_EQ(decimalNumber(c.text), c.number) << c.text;
    // A number too large for a double stays text rather than becoming infinity.
    EXPECT_EQ(decimalNumber(std::string(400, '9')), std::nullopt);
}

// A row's shown values as the UTF-8 texts the sheet takes.
struct Utf8Values {
    // Each view points into this object's own texts array. The views are valid only while this
    // object lives and stays where it is, so it must not be copied or moved once built.
    explicit Utf8Values(const ShownValues& shown)
    {
        for (size_t i = 0; i < shown.size(); ++i) {
            texts[i] = shown[i].toStdString();
            views[i] = texts[i];
        }
    }
    // Sized by recordedColumnCount, so the shown values must not be longer than that.
    std::array<std::string, recordedColumnCount> texts;
    RecordSheet::Values views{};
};

class RecordWorkbook : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Removed with its contents when the fixture ends, so each test starts with an empty folder.
    QTemporaryDir dir;
};

TEST_F(RecordWorkbook, HeaderRowsWidthsAndAlignment)
{
    const QString file = path("rows.xlsx");
    {
        Workbook book(file, dir.path());
        RecordSheet sheet(book);
        RecordSheet::Values zeros;
        zeros.fill("0");
        // Zeros are passed as the text "0" and must come back as numeric cells, not strings.
        sheet.appendRow("2024年3月5日14时7分9秒", zeros);
        // The Utf8Values temporary lives until the end of this full expression, so its views stay
        // valid for the whole appendRow call.
        sheet.appendRow("2024年3月5日14时7分", Utf8Values(sampleValues(1)).views);
        sheet.appendRow("2024年3月5日", Utf8Values(sampleValues(2)).views);
        // The header takes row 1, so three appended rows end on row 4.
        EXPECT_EQ(sheet.recordRow(), 4);
        ASSERT_TRUE(book.close());
        EXPECT_EQ(book.error(), 0);
    }
    const QJsonArray sheets = readWorkbook(file)[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    ASSERT_EQ(rowsOf(sheet).size(), 4);

    const QStringList headers{"数量", "记录时间", "roll/度", "pitch/度", "yaw/度", "acc_x/mg", "acc_y/mg",
                              "acc_z/mg", "gyro_x/lsb", "gyro_y/lsb", "gyro_z/lsb", "mag_x/lsb", "mag_y/lsb",
                              "mag_z/lsb"};
    const QJsonArray alignment = sheet[QStringLiteral("header_alignment")].toArray();
    ASSERT_EQ(alignment.size(), 14);
    for (int c = 0; c < 14; ++c) {
        // Each cell reads back as a value and an openpyxl type letter: "s" for a string, "n" for a
        // number.
        EXPECT_EQ(cellOf(sheet, 1, c)[0].toString(), headers[c]);
        EXPECT_EQ(cellOf(sheet, 1, c)[1].toString(), QStringLiteral("s"));
        // Every header except the first is centred; the first has no alignment set.
        EXPECT_EQ(alignment[c].toString(), c == 0 ? QString() : QStringLiteral("center")) << c;
    }
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    // Only columns B and D get a set width; all the other columns keep the default.
    EXPECT_EQ(widths.keys(), (QStringList{"B", "D"}));
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("B")].toDouble(), 25.7109375);
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("D")].toDouble(), 12.7109375);

    for (int r = 2; r <= 4; ++r) {
        // Column A holds the cell's own sheet row number (2 to 4 here), not a count that starts at
        // 1.
        EXPECT_EQ(cellOf(sheet, r, 0)[0].toDouble(), r);
        EXPECT_EQ(cellOf(sheet, r, 0)[1].toString(), QStringLiteral("n"));
        EXPECT_EQ(cellOf(sheet, r, 1)[1].toString(), QStringLiteral("s"));
    }
    EXPECT_EQ(cellOf(sheet, 2, 1)[0].toString(), QStringLiteral("2024年3月5日14时7分9秒"));
    EXPECT_EQ(cellOf(sheet, 4, 1)[0].toString(), QStringLiteral("2024年3月5日"));
    for (int c = 2; c < 14; ++c) {
        // The default of -1 makes a missing or non-numeric cell fail, instead of passing as 0.
        EXPECT_EQ(cellOf(sheet, 2, c)[0].toDouble(-1), 0.0);
        EXPECT_EQ(cellOf(sheet, 2, c)[1].toString(), QStringLiteral("n"));
        // Columns 0 and 1 hold the count and the time, so value c - 2 belongs in column c.
        EXPECT_EQ(cellOf(sheet, 3, c)[0].toDouble(), sampleValues(1)[size_t(c - 2)].toDouble()) << c;
        EXPECT_EQ(cellOf(sheet, 4, c)[0].toDouble(), sampleValues(2)[size_t(c - 2)].toDouble()) << c;
    }
    // Without addCharts, no chart is written.
    EXPECT_TRUE(sheet[QStringLiteral("charts")].toArray().isEmpty());
}

TEST_F(RecordWorkbook, TwelveChartsOverTheRecordedRows)
{
    const QString file = path("charts.xlsx");
    {
        Workbook book(file, dir.path());
        RecordSheet sheet(book);
        for (int i = 0; i < 3; ++i)
            sheet.appendRow("t", Utf8Values(sampleValues(i)).views);
        sheet.addCharts();
        ASSERT_TRUE(book.close());
    }
    // Charts span up to row 4: the header plus three rows.
    expectRecordCharts(sheetOf(file), 4);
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
    const QJsonObject sheet = sheetOf(file);
    // Only the header row exists, so the charts' last row is 1.
    EXPECT_EQ(rowsOf(sheet).size(), 1);
    expectRecordCharts(sheet, 1);
}

TEST_F(RecordWorkbook, RowsPastTheLastSheetRowGoOnANewSheetWithTheHeader)
{
    const QString file = path("overflow.xlsx");
    {
        Workbook book(file, dir.path());
        // Each sheet holds its header plus three data rows. Eight rows therefore fill 3, 3 and 2
        // data rows, giving the sheet sizes 4, 4 and 3 checked below.
        RecordSheet sheet(book, 4);   // a sheet of four rows stands in for 1048576
        for (int i = 0; i < 8; ++i)
            sheet.appendRow("t" + std::to_string(i), Utf8Values(sampleValues(i)).views);
        EXPECT_EQ(sheet.rowsPerSheet(), (std::vector<int>{4, 4, 3}));
        // The row in use on the last sheet, not a count of all rows written.
        EXPECT_EQ(sheet.recordRow(), 3);
        sheet.addCharts();
        ASSERT_TRUE(book.close());
    }
    const QJsonArray sheets = readWorkbook(file)[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 3);
    // Counts appended rows across all sheets, while r starts again at 2 on each sheet.
    int tick = 0;
    const std::vector<int> rowsPerSheet{4, 4, 3};
    for (int s = 0; s < 3; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet%1").arg(s + 1));
        ASSERT_EQ(sheet[QStringLiteral("rows")].toArray().size(), rowsPerSheet[size_t(s)]);
        EXPECT_EQ(cellOf(sheet, 1, 13)[0].toString(), QStringLiteral("mag_z/lsb"));
        EXPECT_EQ(sheet[QStringLiteral("widths")].toObject().keys(), (QStringList{"B", "D"}));
        for (int r = 2; r <= rowsPerSheet[size_t(s)]; ++r, ++tick) {
            EXPECT_EQ(cellOf(sheet, r, 0)[0].toDouble(), r);
            EXPECT_EQ(cellOf(sheet, r, 1)[0].toString(), QStringLiteral("t%1").arg(tick));
        }
        // Charts go on the first sheet only.
        if (s > 0) {
            EXPECT_TRUE(sheet[QStringLiteral("charts")].toArray().isEmpty());
        }
    }
    EXPECT_EQ(tick, 8);
    expectRecordCharts(sheets[0].toObject(), 4);
}

TEST(SheetRowNumber, RunsFromTwoToTheLastRowOfEachSheet)
{
    // With 4 rows per sheet, each sheet has 3 data rows, so the number is 2 + index % 3. For
    // example, index 5 gives 2 + 2 = 4, and index 6 wraps back to 2.
    const std::vector<std::pair<long long, int>> cases{{0, 2}, {1, 3}, {2, 4}, {3, 2}, {5, 4}, {6, 2}};
    for (const auto& [index, number] : cases)
        EXPECT_EQ(sheetRowNumber(index, 4), number) << index;
    // At full size: 2 + (m - 2) % (m - 1) = m, and index m - 1 starts a new sheet at row 2.
    EXPECT_EQ(sheetRowNumber(maxSheetRows - 2, maxSheetRows), maxSheetRows);
    EXPECT_EQ(sheetRowNumber(maxSheetRows - 1, maxSheetRows), 2);
}

TEST_F(RecordWorkbook, ATextLongerThanACellHoldsIsCutAtTheLimit)
{
    const QString file = path("long.xlsx");
    std::string text;
    // 40000 characters, each 3 bytes in UTF-8; the cell keeps the first 32767 characters.
    for (int i = 0; i < 40000; ++i)
        text += "值";
    {
        Workbook book(file, dir.path());
        const int sheet = book.addSheet(QStringLiteral("Sheet1"));
        book.writeCell(sheet, 0, 0, text);
        ASSERT_TRUE(book.close());
    }
    EXPECT_EQ(cellOf(sheetOf(file), 1, 0)[0].toString(), QString(32767, QChar(u'值')));
}

TEST_F(RecordWorkbook, AWorkbookThatCannotBeWrittenKeepsTheFirstError)
{
    // The missing parent folder goes unnoticed while cells are written; it is reported only when
    // close writes the file.
    Workbook book(path("missing/book.xlsx"), dir.path());
    const int sheet = book.addSheet(QStringLiteral("Sheet1"));
    book.writeCell(sheet, 0, 0, std::string_view("1"));
    EXPECT_EQ(book.error(), 0);
    EXPECT_FALSE(book.close());
    EXPECT_EQ(book.error(), ENOENT);
    book.writeCell(sheet, 1, 0, std::string_view("2"));   // finished: refused, the first error stays
    EXPECT_EQ(book.error(), ENOENT);
    // The failed close leaves no partial file at the path.
    EXPECT_FALSE(QFile::exists(path("missing/book.xlsx")));
}

}   // namespace
