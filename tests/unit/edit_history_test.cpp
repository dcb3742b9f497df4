// The edit box's undo history: which edits make one step, undo and redo order, a new edit
// ending the redo, and the bound on what it holds.
#include "platform/edit_buffer/edit_history.h"

#include <gtest/gtest.h>

namespace {

TextEdit edit(int64_t at, std::u16string removed, std::u16string inserted)
{
    const auto after = at + static_cast<int64_t>(inserted.size());
    return {at, std::move(removed), std::move(inserted), at, at, after};
}

TEST(EditHistoryTest, EditsThatGoOnFromTheLastOfTheirKindMakeOneStep)
{
    struct Recorded {
        TextEdit edit;
        EditKind kind;
    };
    struct Case {
        const char* what;
        std::vector<Recorded> edits;
        std::size_t steps;
        TextEdit last;   // the last step as held
    };
    const Case cases[] = {
        {"typing on", {{edit(0, u"", u"a"), EditKind::Typing}, {edit(1, u"", u"b"), EditKind::Typing}}, 1,
         edit(0, u"", u"ab")},
        {"typing elsewhere", {{edit(0, u"", u"a"), EditKind::Typing}, {edit(5, u"", u"b"), EditKind::Typing}}, 2,
         edit(5, u"", u"b")},
        {"typing over a selection, then on", {{edit(2, u"xy", u"a"), EditKind::Typing}, {edit(3, u"", u"b"), EditKind::Typing}},
         1, edit(2, u"xy", u"ab")},
        {"typing over a selection after typing", {{edit(0, u"", u"a"), EditKind::Typing}, {edit(1, u"q", u"b"), EditKind::Typing}},
         2, edit(1, u"q", u"b")},
        {"Backspaces", {{edit(4, u"d", u""), EditKind::ErasingBack}, {edit(3, u"c", u""), EditKind::ErasingBack}}, 1,
         edit(3, u"cd", u"")},
        {"Deletes", {{edit(1, u"b", u""), EditKind::ErasingForward}, {edit(1, u"c", u""), EditKind::ErasingForward}}, 1,
         edit(1, u"bc", u"")},
        {"a Delete after a Backspace", {{edit(4, u"d", u""), EditKind::ErasingBack}, {edit(4, u"e", u""), EditKind::ErasingForward}},
         2, edit(4, u"e", u"")},
        {"pastes", {{edit(0, u"", u"a"), EditKind::Single}, {edit(1, u"", u"b"), EditKind::Single}}, 2, edit(1, u"", u"b")},
        {"typing after an Enter", {{edit(0, u"", u"\r\n"), EditKind::Single}, {edit(2, u"", u"b"), EditKind::Typing}}, 2,
         edit(2, u"", u"b")},
    };
    for (const Case& c : cases) {
        EditHistory history;
        for (const Recorded& r : c.edits)
            history.record(r.edit, r.kind);
        EXPECT_EQ(history.steps(), c.steps) << c.what;
        const TextEdit* last = history.undo();
        ASSERT_NE(last, nullptr) << c.what;
        EXPECT_EQ(last->at, c.last.at) << c.what;
        EXPECT_TRUE(last->removed == c.last.removed) << c.what;
        EXPECT_TRUE(last->inserted == c.last.inserted) << c.what;
        EXPECT_EQ(last->caretAfter, c.edits.back().edit.caretAfter) << c.what;
    }
}

TEST(EditHistoryTest, UndoAndRedoGoBackAndForthAndANewEditEndsTheRedo)
{
    EditHistory history;
    EXPECT_EQ(history.undo(), nullptr);
    history.record(edit(0, u"", u"one"), EditKind::Single);
    history.record(edit(3, u"", u"two"), EditKind::Single);
    EXPECT_TRUE(history.undo()->inserted == u"two");
    EXPECT_TRUE(history.undo()->inserted == u"one");
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.redo()->inserted == u"one");
    EXPECT_TRUE(history.canRedo());

    history.record(edit(3, u"", u"x"), EditKind::Typing);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.heldUnits(), 4u);

    // An undo seals the step below it: typing after it starts a step of its own.
    history.record(edit(4, u"", u"y"), EditKind::Typing);
    history.undo();
    history.redo();
    history.record(edit(5, u"", u"z"), EditKind::Typing);
    EXPECT_EQ(history.steps(), 3u);

    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.heldUnits(), 0u);
}

TEST(EditHistoryTest, HoldsAtMostItsBoundAndLetsTheOldestStepsGo)
{
    EditHistory history;
    for (std::size_t i = 0; i < EditHistory::kMaxSteps + 10; ++i)
        history.record(edit(static_cast<int64_t>(i), u"", u"a"), EditKind::Single);
    EXPECT_EQ(history.steps(), EditHistory::kMaxSteps);
    EXPECT_EQ(history.heldUnits(), EditHistory::kMaxSteps);
    std::size_t undone = 0;
    int64_t oldest = -1;
    while (const TextEdit* step = history.undo()) {
        ++undone;
        oldest = step->at;
    }
    EXPECT_EQ(undone, EditHistory::kMaxSteps);
    EXPECT_EQ(oldest, 10) << "the first ten steps were let go";

    const std::u16string big(EditHistory::kMaxHeldUnits / 2 + 1, u'5');
    history.clear();
    history.record(edit(0, u"", u"small"), EditKind::Single);
    history.record(edit(0, big, u""), EditKind::Single);
    history.record(edit(0, u"", big), EditKind::Single);
    EXPECT_LE(history.heldUnits(), EditHistory::kMaxHeldUnits);
    EXPECT_EQ(history.steps(), 1u) << "the two large steps do not fit together";

    history.record(edit(0, std::u16string(EditHistory::kMaxHeldUnits + 1, u'5'), u""), EditKind::Single);
    EXPECT_FALSE(history.canUndo()) << "an edit larger than the bound ends the history";
    EXPECT_EQ(history.heldUnits(), 0u);
}

} // namespace
