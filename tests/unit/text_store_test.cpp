// The edit box's text store: text and line breaks as stored, the line index, rows wrapped at a
// width (checked against a plain re-reading of the wrapping rule over the whole text), edits in
// the middle, a million-character line, memory per character, and random edits of any text; the
// rows after every step of a user's and the stream's edits, undone and redone, as a fresh wrap.
#include "platform/edit_buffer/edit_caret.h"
#include "platform/edit_buffer/text_store.h"
#include "test_widths.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Pos = TextStore::Pos;

std::u16string u16(std::string_view latin1)
{
    std::u16string out;
    for (unsigned char c : latin1)
        out += static_cast<char16_t>(c);
    return out;
}

bool isHigh(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLow(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// The rows of a text by the rule, read afresh for every row: a row takes the characters that fit
// (its first always); when the next one does not fit, a blank ends the row after itself, any
// other character moves to a new row with its word (after the row's last blank) or alone.
std::vector<Pos> referenceRows(const std::u16string& text, int64_t width, int32_t (*pixelsOf)(char32_t) = testPixels)
{
    struct Char {
        Pos at;
        int length;
        int64_t width;
        bool blank;
    };
    std::vector<Pos> rows{0};
    Pos lineStart = 0;
    while (true) {
        Pos lineEnd = static_cast<Pos>(text.find(u"\r\n", lineStart));
        if (lineEnd < 0)
            lineEnd = static_cast<Pos>(text.size());
        std::vector<Char> line;
        for (Pos i = lineStart; i < lineEnd;) {
            char32_t c = text[i];
            int length = 1;
            if (isHigh(text[i]) && i + 1 < static_cast<Pos>(text.size()) && isLow(text[i + 1])) {
                c = 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                length = 2;
            }
            line.push_back({i, length, px(pixelsOf(shownAs(c))), shownAs(c) == U' '});
            i += length;
        }
        std::size_t start = 0;
        while (start < line.size()) {
            std::size_t fit = start + 1;
            int64_t x = line[start].width;
            while (fit < line.size() && x + line[fit].width <= width)
                x += line[fit++].width;
            if (fit == line.size())
                break;
            std::size_t next = fit;
            if (line[fit].blank) {
                next = fit + 1;
            } else {
                for (std::size_t b = fit; b > start; --b) {
                    if (line[b - 1].blank) {
                        next = b;
                        break;
                    }
                }
            }
            if (next == line.size())
                break;
            rows.push_back(line[next].at);
            start = next;
        }
        if (lineEnd == static_cast<Pos>(text.size()))
            return rows;
        lineStart = lineEnd + 2;
        rows.push_back(lineStart);
    }
}

std::vector<Pos> rowsOf(const TextStore& store)
{
    std::vector<Pos> rows;
    for (int64_t r = 0; r < store.rowCount(); ++r)
        rows.push_back(store.rowStart(r));
    return rows;
}

// Text, line index and rows against a plain reading of the expected text.
void expectConsistent(const TextStore& store, const std::u16string& expected)
{
    ASSERT_EQ(store.size(), static_cast<Pos>(expected.size()));
    ASSERT_TRUE(store.text(0, store.size()) == expected);
    std::vector<Pos> lineStarts{0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == u'\n')
            lineStarts.push_back(static_cast<Pos>(i) + 1);
    }
    ASSERT_EQ(store.lineCount(), static_cast<int64_t>(lineStarts.size()));
    for (std::size_t line = 0; line < lineStarts.size(); ++line) {
        ASSERT_EQ(store.lineStart(static_cast<int64_t>(line)), lineStarts[line]) << "line " << line;
        ASSERT_EQ(store.lineOf(lineStarts[line]), static_cast<int64_t>(line));
    }
    const std::vector<Pos> rows = referenceRows(expected, store.wrapWidth());
    ASSERT_EQ(rowsOf(store), rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Pos end = r + 1 < rows.size() ? rows[r + 1] : store.size();
        ASSERT_EQ(store.rowOf(rows[r]), static_cast<int64_t>(r));
        ASSERT_EQ(store.rowOf(end - 1 >= rows[r] ? end - 1 : rows[r]), static_cast<int64_t>(r));
    }
}

class TextStoreTest : public ::testing::Test {
protected:
    CharWidths widths = testWidths();
};

TEST_F(TextStoreTest, LineBreaksOfAnyKindAreStoredAsCrLf)
{
    struct Case {
        const char* given;
        const char16_t* stored;
    };
    const Case cases[] = {
        {"a\r\nb", u"a\r\nb"},   {"a\nb", u"a\r\nb"},       {"a\rb", u"a\r\nb"},
        {"a\n\rb", u"a\r\n\r\nb"}, {"\r\r\n\n", u"\r\n\r\n\r\n"}, {"ab\r", u"ab\r\n"},
    };
    for (const Case& c : cases) {
        TextStore appended(widths, px(100));
        appended.append(c.given);
        EXPECT_TRUE(appended.text(0, appended.size()) == c.stored) << c.given;
        TextStore inserted(widths, px(100));
        inserted.insert(0, u"xy");
        inserted.insert(1, u16(c.given));
        EXPECT_TRUE(inserted.text(0, inserted.size()) == u"x" + std::u16string(c.stored) + u"y") << c.given;
    }
}

TEST_F(TextStoreTest, RowsBreakAtBlanksAtTheWidth)
{
    struct Case {
        const char* text;
        int64_t width;   // px
        std::vector<Pos> rows;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 7, {0, 8}},          // "aaa bbb " (the blank that does not fit stays), "ccc"
        {"ab cdef", 5, {0, 3}},              // "ab ", "cdef": the word moves whole
        {"abcdefghij", 4, {0, 4, 8}},        // no blank: cut where it no longer fits
        {"ab abcdefgh", 4, {0, 3, 7}},       // the word moves, then is cut
        {"WWW", 5, {0, 2}},                  // wide characters
        {"WW", 1, {0, 1}},                   // a character wider than the row stays on it
        {"ab\r\ncd", 10, {0, 4}},            // a line break starts a row
        {"ab\r\n", 10, {0, 4}},              // and an empty last row after it
        {"abc \r\nd", 3, {0, 6}},            // a blank hanging at a line's end makes no row
        {"a     b", 3, {0, 4}},              // blanks beyond the width go on to the next row
    };
    for (const Case& c : cases) {
        TextStore store(widths, px(c.width));
        store.append(c.text);
        EXPECT_EQ(rowsOf(store), c.rows) << c.text;
        EXPECT_EQ(referenceRows(u16(c.text), px(c.width)), c.rows) << c.text << " (the rule as read in the test)";
    }
}

