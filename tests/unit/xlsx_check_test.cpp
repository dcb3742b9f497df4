// The read-back check of a finished workbook: whole ones pass; ones cut short, with rows lost
// in the middle, or damaged on disk do not.
#include "platform/workbook/xlsx_check.h"
#include "platform/workbook/xml_part_scan.h"
#include "record/record_build.h"

#include "record_checks.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// `value` as the zip format stores it: `bytes` bytes, least significant first.
QByteArray littleEndian(uint64_t value, int bytes)
{
    QByteArray out;
    for (int k = 0; k < bytes; ++k)
        out += char(value >> (8 * k));
    return out;
}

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
        ASSERT_EQ(buildRecordWorkbook(path("rows.csv"), book(), QStringLiteral(".scratch"), true), 0);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString book() const { return path("book.xlsx"); }

    QByteArray bookBytes() const
    {
        QFile file(book());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The check on a copy of the workbook holding `bytes`.
    bool checkBytes(const QByteArray& bytes) const
    {
        QFile copy(path("copy.xlsx"));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(bytes);
        copy.close();
        return xlsxComplete(path("copy.xlsx"), {41});
    }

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
    const QByteArray whole = bookBytes();
    EXPECT_TRUE(checkBytes(whole));
    EXPECT_FALSE(checkBytes(whole.left(whole.size() / 2)));
    EXPECT_FALSE(checkBytes(whole.left(whole.size() - 30)));   // the central directory cut
    QByteArray flipped = whole;
    const qsizetype sheet = whole.indexOf("xl/worksheets/sheet1.xml");
    ASSERT_GT(sheet, 0);
    flipped[sheet + 200] = char(flipped[sheet + 200] ^ 0x5A);
    EXPECT_FALSE(checkBytes(flipped));
}

// Readers find the parts through the directory at the end: one that does not list them as they
// stand leaves a workbook no spreadsheet program opens, however whole each part is.
TEST_F(XlsxCheck, ADirectoryThatDoesNotListThePartsAsTheyStandFails)
{
    const QByteArray whole = bookBytes();
    const qsizetype directory = whole.indexOf("PK\x01\x02");
    const qsizetype lastEntry = whole.lastIndexOf("PK\x01\x02");
    const qsizetype endRecord = whole.lastIndexOf("PK\x05\x06");
    ASSERT_GT(directory, 0);
    ASSERT_GT(endRecord, lastEntry);
    const QByteArray styles = "xl/styles.xml";
    const auto changed = [&](qsizetype at, const QByteArray& with) {
        return QByteArray(whole).replace(at, with.size(), with);
    };
    // The first part's header starts the file: its checksum at 14, the directory's copy at 16.
    const auto crcFlipped = [&](const QByteArray& bytes, qsizetype at) {
        return QByteArray(bytes).replace(at, 1, QByteArray(1, char(bytes[at] ^ 1)));
    };
    ASSERT_EQ(whole.mid(14, 4), whole.mid(directory + 16, 4));
    const auto twoOfOneName = [&] {
        const QByteArray renamed = "xl/charts/chart5.xml", kept = "xl/charts/chart7.xml";
        const qsizetype local = whole.indexOf(renamed);
        const qsizetype listed = whole.indexOf(renamed, directory);
        EXPECT_TRUE(local > 0 && local < directory && listed > directory && whole.contains(kept));
        return QByteArray(whole).replace(local, kept.size(), kept).replace(listed, kept.size(), kept);
    };
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"a part's own name damaged", changed(whole.indexOf(styles) + 3, "X")},
        {"a part's name damaged in the directory", changed(whole.indexOf(styles, directory) + 3, "X")},
        {"a part marked encrypted", changed(6, "\x01")},
        {"a part marked encrypted in the directory", changed(directory + 8, "\x01")},
        {"a part's checksum damaged in the directory", crcFlipped(whole, directory + 16)},
        {"a part's checksum damaged in its own header", crcFlipped(whole, 14)},
        {"a part's checksum damaged alike in both: its data no longer matches",
         crcFlipped(crcFlipped(whole, 14), directory + 16)},
        {"a part's offset wrong in the directory", changed(directory + 42, littleEndian(1, 4))},
        {"the directory's offset wrong in the end record", changed(endRecord + 16, littleEndian(uint64_t(directory) + 1, 4))},
        {"the directory's last entry lost", whole.left(lastEntry) + whole.mid(endRecord)},
        {"a zip64 mark with no zip64 record", changed(endRecord + 10, "\xFF\xFF")},
        {"a comment announced but missing", changed(endRecord + 20, "\x05")},
        {"entries on this disk differing from all entries", changed(endRecord + 8, "\x05")},
        {"another disk", changed(endRecord + 4, "\x01")},
        {"two parts of one name: a chart renamed alike in its header and the directory", twoOfOneName()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(checkBytes(bytes));
    }
}

// A recording past 4 GB ends in zip64 records: entry offsets in the entries' zip64 fields, and
// the end record's count, size and offset in a zip64 end record found through its locator.
TEST_F(XlsxCheck, AZip64DirectoryPassesWhenItsRecordsAgree)
{
    const QByteArray whole = bookBytes();
    const qsizetype directory = whole.indexOf("PK\x01\x02");
    const qsizetype endRecord = whole.lastIndexOf("PK\x05\x06");
    ASSERT_GT(directory, 0);
    ASSERT_EQ(whole.mid(directory + 30, 2), QByteArray(2, '\0'));   // the first entry has no extra field
    ASSERT_EQ(whole.mid(directory + 42, 4), QByteArray(4, '\0'));   // and its part starts the file
    const auto le = littleEndian;
    const QByteArray nameField = whole.mid(directory + 46, qsizetype(uint8_t(whole[directory + 28])));
    QByteArray entries = whole.mid(directory, endRecord - directory);
    entries.replace(30, 2, le(12, 2));                                    // extra field: 12 bytes
    entries.replace(42, 4, le(0xFFFFFFFF, 4));                            // the offset is in it
    entries.insert(46 + nameField.size(), le(1, 2) + le(8, 2) + le(0, 8));   // zip64 field: offset 0
    const uint64_t count = uint8_t(whole[endRecord + 10]);
    // The records as a writer would put them, with the entry count and directory offset given.
    const auto zip64 = [&](uint64_t recordCount, uint64_t directoryAt) {
        const qsizetype records = directory + entries.size();
        return whole.left(directory) + entries
            + le(0x06064b50, 4) + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 8) + le(recordCount, 8) + le(recordCount, 8)
            + le(uint64_t(entries.size()), 8) + le(directoryAt, 8)
            + le(0x07064b50, 4) + le(0, 4) + le(uint64_t(records), 8) + le(1, 4)
            + le(0x06054b50, 4) + le(0, 4) + le(0xFFFF, 2) + le(0xFFFF, 2) + le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4)
            + le(0, 2);
    };
    EXPECT_TRUE(checkBytes(zip64(count, uint64_t(directory))));
    EXPECT_FALSE(checkBytes(zip64(count - 1, uint64_t(directory))));
    EXPECT_FALSE(checkBytes(zip64(count, uint64_t(directory) + 1)));
}

}   // namespace
