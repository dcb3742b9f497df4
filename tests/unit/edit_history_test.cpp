// The edit box's undo history: which edits make one step (a word erased is a step of its own),
// undo and redo order, a new edit ending the redo, the bound on what it holds, and edits of any
// size undone, their text moved between the store and the history rather than copied.
#include "platform/edit_buffer/edit_caret.h"
#include "platform/edit_buffer/edit_history.h"
#include "test_widths.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Pos = TextStore::Pos;

// Makes the edit in the store, as the caret does, and gives the step to record: what it took
// out moved into the step.
TextEdit made(TextStore& store, Pos at, Pos removing, std::u16string_view inserted)
{
    TextEdit edit{at, removing, 0, store.take(at, at + removing), at, at, 0};
    edit.insertedSize = store.replace(at, at, inserted) - at;
    edit.caretAfter = at + edit.insertedSize;
    return edit;
}

class EditHistoryTest : public ::testing::Test {
protected:
    CharWidths widths = testWidths();
    TextStore store{widths, px(1000)};
    EditHistory history;

    std::u16string text() const { return store.text(0, store.size()); }
    void record(Pos at, Pos removing, std::u16string_view inserted, EditKind kind)
    {
        history.record(made(store, at, removing, inserted), kind);
    }
};

TEST_F(EditHistoryTest, EditsThatGoOnFromTheLastOfTheirKindMakeOneStep)
{
    struct Edit {
        Pos at;
        Pos removing;
        const char16_t* inserted;
        EditKind kind;
    };
    struct Case {
        const char* what;
        const char16_t* text;
        std::vector<Edit> edits;
        std::size_t steps;
        const char16_t* afterOneUndo;
    };
    const Case cases[] = {
        {"typing on", u"", {{0, 0, u"a", EditKind::Typing}, {1, 0, u"b", EditKind::Typing}}, 1, u""},
        {"typing elsewhere", u"xxxxx", {{0, 0, u"a", EditKind::Typing}, {5, 0, u"b", EditKind::Typing}}, 2, u"axxxxx"},
        {"typing over a selection, then on", u"xyz", {{0, 2, u"a", EditKind::Typing}, {1, 0, u"b", EditKind::Typing}}, 1,
         u"xyz"},
        {"typing over a selection after typing", u"q", {{0, 0, u"a", EditKind::Typing}, {1, 1, u"b", EditKind::Typing}}, 2,
         u"aq"},
        {"Backspaces", u"abcd", {{3, 1, u"", EditKind::ErasingBack}, {2, 1, u"", EditKind::ErasingBack}}, 1, u"abcd"},
        {"Deletes", u"abcd", {{1, 1, u"", EditKind::ErasingForward}, {1, 1, u"", EditKind::ErasingForward}}, 1, u"abcd"},
        {"a Delete after a Backspace", u"abcde", {{3, 1, u"", EditKind::ErasingBack}, {3, 1, u"", EditKind::ErasingForward}},
         2, u"abce"},
        {"pastes", u"", {{0, 0, u"a", EditKind::Single}, {1, 0, u"b", EditKind::Single}}, 2, u"a"},
        {"typing after an Enter", u"", {{0, 0, u"\r\n", EditKind::Single}, {2, 0, u"b", EditKind::Typing}}, 2, u"\r\n"},
    };
    for (const Case& c : cases) {
        store.clear();
        store.insert(0, c.text);
        history.clear();
        for (const Edit& e : c.edits)
            record(e.at, e.removing, e.inserted, e.kind);
        EXPECT_EQ(history.steps(), c.steps) << c.what;
        const Pos caretAfter = c.edits.back().at + static_cast<Pos>(std::u16string_view(c.edits.back().inserted).size());
        const TextEdit* last = history.undo(store);
        ASSERT_NE(last, nullptr) << c.what;
        EXPECT_TRUE(text() == c.afterOneUndo) << c.what;
        EXPECT_EQ(last->caretAfter, caretAfter) << c.what;
    }
}