TEST_F(TextStoreTest, AppendsInPiecesGiveTheSameTextLinesAndRows)
{
    std::string line = "5A 5A 1F 22 03 E8 FF 38 00 12 FF F0 01 2C FE D4 00 00 00 01 80 00 7F FF 23 28 FF 6A 00 E1 6F FF FF FE 00 00 1B 7C \r\n";
    std::string whole;
    TextStore store(widths, px(60));
    for (int i = 0; i < 2000; ++i) {
        // The stream's pieces cut lines anywhere.
        const std::string piece = line.substr(0, 50) + (i % 7 == 0 ? "07 " : "");
        const std::string rest = line.substr(50);
        store.append(piece);
        store.append(rest);
        whole += piece + rest;
    }
    expectConsistent(store, u16(whole));
    EXPECT_EQ(store.lineOf(store.size()), 2000);
}

TEST_F(TextStoreTest, EditsInTheMiddleKeepTextLinesAndRows)
{
    TextStore store(widths, px(12));
    std::u16string expected;
    for (int i = 0; i < 300; ++i) {
        const std::string line = "line " + std::to_string(i) + " with some words\r\n";
        store.append(line);
        expected += u16(line);
    }
    expectConsistent(store, expected);

    store.insert(5000, u"INSERTED TEXT WITH\r\nA BREAK ");
    expected.insert(5000, u"INSERTED TEXT WITH\r\nA BREAK ");
    expectConsistent(store, expected);

    store.remove(100, 4000);   // across many lines
    expected.erase(100, 3900);
    expectConsistent(store, expected);

    store.remove(0, 7);
    expected.erase(0, 7);
    expectConsistent(store, expected);

    const Pos end = store.insert(store.size(), u"tail");
    expected += u"tail";
    EXPECT_EQ(end, store.size());
    expectConsistent(store, expected);

    store.remove(0, store.size());
    expectConsistent(store, u"");
    EXPECT_EQ(store.rowCount(), 1);
    EXPECT_EQ(store.lineCount(), 1);
}

