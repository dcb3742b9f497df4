// The edit box's caret and selection: typing, line breaks, erasing, moves by character, word,
// row and page with and without Shift, the caret at a cut row's end, the stream's append, edits
// that join two lone surrogate halves, and undo and redo among the stream's appends.
#include "platform/edit_buffer/edit_caret.h"
#include "test_widths.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using Pos = TextStore::Pos;

class EditCaretTest : public ::testing::Test {
protected:
    CharWidths widths = testWidths();
    TextStore store{widths, px(10)};
    EditCaret caret{store};

    std::u16string text() const { return store.text(0, store.size()); }
};

TEST_F(EditCaretTest, TypingEnterAndErasing)
{
    caret.type(u"abc");
    caret.type(u"\r\n");   // Enter
    caret.type(u"de");
    EXPECT_TRUE(text() == u"abc\r\nde");
    EXPECT_EQ(caret.position(), 7);

    caret.move(CaretMove::RowStart, false);
    EXPECT_EQ(caret.position(), 5);
    EXPECT_EQ(caret.eraseBack(false), 3);   // Backspace at a line's start takes the whole break
    EXPECT_TRUE(text() == u"abcde");
    EXPECT_EQ(caret.position(), 3);
    caret.eraseForward(false);   // Delete
    EXPECT_TRUE(text() == u"abce");

    caret.type(u"\U0001F600");
    EXPECT_EQ(caret.position(), 5);
    caret.eraseBack(false);   // a surrogate pair goes whole
    EXPECT_TRUE(text() == u"abce");

    caret.move(CaretMove::TextStart, false);
    EXPECT_EQ(caret.eraseBack(false), 0);   // nothing before the start
    caret.move(CaretMove::TextEnd, false);
    caret.eraseForward(false);   // nothing after the end
    EXPECT_TRUE(text() == u"abce");
}

TEST_F(EditCaretTest, ShiftMovesSelectAndTypingReplacesTheSelection)
{
    caret.type(u"one two\r\nthree");
    caret.move(CaretMove::TextStart, false);
    caret.move(CaretMove::WordForward, true);
    EXPECT_TRUE(caret.selectedText() == u"one ");
    caret.move(CaretMove::CharForward, true);
    EXPECT_TRUE(caret.selectedText() == u"one t");
    caret.type(u"1 ");
    EXPECT_TRUE(text() == u"1 wo\r\nthree");
    EXPECT_FALSE(caret.hasSelection());

    caret.move(CaretMove::TextEnd, false);
    caret.move(CaretMove::RowUp, true);
    EXPECT_TRUE(caret.selectedText() == u"\r\nthree");   // x of "three" lies past the end of "1 wo"
    caret.move(CaretMove::CharBack, false);   // a move without Shift ends the selection at its start
    EXPECT_EQ(caret.position(), 4);
    EXPECT_FALSE(caret.hasSelection());

    caret.selectAll();
    EXPECT_TRUE(caret.selectedText() == text());
    EXPECT_EQ(caret.eraseBack(false), 0);
    EXPECT_TRUE(text().empty());
}

TEST_F(EditCaretTest, UpAndDownKeepTheColumnAcrossShortRows)
{
    caret.type(u"abcdefgh\r\nab\r\nabcdefgh");
    caret.placeAt(6, false);   // x 6 in the first row
    caret.move(CaretMove::RowDown, false);
    EXPECT_EQ(caret.position(), 12);   // the end of the short row
    caret.move(CaretMove::RowDown, false);
    EXPECT_EQ(caret.position(), 20);   // back at x 6
    caret.move(CaretMove::PageUp, false, 5);
    EXPECT_EQ(caret.position(), 6);
    caret.move(CaretMove::RowUp, false);
    EXPECT_EQ(caret.position(), 6);   // the first row has none above
}

TEST_F(EditCaretTest, TheEndOfACutRowShowsOnThatRow)
{
    caret.type(u"abcdefghijklmno");   // rows "abcdefghij" and "klmno" at width 10
    ASSERT_EQ(store.rowCount(), 2);
    caret.move(CaretMove::TextStart, false);
    caret.move(CaretMove::RowEnd, false);
    EXPECT_EQ(caret.position(), 10);
    EXPECT_EQ(caret.row(), 0);   // shown after "j", not before "k"
    caret.move(CaretMove::RowStart, false);
    EXPECT_EQ(caret.position(), 0);
    caret.placeAt(int64_t(0), px(50), false);   // a click beyond the row's end
    EXPECT_EQ(caret.position(), 10);
    EXPECT_EQ(caret.row(), 0);
    caret.placeAt(Pos(10), false);
    EXPECT_EQ(caret.row(), 1);
    caret.placeAt(int64_t(1), px(2) + 10, false);   // nearest stop: after "l"
    EXPECT_EQ(caret.position(), 12);
}

