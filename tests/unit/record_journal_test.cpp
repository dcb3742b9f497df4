// The row journal on disk: its lines, its reader, and the folders start-up clears.
#include "record/record_folders.h"
#include "record/record_journal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The asserts inside this void helper end only the helper on failure; the calling test goes on,
// and the failure still marks it failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every line the reader gives, fields as UTF-8 strings.
std::vector<std::vector<std::string>> readAll(JournalReader& reader)
{
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string_view> fields;
    // The reader refills the same fields vector on each call, so every line is copied into owned
    // strings before the next call.
    while (reader.next(fields))
        lines.emplace_back(fields.begin(), fields.end());
    return lines;
}

// path() names files inside a temporary folder made for each test, so cases never see each other's
// journals.
class Journal : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(Journal, RowsReadBackAsTheyWereShown)
{
    // Texts a readout could hold, down to ones the CSV form must quote.
    const std::vector<QString> texts{
        QStringLiteral("-1.50"), QStringLiteral("0"), QString(), QStringLiteral("a,b"), QStringLiteral("say \"hi\""),
        QStringLiteral("two\nlines"), QStringLiteral("cr\r"), QStringLiteral("\""), QStringLiteral(",,"),
        QStringLiteral("记录时间"), QStringLiteral(" 空格 "), QStringLiteral("\"a\",\"b\"")};
    // With exactly one text per recorded column, turning the row by r places puts every text in
    // every column once across the rows.
    ASSERT_EQ(texts.size(), size_t(recordedColumnCount));
    // Row r shows the texts turned by r places, so that each text stands once in every column:
    // a CR closing the last field must not pass for the CR of a CR LF line end.
    const auto turned = [&](size_t r) {
        ShownValues values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = texts[(i + r) % texts.size()];
        return values;
    };
    QByteArray journal = journalHeader();
    for (size_t r = 0; r < texts.size(); ++r)
        journal += journalRow(int(r) + 2, texts[r], turned(r));
    writeFile(path("rows.csv"), journal);

    JournalReader reader(path("rows.csv"));
    const auto lines = readAll(reader);
    EXPECT_EQ(reader.error(), 0);
    ASSERT_EQ(lines.size(), texts.size() + 1);
    // The header has 14 fields: the two fixed titles, then one per recordColumns entry.
    ASSERT_EQ(lines[0].size(), 14u);
    EXPECT_EQ(lines[0][0], "数量");
    EXPECT_EQ(lines[0][1], "记录时间");
    for (size_t i = 0; i < recordColumns.size(); ++i)
        EXPECT_EQ(lines[0][i + 2], recordColumns[i].header);
    for (size_t r = 0; r < texts.size(); ++r) {
        SCOPED_TRACE(r);
        const std::vector<std::string>& line = lines[r + 1];
        ASSERT_EQ(line.size(), 14u);
        EXPECT_EQ(line[0], std::to_string(r + 2));
        EXPECT_EQ(line[1], texts[r].toStdString());
        const ShownValues values = turned(r);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(line[i + 2], values[i].toStdString()) << i;
    }
}

TEST_F(Journal, ReaderTakesOnlyWholeLines)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::vector<std::string>> lines;
        int error;
    };
    // Only lines that end in a newline are returned. A newline inside an open quote does not end a
    // line, a CR before LF is dropped, and an empty line is one empty field. A 3 MiB line stops
    // the reader with EBADMSG, keeping the lines read before it.
    const std::vector<Case> cases{
        {"cut off while written", "h\n2,a\n3,b", {{"h"}, {"2", "a"}}, 0},
        {"cut inside quotes", "h\n2,\"a\n", {{"h"}}, 0},
        {"CR LF lines", "h\r\n2,a\r\n", {{"h"}, {"2", "a"}}, 0},
        {"empty fields", ",\n\n", {{"", ""}, {""}}, 0},
        {"empty file", "", {}, 0},
        {"a line no recorder writes", "h\n" + QByteArray(3 << 20, 'x') + "\n", {{"h"}}, EBADMSG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("case.csv"), c.bytes);
        JournalReader reader(path("case.csv"));
        EXPECT_EQ(readAll(reader), c.lines);
        EXPECT_EQ(reader.error(), c.error);
    }
    JournalReader missing(path("missing.csv"));
    EXPECT_TRUE(readAll(missing).empty());
    EXPECT_EQ(missing.error(), ENOENT);
}