TEST_F(TextStoreTest, PositionsInsideALineBreakOrASurrogatePairMoveToAStop)
{
    TextStore store(widths, px(100));
    store.insert(0, u"ab\r\ncd\U0001F600ef");   // the emoji is a surrogate pair at 6 and 7
    EXPECT_FALSE(store.isStop(3));
    EXPECT_FALSE(store.isStop(7));
    EXPECT_TRUE(store.isStop(4));
    EXPECT_EQ(store.stopAfter(2), 4);
    EXPECT_EQ(store.stopBefore(4), 2);
    EXPECT_EQ(store.stopAfter(6), 8);
    EXPECT_EQ(store.stopBefore(8), 6);

    EXPECT_EQ(store.insert(3, u"X"), 3);   // inside the line break: goes before it
    EXPECT_TRUE(store.text(0, store.size()) == u"abX\r\ncd\U0001F600ef");
    store.remove(8, 9);   // half of the pair takes the whole pair
    EXPECT_TRUE(store.text(0, store.size()) == u"abX\r\ncdef");
    store.remove(4, 5);   // half of the break takes the whole break
    EXPECT_TRUE(store.text(0, store.size()) == u"abXcdef");
    EXPECT_EQ(store.lineCount(), 1);
}

TEST_F(TextStoreTest, ReplaceWorksExactlyWhereItIsToldButNeverInsideALineBreak)
{
    TextStore store(widths, px(4));
    store.insert(0, u"A\xD83D\xDE00" u"B\r\nC");   // the pair at 1 and 2, the break at 4 and 5
    EXPECT_EQ(store.replace(2, 2, u"x"), 3);   // between the halves
    EXPECT_TRUE(store.text(0, store.size()) == u"A\xD83Dx\xDE00" u"B\r\nC");
    store.replace(2, 3, u"");   // the halves join again
    EXPECT_TRUE(store.text(0, store.size()) == u"A\xD83D\xDE00" u"B\r\nC");
    EXPECT_EQ(store.replace(2, 5, u"yz\n"), 6);   // from inside the pair to inside the break
    EXPECT_TRUE(store.text(0, store.size()) == u"A\xD83Dyz\r\nC") << "the break goes whole, the pair is cut";
    expectConsistent(store, u"A\xD83Dyz\r\nC");
}

TEST_F(TextStoreTest, AMillionCharacterLineWithoutBlanksIsCutIntoRows)
{
    TextStore store(widths, px(100));
    const std::string piece(10000, 'x');
    for (int i = 0; i < 100; ++i)
        store.append(piece);
    ASSERT_EQ(store.size(), 1000000);
    EXPECT_EQ(store.lineCount(), 1);
    EXPECT_EQ(store.rowCount(), 10000);
    EXPECT_EQ(store.rowStart(9999), 999900);
    EXPECT_EQ(store.rowOf(999999), 9999);
    EXPECT_EQ(store.rowEnd(4), 500);
    EXPECT_EQ(store.xIn(4, 450), px(50));
    EXPECT_EQ(store.stopAt(4, px(50)), 450);

    store.insert(0, u"W");   // every cut moves
    EXPECT_EQ(store.rowCount(), 10001);
    EXPECT_EQ(store.rowStart(1), 99);
    EXPECT_EQ(store.rowStart(10000), 1000000 - 1);
    store.remove(0, 1);
    EXPECT_EQ(store.rowCount(), 10000);
    EXPECT_EQ(store.rowStart(9999), 999900);
}

TEST_F(TextStoreTest, ANewWidthWrapsEverythingAgain)
{
    TextStore store(widths, px(100));
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "5A 5A 08 07 23 28 FF 6A 00 E1 FF 57 \r\n";
    store.append(text);
    for (int64_t width : {5, 13, 1, 200}) {
        store.setWrapWidth(px(width));
        expectConsistent(store, u16(text));
    }
}

TEST_F(TextStoreTest, StreamTextTakesAboutOneBytePerCharacter)
{
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"full frames", std::string(114, '5') + "\r\n"},
        {"the shortest frames", std::string(15, '5') + "\r\n"},
        {"noise, one line", std::string(100, 'A')},
    };
    for (const Case& c : cases) {
        TextStore store(widths, px(880));
        store.insert(0, u"中");   // a wide character typed first does not widen what follows
        for (int i = 0; i < 100000; ++i)
            store.append(c.line);
        EXPECT_LE(double(store.memoryBytes()), 1.2 * double(store.size())) << c.what;
    }
}