TEST_F(EditCaretTest, WordsAndDoubleClicks)
{
    caret.type(u"ab  cd\r\nef");
    caret.move(CaretMove::TextStart, false);
    caret.move(CaretMove::WordForward, false);
    EXPECT_EQ(caret.position(), 4);
    caret.move(CaretMove::WordForward, false);
    EXPECT_EQ(caret.position(), 6);   // the line's end
    caret.move(CaretMove::WordForward, false);
    EXPECT_EQ(caret.position(), 8);   // over the break
    caret.move(CaretMove::WordBack, false);
    EXPECT_EQ(caret.position(), 6);
    caret.move(CaretMove::WordBack, false);
    EXPECT_EQ(caret.position(), 4);
    EXPECT_EQ(caret.eraseBack(true), 0);   // Ctrl+Backspace: the word and its blanks
    EXPECT_TRUE(text() == u"cd\r\nef");

    caret.selectWordAt(1);
    EXPECT_TRUE(caret.selectedText() == u"cd");
    caret.selectWordAt(2);   // at the line's end: the word before it
    EXPECT_TRUE(caret.selectedText() == u"cd");
    caret.selectWordAt(store.size());
    EXPECT_TRUE(caret.selectedText() == u"ef");
}

TEST_F(EditCaretTest, TripleClicksSelectWholeLinesWithTheirBreaks)
{
    caret.type(u"ab\r\ncd\r\nef");   // lines start at 0, 4 and 8; the text ends at 10
    struct Case {
        Pos from, to;     // the triple click, and where its drag is
        Pos anchor, at;   // the selection: from the anchor to the caret
    };
    const Case cases[] = {
        {5, 5, 4, 8},     // the line and its break
        {9, 9, 8, 10},    // the last line: to the end
        {0, 0, 0, 4},
        {5, 4, 4, 8},     // within the clicked line, its start
        {5, 8, 4, 8},     // and the next one's start
        {5, 9, 4, 10},    // down: from the clicked line's start to the end of the line below
        {5, 1, 8, 0},     // up: from the clicked line's end to the start of the line above
        {9, 2, 10, 0},
        {5, 99, 4, 10},   // past the text: kept to it
    };
    for (const Case& c : cases) {
        caret.selectLines(c.from, c.to);
        EXPECT_EQ(caret.anchor(), c.anchor) << c.from << " " << c.to;
        EXPECT_EQ(caret.position(), c.at) << c.from << " " << c.to;
    }
}

TEST_F(EditCaretTest, TheStreamsAppendTakesTheCaretToTheEnd)
{
    caret.type(u"typed");
    caret.move(CaretMove::TextStart, false);
    caret.move(CaretMove::WordForward, true);
    EXPECT_EQ(caret.appendAtEnd("5A 5A \r\n"), 5);
    EXPECT_TRUE(text() == u"typed5A 5A \r\n");
    EXPECT_EQ(caret.position(), store.size());
    EXPECT_FALSE(caret.hasSelection());
    EXPECT_EQ(caret.row(), store.rowCount() - 1);
}

TEST_F(EditCaretTest, AnEditThatJoinsTwoLoneHalvesLeavesTheCaretAfterThePairAndUndoPartsThemAgain)
{
    struct Case {
        const char* what;
        std::u16string text;
        Pos caret;
        std::function<void(EditCaret&)> edit;
        std::u16string after;
    };
    const Case cases[] = {
        {"Backspace", u"A\xD83Dx\xDE00" u"B", 3, [](EditCaret& c) { c.eraseBack(false); }, u"A\xD83D\xDE00" u"B"},
        {"Delete", u"A\xD83Dx\xDE00" u"B", 2, [](EditCaret& c) { c.eraseForward(false); }, u"A\xD83D\xDE00" u"B"},
        {"Ctrl+Delete", u"A\xD83Dx \xDE00" u"B", 2, [](EditCaret& c) { c.eraseForward(true); }, u"A\xD83D\xDE00" u"B"},
        {"a paste ending in a high half", u"A\xDE00" u"B", 1, [](EditCaret& c) { c.type(u"pq\xD83D", EditKind::Single); },
         u"Apq\xD83D\xDE00" u"B"},
    };
    for (const Case& c : cases) {
        TextStore s(widths, px(10));
        EditCaret e(s);
        s.insert(0, c.text);
        e.placeAt(c.caret, false);
        c.edit(e);
        EXPECT_TRUE(s.text(0, s.size()) == c.after) << c.what;
        EXPECT_TRUE(s.isStop(e.position())) << c.what << ": the caret at " << e.position();
        e.move(CaretMove::CharForward, true);
        EXPECT_TRUE(s.isStop(e.position())) << c.what;
        EXPECT_GE(e.undo(), 0) << c.what;
        EXPECT_TRUE(s.text(0, s.size()) == c.text) << c.what << ": undo puts back exactly what was";
        EXPECT_EQ(e.position(), c.caret) << c.what;
    }
}