TEST_F(EditHistoryTest, AWordErasedIsAStepOfItsOwnAndCharactersErasedOneAfterTheOtherOneStep)
{
    // As in a text box: each Ctrl+Backspace (Ctrl+Delete) is undone by itself, a run of
    // Backspaces (Deletes) at once, and neither joins the other.
    struct Case {
        const char* what;
        Pos caret;
        std::function<void(EditCaret&)> keys;
        std::vector<const char16_t*> undone;   // the text after each undo
    };
    const Case cases[] = {
        {"Ctrl+Backspace twice", 18, [](EditCaret& c) { c.eraseBack(true); c.eraseBack(true); },
         {u"one two three ", u"one two three four"}},
        {"Ctrl+Delete twice", 0, [](EditCaret& c) { c.eraseForward(true); c.eraseForward(true); },
         {u"two three four", u"one two three four"}},
        {"Backspaces, then Ctrl+Backspace", 18,
         [](EditCaret& c) { c.eraseBack(false); c.eraseBack(false); c.eraseBack(true); },
         {u"one two three fo", u"one two three four"}},
        {"Ctrl+Delete, then Deletes", 0,
         [](EditCaret& c) { c.eraseForward(true); c.eraseForward(false); c.eraseForward(false); },
         {u"two three four", u"one two three four"}},
    };
    for (const Case& c : cases) {
        store.clear();
        store.insert(0, u"one two three four");
        EditCaret caret(store);
        caret.placeAt(c.caret, false);
        c.keys(caret);
        for (const char16_t* undone : c.undone) {
            EXPECT_GE(caret.undo(), 0) << c.what;
            EXPECT_TRUE(text() == undone) << c.what << ": after an undo, expected " << std::u16string(undone).size()
                                          << " characters, got " << text().size();
        }
        EXPECT_FALSE(caret.canUndo()) << c.what;
    }
}

TEST_F(EditHistoryTest, UndoAndRedoGoBackAndForthAndANewEditEndsTheRedo)
{
    EXPECT_EQ(history.undo(store), nullptr);
    record(0, 0, u"one", EditKind::Single);
    record(3, 0, u"two", EditKind::Single);
    EXPECT_EQ(history.undo(store)->insertedSize, 3);
    EXPECT_TRUE(text() == u"one");
    history.undo(store);
    EXPECT_TRUE(text().empty());
    EXPECT_FALSE(history.canUndo());
    history.redo(store);
    EXPECT_TRUE(text() == u"one");
    EXPECT_TRUE(history.canRedo());

    record(3, 0, u"x", EditKind::Typing);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.redo(store), nullptr);
    EXPECT_TRUE(text() == u"onex");

    // An undo seals the step below it: typing after it starts a step of its own.
    record(4, 0, u"y", EditKind::Typing);
    history.undo(store);
    history.redo(store);
    record(5, 0, u"z", EditKind::Typing);
    EXPECT_EQ(history.steps(), 3u);
    while (history.undo(store) != nullptr) {
    }
    EXPECT_TRUE(text().empty());
    while (history.redo(store) != nullptr) {
    }
    EXPECT_TRUE(text() == u"onexyz");

    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.heldBytes(), 0u);
}