TEST_F(TextStoreTest, RandomEditsOfAnyTextKeepTextLinesAndRows)
{
    const std::u16string alphabet = u"ab W\t\r\n\x85\xe9\u4e2d\xd83d\xde00";
    std::mt19937 rng(7);
    auto randomText = [&](std::size_t maxLength) {
        std::u16string t(rng() % (maxLength + 1), u' ');
        for (auto& c : t)
            c = alphabet[rng() % alphabet.size()];
        return t;
    };
    auto normalise = [](const std::u16string& t) {
        std::u16string out;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == u'\r' || t[i] == u'\n') {
                out += u"\r\n";
                if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                    ++i;
            } else {
                out += t[i];
            }
        }
        return out;
    };
    TextStore store(widths, px(9));
    std::u16string expected;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const int op = static_cast<int>(rng() % 6);
        if (op == 0) {
            std::string bytes(rng() % 3000, ' ');
            for (auto& b : bytes)
                b = static_cast<char>(rng() % 256);
            store.append(bytes);
            expected += normalise(u16(bytes));
        } else if (op == 1 || op == 2) {
            Pos at = static_cast<Pos>(rng() % (expected.size() + 1));
            if (!store.isStop(at))
                --at;
            const std::u16string added = randomText(op == 1 ? 5 : 200);
            store.insert(at, added);
            expected.insert(at, normalise(added));
        } else if (op == 3) {
            Pos from = static_cast<Pos>(rng() % (expected.size() + 1));
            Pos to = std::min<Pos>(static_cast<Pos>(expected.size()), from + static_cast<Pos>(rng() % 400));
            store.remove(from, to);
            // The store widens a range that cuts a line break or a pair: read the stops back.
            if (from > 0 && from < static_cast<Pos>(expected.size())
                && ((expected[from - 1] == u'\r' && expected[from] == u'\n') || (isHigh(expected[from - 1]) && isLow(expected[from]))))
                --from;
            if (to > 0 && to < static_cast<Pos>(expected.size())
                && ((expected[to - 1] == u'\r' && expected[to] == u'\n') || (isHigh(expected[to - 1]) && isLow(expected[to]))))
                ++to;
            if (from < to)
                expected.erase(from, to - from);
        } else if (op == 4) {
            store.setWrapWidth(px(1 + rng() % 20));
        } else {
            // Exactly there, even between the halves of a pair; only a line break is kept whole.
            const auto insideBreak = [&](Pos p) {
                return p > 0 && p < static_cast<Pos>(expected.size()) && expected[p - 1] == u'\r' && expected[p] == u'\n';
            };
            Pos from = static_cast<Pos>(rng() % (expected.size() + 1));
            Pos to = std::min<Pos>(static_cast<Pos>(expected.size()), from + static_cast<Pos>(rng() % 50));
            const std::u16string added = randomText(20);
            store.replace(from, to, added);
            from -= insideBreak(from);
            to += insideBreak(to);
            expected.replace(from, to - from, normalise(added));
        }
        ASSERT_NO_FATAL_FAILURE(expectConsistent(store, expected));
    }
}