TEST_F(Journal, LongJournalsAreReadAcrossManyBuffers)
{
    QByteArray bytes = journalHeader();
    ShownValues values;
    // The stored text itself holds quote marks and a comma, so its CSV form is quoted and escaped,
    // and reading must give back the text with its quotes; field 13 is the last of the 14.
    values.fill(QStringLiteral("\"12,5\""));   // quoted fields straddle the reader's buffers
    for (int r = 0; r < 5000; ++r)
        bytes += journalRow(r + 2, QStringLiteral("t%1").arg(r), values);
    writeFile(path("long.csv"), bytes);
    JournalReader reader(path("long.csv"));
    const auto lines = readAll(reader);
    ASSERT_EQ(lines.size(), 5001u);
    for (int r = 0; r < 5000; ++r) {
        ASSERT_EQ(lines[size_t(r + 1)].size(), 14u);
        EXPECT_EQ(lines[size_t(r + 1)][1], "t" + std::to_string(r));
        EXPECT_EQ(lines[size_t(r + 1)][13], "\"12,5\"");
    }
}

// Sets a folder's change time `age` seconds into the past.
void age(const QString& folder, int seconds)
{
    // Both the access and the modification time are set to now minus seconds. AT_SYMLINK_NOFOLLOW
    // makes the change to a link itself, not to its target.
    const timespec when{std::time(nullptr) - seconds, 0};
    const timespec times[2]{when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(RecordFolders, StartUpRemovesOnlyOldEmptyFoldersOfItsOwn)
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(root.isValid() && elsewhere.isValid());
    const auto in = [&](const char* name) { return root.filePath(QString::fromUtf8(name)); };
    struct Case {
        const char* name;
        bool stays;
    };
    // The removed name has a six-character suffix, like the kept young, link and file ones; the
    // short one has five.
    const std::vector<Case> cases{
        {"velmora-record-aB3xYz", false},   // empty, old: left by an earlier run
        {"velmora-record-keep01", true},    // holds a journal
        {"velmora-record-young1", true},    // empty but just made: another copy's new recording
        {"velmora-record-link01", true},    // a link to an empty folder: never followed
        {"velmora-record-file01", true},    // a file
        {"velmora-record-short", true},     // not a name this program makes
        {"other-folder-aaaaaaa", true},
    };
    ASSERT_TRUE(QDir().mkdir(in("velmora-record-aB3xYz")));
    ASSERT_TRUE(QDir().mkdir(in("velmora-record-keep01")));
    writeFile(in("velmora-record-keep01/rows.csv"), journalHeader());
    ASSERT_TRUE(QDir().mkdir(in("velmora-record-young1")));
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(in("velmora-record-link01")).constData()), 0);
    writeFile(in("velmora-record-file01"), QByteArray());
    ASSERT_TRUE(QDir().mkdir(in("velmora-record-short")));
    ASSERT_TRUE(QDir().mkdir(in("other-folder-aaaaaaa")));
    for (const char* name : {"velmora-record-aB3xYz", "velmora-record-keep01", "velmora-record-link01",
                             "velmora-record-file01", "velmora-record-short", "other-folder-aaaaaaa"})
        age(in(name), 3600);
    // The link's target is also old and empty, so it would be removed if the link were followed.
    age(target, 3600);

    removeEmptyRecordFolders(root.path());
    for (const Case& c : cases) {
        // lstat is used so a link counts as present by itself, whether or not its target exists.
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(in(c.name)).constData(), &info) == 0, c.stays) << c.name;
    }
    EXPECT_TRUE(QFile::exists(in("velmora-record-keep01/rows.csv")));
    EXPECT_TRUE(QDir(target).exists());
}

TEST(RecordFolders, AnotherUsersFolderStays)
{
    // Only the owner differs from a folder that would be removed: it is old, empty and well named,
    // so its staying shows the owner is checked.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("velmora-record-other1"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    age(folder, 3600);
    removeEmptyRecordFolders(root.path());
    EXPECT_TRUE(QDir(folder).exists());
}

}   // namespace
