#include "record/record_interval.h"
#include "record/record_texts.h"
#include "record/workbook_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Holds one interval table row; intervalMs is compared only when refusal is empty, so refused rows
// carry 0 there.
struct IntervalCase {
    std::optional<int64_t> count;
    TimeUnit unit;
    QString refusal;
    int intervalMs;
};

TEST(RecordInterval, ChecksInOrderWithTheirMessages)
{
    // The limit the table expects is the largest 32-bit int in milliseconds: 2147483 s is
    // 2147483000 ms and passes, 2147484 s is 2147484000 and is too long; 35791 min is 2147460000
    // but 35792 is 2147520000; 596 h is 2145600000 but 597 h is 2149200000. The lowest accepted
    // value is 10 ms, and TimeUnit::None is refused as too short.
    const std::vector<IntervalCase> cases{
        {std::nullopt, TimeUnit::Milliseconds, recordTexts::enterInterval, 0},
        {9, TimeUnit::Milliseconds, recordTexts::intervalTooShort, 0},
        {10, TimeUnit::Milliseconds, QString(), 10},
        {1, TimeUnit::Seconds, QString(), 1000},           // "1.5" reads as 1
        {0, TimeUnit::Seconds, recordTexts::intervalTooShort, 0},   // "abc" reads as 0
        {-5, TimeUnit::Seconds, recordTexts::intervalTooShort, 0},
        {2147483647, TimeUnit::Milliseconds, QString(), 2147483647},
        {2147483648, TimeUnit::Milliseconds, recordTexts::intervalTooLong, 0},
        {2147483, TimeUnit::Seconds, QString(), 2147483000},
        {2147484, TimeUnit::Seconds, recordTexts::intervalTooLong, 0},
        {35791, TimeUnit::Minutes, QString(), 2147460000},
        {35792, TimeUnit::Minutes, recordTexts::intervalTooLong, 0},
        {596, TimeUnit::Hours, QString(), 2145600000},
        {597, TimeUnit::Hours, recordTexts::intervalTooLong, 0},
        {std::numeric_limits<int64_t>::max(), TimeUnit::Hours, recordTexts::intervalTooLong, 0},
        {std::numeric_limits<int64_t>::min(), TimeUnit::Hours, recordTexts::intervalTooShort, 0},
        {100, TimeUnit::None, recordTexts::intervalTooShort, 0},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.count ? std::to_string(*c.count) : std::string("empty"));
        uint16_t options = 0;
        // options starts at 0 for each case because only the refusal and the interval are checked
        // here.
        const RecordClickCheck check = checkRecordClick(c.count, c.unit, true, options);
        EXPECT_EQ(check.refusal, c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(check.intervalMs, c.intervalMs);
        }
    }
}