TEST_F(EditCaretTest, UndoAndRedoPutBackTextCaretAndSelection)
{
    caret.type(u"one two");
    caret.type(u"\r\n", EditKind::Single);   // Enter
    caret.type(u"three");
    caret.eraseBack(false);
    caret.eraseBack(false);
    EXPECT_TRUE(text() == u"one two\r\nthr");
    caret.move(CaretMove::TextStart, false);
    caret.move(CaretMove::WordForward, true);
    caret.type(u"1 ");   // over the selection "one "
    EXPECT_TRUE(text() == u"1 two\r\nthr");

    struct Step {
        const char16_t* text;
        Pos selectionStart, selectionEnd;
    };
    const Step undone[] = {
        {u"one two\r\nthr", 0, 4},        // the selection that was typed over, selected again
        {u"one two\r\nthree", 14, 14},    // both Backspaces
        {u"one two\r\n", 9, 9},           // the typing after the Enter
        {u"one two", 7, 7},                // the Enter
        {u"", 0, 0},
    };
    for (const Step& step : undone) {
        EXPECT_GE(caret.undo(), 0);
        EXPECT_TRUE(text() == step.text);
        EXPECT_EQ(caret.selectionStart(), step.selectionStart);
        EXPECT_EQ(caret.selectionEnd(), step.selectionEnd);
    }
    EXPECT_EQ(caret.undo(), -1);
    EXPECT_FALSE(caret.canUndo());

    for (int i = 0; i < 5; ++i)
        caret.redo();
    EXPECT_TRUE(text() == u"1 two\r\nthr");
    EXPECT_EQ(caret.position(), 2);
    EXPECT_EQ(caret.redo(), -1);

    caret.reset();   // the text was set as a whole
    EXPECT_FALSE(caret.canUndo());
}

TEST_F(EditCaretTest, UndoingEverythingAmongTheStreamsAppendsLeavesTheTextAndAllItsAppends)
{
    // Appends are not undone and add only at the end: whatever the user did and took back, in
    // any order, taking back everything leaves the first text and then every append in order.
    std::mt19937 rng(11);
    const std::u16string alphabet = u"ab \r\n\xe9\u4e2d\xd83d\xde00";
    auto randomText = [&] {
        std::u16string t(1 + rng() % 6, u' ');
        for (auto& c : t)
            c = alphabet[rng() % alphabet.size()];
        return t;
    };
    const std::u16string first = u"5A 5A 1F\r\n08 07 23\r\n";
    store.insert(0, first);
    std::u16string expected = first;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        for (int step = 0; step < 40; ++step) {
            switch (rng() % 9) {
            case 0: {
                std::string bytes = "5A 5A ";
                bytes += static_cast<char>(0x20 + rng() % 0xE0);
                bytes += rng() % 2 ? "\r\n" : " ";
                caret.appendAtEnd(bytes);
                for (const unsigned char b : bytes)
                    expected += static_cast<char16_t>(b);
                break;
            }
            case 1: caret.type(randomText()); break;
            case 2: caret.type(randomText(), EditKind::Single); break;
            case 3: caret.eraseBack(rng() % 2); break;
            case 4: caret.eraseForward(rng() % 2); break;
            case 5: caret.undo(); break;
            case 6: caret.redo(); break;
            case 7: caret.placeAt(static_cast<Pos>(rng() % (store.size() + 1)), rng() % 2); break;
            default: caret.move(CaretMove::WordForward, rng() % 2); break;
            }
            ASSERT_TRUE(store.isStop(caret.position()));
            ASSERT_TRUE(store.isStop(caret.selectionStart()));
        }
        while (caret.redo() >= 0) {
        }
        const std::u16string now = text();
        while (caret.undo() >= 0) {
        }
        ASSERT_TRUE(text() == expected);
        while (caret.redo() >= 0) {
        }
        ASSERT_TRUE(text() == now) << "redo makes it all again";
    }
}

} // namespace
