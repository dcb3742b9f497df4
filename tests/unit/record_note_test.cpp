// The note beside a journal: every text the boxes can hold reads back as it was written, in
// place of a longer note too; a damaged note is refused; the names a left journal is saved under.
#include "record/record_target.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

TEST(JournalNote, EveryBoxTextReadsBackAsWritten)
{
    const QString texts[] = {
        QString(), QStringLiteral("/data/记录"), QStringLiteral("a b\nc\r%20%"), QStringLiteral("check 1234"),
        QString(QChar(0xFEFF)) + QStringLiteral("starts with a no-break space"), QString(300, QChar(u'名')),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        JournalNote note{{text, text, false}, text, text, FileIdentity{1, 2, 3}};
        const QByteArray bytes = noteBytes(note);
        // As a rewrite in place leaves it: a longer earlier note's length, padded with line ends.
        const std::optional<JournalNote> read = parseNote(bytes + QByteArray(4096, '\n'));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->target.folder, text);
        EXPECT_EQ(read->target.name, text);
        EXPECT_FALSE(read->target.withCharts);
        EXPECT_EQ(read->temporary, text);
        EXPECT_EQ(read->scratch, text);
        EXPECT_EQ(read->built, note.built);
    }
    const std::optional<JournalNote> fresh =
        parseNote(noteBytes({{QStringLiteral("/d"), QStringLiteral("n"), true}, {}, {}, {}}));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->target.withCharts);
    EXPECT_TRUE(fresh->temporary.isEmpty());
    EXPECT_TRUE(fresh->scratch.isEmpty());
    EXPECT_FALSE(fresh->built);
}

TEST(JournalNote, ADamagedOrCutNoteIsRefused)
{
    const QByteArray bytes = noteBytes({{QStringLiteral("/data"), QStringLiteral("记录表1"), true},
                                        QStringLiteral(".velmora-save-abc.tmp"),
                                        QStringLiteral(".velmora-save-abc.scratch"),
                                        FileIdentity{7, 8, 9}});
    for (qsizetype at = 0; at < bytes.lastIndexOf("check "); ++at) {
        QByteArray damaged = bytes;
        damaged[at] = char(damaged[at] ^ 0x20);
        EXPECT_FALSE(parseNote(damaged)) << at;
    }
    EXPECT_FALSE(parseNote(bytes.left(bytes.size() - 3)));
    EXPECT_FALSE(parseNote(QByteArray()));
    EXPECT_FALSE(parseNote(QByteArray(4096, '\n')));
}

TEST(SaveTarget, PathsOfTheNamesALeftJournalMayTake)
{
    const SaveTarget target{QStringLiteral("/data"), QStringLiteral("记录表1"), true};
    EXPECT_EQ(target.path(), QStringLiteral("/data/记录表1.xlsx"));
    EXPECT_EQ(target.numberedPath(1), QStringLiteral("/data/记录表1.xlsx"));
    EXPECT_EQ(target.numberedPath(2), QStringLiteral("/data/记录表1 (2).xlsx"));
    EXPECT_EQ(folderOfPath(target.numberedPath(3)), QStringLiteral("/data"));
    EXPECT_EQ(fileNameOfPath(target.numberedPath(3)), QStringLiteral("记录表1 (3).xlsx"));
    EXPECT_EQ(folderOfPath(QStringLiteral("/x.xlsx")), QStringLiteral("/"));
    EXPECT_EQ(folderOfPath(QStringLiteral("x.xlsx")), QStringLiteral("."));
}

}   // namespace