// Empty text gives no count. Otherwise the leading whole number is read after any blank and sign,
// and whatever follows is dropped. Text with no digits gives 0. Full-width digits and minus count
// like their ASCII forms.
TEST(RecordInterval, TextReadAsAWholeNumber)
{
    struct Case {
        const char* text;
        std::optional<int64_t> count;
    };
    const std::vector<Case> cases{
        {"", std::nullopt}, {"10", 10},   {"1.5", 1},     {" 20", 20},   {"abc", 0},
        {"-5", -5},         {"+7x", 7},   {"１２", 12},    {"－３", -3},   {"2147483648", 2147483648LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readIntervalCount(QString::fromUtf8(c.text)), c.count) << c.text;
}

// Products that would overflow 64 bits stop at the int64 limit of their sign. A normal one is
// exact: 3000000 h times 3600000 is 10800000000000 ms. TimeUnit::None gives 0 whatever the count.
TEST(RecordInterval, ArithmeticInSixtyFourBitsCutTowardZero)
{
    EXPECT_EQ(recordIntervalMs(-5, TimeUnit::Seconds), -5000);
    EXPECT_EQ(recordIntervalMs(3000000000LL, TimeUnit::Milliseconds), 3000000000LL);
    EXPECT_EQ(recordIntervalMs(3000000, TimeUnit::Hours), 10800000000000LL);
    EXPECT_EQ(recordIntervalMs(std::numeric_limits<int64_t>::max(), TimeUnit::Seconds),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(recordIntervalMs(std::numeric_limits<int64_t>::min(), TimeUnit::Minutes),
              std::numeric_limits<int64_t>::min());
    EXPECT_EQ(recordIntervalMs(7, TimeUnit::None), 0);
}

// The port state is consulted only after both interval checks pass, so with the port closed a 5 ms
// interval still gets the too-short message.
TEST(RecordInterval, PortClosedIsCheckedLast)
{
    uint16_t options = 0;
    EXPECT_EQ(checkRecordClick(10, TimeUnit::Milliseconds, false, options).refusal, recordTexts::openPort);
    // A bad interval is reported before the closed port.
    EXPECT_EQ(checkRecordClick(5, TimeUnit::Milliseconds, false, options).refusal, recordTexts::intervalTooShort);
}

// The table expects the unit bits 0x0100 for milliseconds, 0x0200 for seconds, 0x0400 for minutes
// and 0x0800 for hours. 0x0F00 is cleared and the ticked unit's bit set, and every other bit is
// kept. For example, 0x0F3C with seconds becomes 0x023C. Empty text and no unit leave the word as
// it was.
TEST(RecordInterval, UnitBitsStoredByEveryClickPastTheEmptyCheck)
{
    struct BitsCase {
        uint16_t before;
        std::optional<int64_t> count;
        TimeUnit unit;
        bool portOpen;
        uint16_t after;
    };
    const std::vector<BitsCase> cases{
        {0x0208, std::nullopt, TimeUnit::Milliseconds, true, 0x0208},   // empty text: untouched
        {0x0208, 5, TimeUnit::Milliseconds, true, 0x0108},              // refused as too short
        {0xF2FF, 999999999, TimeUnit::Hours, true, 0xF8FF},             // refused as too long
        {0x0008, 10, TimeUnit::Minutes, false, 0x0408},                 // refused: port closed
        {0x0F3C, 10, TimeUnit::Seconds, true, 0x023C},                  // accepted
        {0x0408, 10, TimeUnit::None, true, 0x0408},                     // no unit ticked
    };
    for (const BitsCase& c : cases) {
        uint16_t options = c.before;
        checkRecordClick(c.count, c.unit, c.portOpen, options);
        EXPECT_EQ(options, c.after) << std::hex << c.before;
    }
}

// touch makes an empty file under a temporary folder that lives for one test.
class RecordStart : public ::testing::Test {
protected:
    void touch(const QString& name) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
};

TEST_F(RecordStart, FolderNameAndExistingFileChecks)
{
    touch(QStringLiteral("记录表1.xlsx"));
    touch(QStringLiteral("run-17.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    const QString folder = dir.path();
    struct StartCase {
        QString folder;
        QString name;
        QString refusal;
    };
    // An empty folder is reported before an empty name. The name plus ".xlsx" counts as existing
    // even when it is a folder. The name is matched as a wildcard: "run-?" does not match
    // run-17.xlsx because '?' takes one character and "17" is two. A missing folder passes this
    // check.
    const std::vector<StartCase> cases{
        {QString(), QStringLiteral("a"), recordTexts::folderEmpty},
        {folder, QString(), recordTexts::nameEmpty},
        {QString(), QString(), recordTexts::folderEmpty},
        {folder, QStringLiteral("记录表1"), recordTexts::fileExists},
        {folder, QStringLiteral("folder"), recordTexts::fileExists},     // a folder matches too
        {folder + u'/', QStringLiteral("记录表1"), recordTexts::fileExists},   // doubled slash, same file
        {folder, QStringLiteral("记录表2"), QString()},
        {folder, QStringLiteral("run-*"), recordTexts::fileExists},
        {folder, QStringLiteral("run-?7"), recordTexts::fileExists},
        {folder, QStringLiteral("run-?"), QString()},
        {folder, QStringLiteral("*"), recordTexts::fileExists},
        {folder, QStringLiteral("x*"), QString()},
        {folder, QStringLiteral(" 记录表1"), QString()},            // blanks are kept, not trimmed
        {folder + QStringLiteral("/missing"), QStringLiteral("a"), QString()},   // fails later, at the save
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE((c.folder + u'|' + c.name).toStdString());
        EXPECT_EQ(checkRecordStart(c.folder, c.name), c.refusal);
    }
}

// The parts are joined as folder + '/' + name + ".xlsx" with nothing trimmed or collapsed, so
// "/data/" and " a " give "/data// a .xlsx".
TEST(WorkbookPath, JoinedExactlyAsTyped)
{
    EXPECT_EQ(workbookPath(QStringLiteral("/data"), QStringLiteral("记录表1")), QStringLiteral("/data/记录表1.xlsx"));
    EXPECT_EQ(workbookPath(QStringLiteral("/data/"), QStringLiteral(" a ")), QStringLiteral("/data// a .xlsx"));
}

// '*' matches any run of characters, including an empty one, and '?' exactly one; 记 is a single
// UTF-16 unit, so "?.xlsx" matches it. Case counts, and brackets are literal characters, not a
// set.
TEST(WorkbookPath, WildcardMatching)
{
    struct MatchCase {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    };
    const std::vector<MatchCase> cases{
        {u"a*.xlsx", u"abc.xlsx", true},    {u"a*.xlsx", u"a.xlsx", true},
        {u"a*.xlsx", u"b.xlsx", false},     {u"?.xlsx", u"记.xlsx", true},
        {u"?.xlsx", u"ab.xlsx", false},     {u"*a*b*.x", u"zzazzbzz.x", true},
        {u"*a*b*.x", u"zzbzza.x", false},   {u"a.xlsx", u"A.xlsx", false},
        {u"**", u"", true},                 {u"[ab].xlsx", u"a.xlsx", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(wildcardMatch(QStringView(c.pattern), QStringView(c.name)), c.matches)
            << QString::fromUtf16(c.pattern).toStdString() << " " << QString::fromUtf16(c.name).toStdString();
}

}   // namespace