TEST_F(TextStoreTest, TakeAndPutMoveTextOutAndInAsItIsStored)
{
    // Stretches over many blocks, taken out and put back elsewhere: the blocks within a stretch
    // move (the store and the piece together hold what the store held), and the text, lines and
    // rows are as if the text had been set afresh. Both work exactly where they are told, even
    // between the halves of a pair, and at the start of a block that starts a line.
    std::mt19937 rng(5);
    TextStore store(widths, px(37));
    std::string line = "5A 5A 1F 22 03 E8 FF 38 00 12 FF F0 01 2C FE D4 00 00 00 01 80 00 7F FF 23 28 FF 6A 00 E1 6F \r\n";
    std::u16string expected;
    for (int i = 0; i < 1000; ++i) {
        store.append(line);
        expected += u16(line);
    }
    store.insert(50000, u"\u4e2d\xD83D\xDE00 wide");   // a block of two bytes a character
    expected.insert(50000, u"\u4e2d\xD83D\xDE00 wide");
    const auto insideBreak = [&](Pos p) {
        return p > 0 && p < static_cast<Pos>(expected.size()) && expected[p - 1] == u'\r' && expected[p] == u'\n';
    };
    for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE(step);
        Pos from = static_cast<Pos>(rng() % expected.size());
        Pos to = std::min<Pos>(static_cast<Pos>(expected.size()), from + static_cast<Pos>(rng() % 60000));
        from -= insideBreak(from);
        to += insideBreak(to);
        const std::size_t bytes = store.memoryBytes();
        TextPiece piece = store.take(from, to);
        EXPECT_TRUE(piece.text() == expected.substr(from, to - from));
        EXPECT_LE(double(store.memoryBytes() + piece.memoryBytes()), 1.01 * double(bytes) + 300000.0);
        expected.erase(from, to - from);
        ASSERT_TRUE(store.text(0, store.size()) == expected);
        ASSERT_EQ(rowsOf(store), referenceRows(expected, store.wrapWidth()));

        Pos at = static_cast<Pos>(rng() % (expected.size() + 1));
        at -= insideBreak(at);
        const std::u16string moved = piece.text();
        EXPECT_EQ(store.put(at, std::move(piece)), at + static_cast<Pos>(moved.size()));
        expected.insert(at, moved);
        ASSERT_NO_FATAL_FAILURE(expectConsistent(store, expected));
    }
    store.replace(1, 1, u"\xD83D");   // a lone half
    expected.insert(1, u"\xD83D");
    TextPiece half = store.take(2, 3);
    store.put(2, std::move(half));
    EXPECT_TRUE(store.text(0, 3) == expected.substr(0, 3)) << "between the halves, exactly";
    ASSERT_NO_FATAL_FAILURE(expectConsistent(store, expected));

    TextStore blocks(widths, px(37));
    blocks.append(std::string(32 * 1024 - 2, 'x') + "\r\n" + std::string(40, 'y'));   // a block ends with the line
    blocks.put(32 * 1024, TextPiece(u"zz"));
    ASSERT_NO_FATAL_FAILURE(expectConsistent(blocks, u16(std::string(32 * 1024 - 2, 'x') + "\r\nzz" + std::string(40, 'y'))));
}

TEST_F(TextStoreTest, AWordMovedAfterABlankAndCutComesBackWhenTheCutGoes)
{
    // A blank, then a word too long for the row after it: the word moves to a row of its own
    // and is cut where it no longer fits. Erasing what stands after the cut lets the whole
    // line fit one row again; typing it back pushes the word down two rows again.
    const std::u16string line = u" " + std::u16string(72, u'\u4f60') + u"a";   // 1 + 144 + 1 px
    TextStore store(widths, px(150));
    EditCaret caret(store);
    caret.type(line + std::u16string(5, u'\u4f60'));
    ASSERT_EQ(rowsOf(store), (std::vector<Pos>{0, 1, 76}));
    for (int i = 0; i < 5; ++i) {
        caret.eraseBack(false);
        ASSERT_NO_FATAL_FAILURE(expectConsistent(store, store.text(0, store.size()))) << "Backspace " << i + 1;
    }
    EXPECT_EQ(rowsOf(store), std::vector<Pos>{0});
    caret.undo();
    EXPECT_EQ(rowsOf(store), (std::vector<Pos>{0, 1, 76}));
    caret.redo();
    EXPECT_EQ(rowsOf(store), std::vector<Pos>{0});
    caret.type(u"\u4f60\u4f60\u4f60");
    EXPECT_EQ(rowsOf(store), (std::vector<Pos>{0, 1, 76}));

    // The same where the cut is at a pair and an edit between its halves (exact, as undo is)
    // parts them: the high half alone, narrower, fits behind the blank with the word.
    const CharWidths pairWidths([](char32_t c) { return px(c == U'\U0001F600' ? 4 : 1); });
    TextStore pair(pairWidths, px(10));
    pair.insert(0, u" aaaaaaaa\U0001F600");   // 1 + 8 + 4 px
    ASSERT_EQ(rowsOf(pair), (std::vector<Pos>{0, 1, 9}));
    pair.replace(10, 11, u"");
    EXPECT_EQ(rowsOf(pair), std::vector<Pos>{0}) << "a blank, eight letters and a lone half are 10 px";
}

// A user's script over the box's text, mixed with the stream's appends: typing, pastes, Enter,
// Backspace and Delete by character and by word, selections erased or typed over, undo and
// redo, moves and clicks. Words of narrow and wide characters between single blanks make the
// moves of words between rows that an edit must bring back or push on.
class EditScript {
public:
    EditScript(unsigned seed, TextStore& store, EditCaret& caret) : rng_(seed), store_(store), caret_(caret) {}

