// The edit box's caret and selection: typing, line breaks, erasing, moves by character, word,
// row and page with and without Shift, the caret at a cut row's end, and the stream's append.
#include "platform/edit_caret.h"
#include "test_widths.h"

#include <gtest/gtest.h>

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

} // namespace
