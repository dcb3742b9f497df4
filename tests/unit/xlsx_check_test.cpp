// The read-back check of a finished workbook: whole ones pass; ones cut short, with rows lost
// in the middle, or damaged on disk do not.
#include "platform/xlsx_check.h"
#include "platform/xml_part_scan.h"
#include "record/record_build.h"

#include "record_checks.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(XmlPartScan, SeesTheSameWhereverThePiecesAreCut)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<worksheet x=\"1\"><sheetData><row r=\"1\"><c/></row>"
                             "<row r=\"2\"/><rows/><row r=\"3\"></row></sheetData></worksheet>\n";
    XmlPartScan whole;
    whole.add(text);
    EXPECT_EQ(whole.rows(), 3);
    EXPECT_TRUE(whole.closesItsRoot());
    EXPECT_EQ(whole.size(), text.size());
    for (size_t i = 0; i <= text.size(); ++i) {
        for (size_t j = i; j <= text.size(); ++j) {
            XmlPartScan cut;
            cut.add(std::string_view(text).substr(0, i));
            cut.add(std::string_view(text).substr(i, j - i));
            cut.add(std::string_view(text).substr(j));
            ASSERT_EQ(cut.rows(), 3) << i << " " << j;
            ASSERT_TRUE(cut.closesItsRoot()) << i << " " << j;
            ASSERT_EQ(cut.crc32(), whole.crc32()) << i << " " << j;
        }
    }
    XmlPartScan bytes;
    for (char c : text)
        bytes.add(std::string_view(&c, 1));
    EXPECT_EQ(bytes.rows(), 3);
    EXPECT_TRUE(bytes.closesItsRoot());

    const std::vector<std::pair<const char*, bool>> ends{
        {"<worksheet><row r=\"1\"/></workshe", false}, {"<worksheet></sheetData>", false}, {"", false},
        {"<?xml?>", false}, {"<worksheet><c/>", false}, {"<?xml?><worksheet a=\"1\"/>\n", true},
        {"<worksheet>\n</worksheet>  \n", true}};
    for (const auto& [part, whole] : ends) {
        XmlPartScan scan;
        scan.add(part);
        EXPECT_EQ(scan.closesItsRoot(), whole) << part;
    }
}

class XlsxCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QByteArray journal = journalHeader();
        for (int r = 0; r < 40; ++r)
            journal += journalRow(r + 2, QStringLiteral("2024年3月5日14时7分%1秒").arg(r % 60), sampleValues(r));
        QFile file(path("rows.csv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(journal);
        file.close();
        ASSERT_EQ(buildRecordWorkbook(path("rows.csv"), book(), true), 0);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString book() const { return path("book.xlsx"); }

    // A copy of the workbook with bytes [start, end) of one part's text taken out.
    QString cut(const char* part, int start, const QString& end)
    {
        const char* source = std::getenv("VELMORA_SOURCE_DIR");
        const QString script = QString::fromUtf8(source ? source : ".") + QStringLiteral("/tests/support/cut_workbook_part.py");
        const QString out = path("cut.xlsx");
        QFile::remove(out);
        const int status = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                             {script, book(), out, QString::fromUtf8(part), QString::number(start), end});
        EXPECT_EQ(status, 0);
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(XlsxCheck, AWholeWorkbookPassesWithItsOwnRowCountsOnly)
{
    EXPECT_TRUE(xlsxComplete(book(), {41}));
    EXPECT_FALSE(xlsxComplete(book(), {40}));
    EXPECT_FALSE(xlsxComplete(book(), {41, 1}));
    EXPECT_FALSE(xlsxComplete(path("missing.xlsx"), {41}));
    // Rewritten whole by another zip writer it still passes: the check reads any zip of deflated parts.
    EXPECT_TRUE(xlsxComplete(cut("xl/worksheets/sheet1.xml", 1 << 30, QString()), {41}));
}

TEST_F(XlsxCheck, PartsThatBreakOffOrLoseRowsFail)
{
    struct Case {
        const char* part;
        int start;
        QString end;
    };
    const std::vector<Case> cases{
        {"xl/worksheets/sheet1.xml", 3000, QString()},   // breaks off inside the rows
        {"xl/worksheets/sheet1.xml", 1500, QStringLiteral("5596")},   // a 4 kB block of rows gone, the end whole
        {"xl/styles.xml", 100, QString()},
        {"xl/charts/chart3.xml", 0, QString()},   // written empty
        {"[Content_Types].xml", 200, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_FALSE(xlsxComplete(cut(c.part, c.start, c.end), {41}));
    }
}

TEST_F(XlsxCheck, ADamagedOrShortFileFails)
{
    QFile file(book());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const auto check = [&](const QByteArray& bytes) {
        QFile copy(path("copy.xlsx"));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(bytes);
        copy.close();
        return xlsxComplete(path("copy.xlsx"), {41});
    };
    EXPECT_TRUE(check(whole));
    EXPECT_FALSE(check(whole.left(whole.size() / 2)));
    EXPECT_FALSE(check(whole.left(whole.size() - 30)));   // the central directory cut
    QByteArray flipped = whole;
    const qsizetype sheet = whole.indexOf("xl/worksheets/sheet1.xml");
    ASSERT_GT(sheet, 0);
    flipped[sheet + 200] = char(flipped[sheet + 200] ^ 0x5A);
    EXPECT_FALSE(check(flipped));
}

}   // namespace