    void step()
    {
        const Pos size = store_.size();
        switch (rng_() % 18) {
        case 0:
        case 1: caret_.appendAtEnd(streamText()); break;
        case 2:
        case 3: caret_.type(words(1 + rng_() % 3)); break;
        case 4: caret_.type(words(1 + rng_() % 12), EditKind::Single); break;
        case 5: caret_.type(rng_() % 2 ? u"\r\n" : u"\r\n ", EditKind::Single); break;
        case 6:
        case 7:
            for (unsigned n = 1 + rng_() % 8; n > 0; --n)
                caret_.eraseBack(rng_() % 4 == 0);
            break;
        case 8:
            for (unsigned n = 1 + rng_() % 8; n > 0; --n)
                caret_.eraseForward(rng_() % 4 == 0);
            break;
        case 9:
            caret_.placeAt(static_cast<Pos>(rng_() % (size + 1)), false);
            caret_.placeAt(static_cast<Pos>(rng_() % (size + 1)), true);
            if (rng_() % 2)
                caret_.eraseSelection();
            else
                caret_.type(words(1));
            break;
        case 10:
        case 11:
            for (unsigned n = 1 + rng_() % 4; n > 0; --n)
                caret_.undo();
            break;
        case 12:
            for (unsigned n = 1 + rng_() % 4; n > 0; --n)
                caret_.redo();
            break;
        case 13: caret_.placeAt(static_cast<Pos>(rng_() % (size + 1)), false); break;
        case 14: caret_.move(CaretMove::TextEnd, false); break;
        case 15: caret_.placeAt(static_cast<int64_t>(rng_() % store_.rowCount()), px(rng_() % 40), false); break;
        default: {
            // An edit where a row was cut: what stands after the cut can let the rows before take
            // it, and what comes in there can push them on.
            const Pos cut = store_.rowStart(static_cast<int64_t>(rng_() % store_.rowCount()));
            caret_.placeAt(cut + rng_() % 2, false);
            switch (rng_() % 4) {
            case 0: caret_.eraseBack(false); break;
            case 1: caret_.eraseForward(false); break;
            case 2: caret_.type(words(1).substr(0, 1 + rng_() % 2)); break;
            default: break;
            }
            break;
        }
        }
        // Kept small enough to read afresh after every step.
        if (store_.size() > 1500) {
            caret_.placeAt(Pos(0), false);
            caret_.placeAt(Pos(750), true);
            caret_.eraseSelection();
        }
    }

private:
    // Words of narrow and wide characters, as long as a row or so, between blanks.
    std::u16string words(unsigned count)
    {
        static const std::u16string letters = u"aaW\u4f60\u4f60\xe9aaW\u4f60\u4f60\xe9\xD83D\xDE00";   // and a pair's halves
        const int64_t rowPixels = store_.wrapWidth() / CharWidths::kUnit;
        std::u16string text;
        for (unsigned w = 0; w < count; ++w) {
            for (auto n = 1 + rng_() % (rng_() % 2 ? 4 : rowPixels + 2); n > 0; --n)
                text += letters[rng_() % letters.size()];
            text += rng_() % 8 == 0 ? u"  " : u" ";
        }
        return text;
    }
    std::string streamText()
    {
        std::string text;
        for (unsigned n = rng_() % 30; n > 0; --n)
            text += rng_() % 10 == 0 ? "\r\n" : "5A ";
        return text;
    }

    std::mt19937 rng_;
    TextStore& store_;
    EditCaret& caret_;
};

// Wide characters far wider than a blank (in the box's font 你 is four blanks wide; here eight,
// in rows of one to four of them): a word moved after a blank and cut there comes back onto the
// blank's row when little of it goes. A pair is wider than each of its halves alone (each shown
// as the replacement character).
int32_t scriptPixels(char32_t c)
{
    return c == U'\u4f60' ? 8 : c == U'\U0001F600' ? 3 : testPixels(c);
}

TEST_F(TextStoreTest, RowsAreAFreshWrapAfterEveryEditAppendUndoAndRedo)
{
    const CharWidths scriptWidths([](char32_t c) { return px(scriptPixels(c)); });
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        TextStore store(scriptWidths, px(8 + seed % 23));
        EditCaret caret(store);
        EditScript script(seed, store, caret);
        for (int step = 0; step < 1500; ++step) {
            script.step();
            ASSERT_EQ(rowsOf(store), referenceRows(store.text(0, store.size()), store.wrapWidth(), scriptPixels)) << "step " << step;
        }
    }
}

} // namespace