TEST_F(EditHistoryTest, HoldsAtMostItsBoundInStepsAndMemoryButAlwaysTheNewestStep)
{
    for (std::size_t i = 0; i < EditHistory::kMaxSteps + 10; ++i)
        record(static_cast<Pos>(i), 0, u"a", EditKind::Single);
    EXPECT_EQ(history.steps(), EditHistory::kMaxSteps);
    std::size_t undone = 0;
    int64_t oldest = -1;
    while (const TextEdit* step = history.undo(store)) {
        ++undone;
        oldest = step->at;
    }
    EXPECT_EQ(undone, EditHistory::kMaxSteps);
    EXPECT_EQ(oldest, 10) << "the first ten steps were let go";

    // Steps that hold half the bound each: two of them do not fit together.
    history.clear();
    store.clear();
    const std::string half(EditHistory::kMaxHeldBytes / 2 + 1, '5');
    record(0, 0, u"small", EditKind::Single);
    for (int i = 0; i < 2; ++i) {
        store.append(half);
        record(5, static_cast<Pos>(half.size()), u"", EditKind::Single);
    }
    EXPECT_EQ(history.steps(), 1u);
    EXPECT_LE(history.heldBytes(), EditHistory::kMaxHeldBytes);

    // One step larger than the whole bound stays: it can be undone.
    const std::string larger(EditHistory::kMaxHeldBytes + 1, '5');
    store.append(larger);
    record(5, static_cast<Pos>(larger.size()), u"", EditKind::Single);
    EXPECT_EQ(history.steps(), 1u);
    ASSERT_TRUE(history.canUndo());
    history.undo(store);
    EXPECT_EQ(store.size(), 5 + static_cast<Pos>(larger.size()));
}

TEST_F(EditHistoryTest, WhatAnEditTakesOutMovesIntoTheHistoryAndBackAsTheStoreHeldIt)
{
    // Hours of stream, taken out by one edit: the store and the history together hold about what
    // the store held before (a copy would hold it twice, and as UTF-16 twice again).
    const std::string line = "5A 5A 1F 22 03 E8 FF 38 00 12 FF F0 01 2C FE D4 00 00 00 01 80 00 7F FF 23 28 FF 6A 00 E1 6F FF FF FE 00 00 1B 7C \r\n";
    for (int i = 0; i < 20000; ++i)
        store.append(line);
    const std::u16string before = text();
    const int64_t rows = store.rowCount();
    const std::size_t bytesBefore = store.memoryBytes();
    record(100, store.size() - 200, u"x", EditKind::Single);
    EXPECT_EQ(store.size(), 201);
    EXPECT_LE(double(store.memoryBytes() + history.heldBytes()), 1.01 * double(bytesBefore));
    history.undo(store);
    EXPECT_TRUE(text() == before);
    EXPECT_EQ(store.rowCount(), rows);
    EXPECT_LE(double(store.memoryBytes() + history.heldBytes()), 1.01 * double(bytesBefore));
}

TEST(EditCaretHistoryTest, AnyEditCanBeUndoneWhateverItsSize)
{
    // More than 16 Mi code units (about 24 minutes of frames), all of it taken by one edit:
    // select all, then a key, Delete, Ctrl+X.
    const CharWidths widths = testWidths();
    TextStore store(widths, px(880));
    EditCaret caret(store);
    caret.type(u"typed first");
    const std::string piece(1 << 20, '5');
    for (int i = 0; i < 17; ++i)
        caret.appendAtEnd(piece);
    const Pos size = store.size();
    ASSERT_GT(size, Pos(1) << 24);
    const std::u16string before = store.text(0, size);
    const std::function<void(EditCaret&)> edits[] = {
        [](EditCaret& c) { c.type(u"a"); },   // a key over the selection
        [](EditCaret& c) { c.eraseForward(false); },   // Delete
        [](EditCaret& c) { c.eraseSelection(); },   // Ctrl+X, after the copy
    };
    for (const auto& edit : edits) {
        caret.selectAll();
        edit(caret);
        ASSERT_LE(store.size(), 1);
        ASSERT_GE(caret.undo(), 0);
        EXPECT_EQ(store.size(), size);
        EXPECT_TRUE(store.text(0, size) == before);
        EXPECT_EQ(caret.selectionStart(), 0);
        EXPECT_EQ(caret.selectionEnd(), size) << "the selection is back";
    }
    EXPECT_GE(caret.undo(), 0);
    EXPECT_EQ(store.size(), size - 11) << "and the typing before it";
}

} // namespace
