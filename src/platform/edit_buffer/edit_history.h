#pragma once
// The undo history of a multi-line edit box: the user's own edits, each as the text it took out
// and put in at a position, with the caret and selection before and after it. Typing that goes
// on where the last typing ended makes one step, and so do Backspaces (or Deletes) one after the
// other, as in a text box. The stream's appends are not the user's edits and are not recorded:
// they only add text after everything recorded, so the steps' positions stay right.
//
// Bounded by what it holds, not by the text it works on: at most kMaxSteps steps and
// kMaxHeldUnits UTF-16 code units of text in them. The oldest steps go first; an edit larger
// than the whole bound ends the history (it cannot be undone).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

struct TextEdit {
    int64_t at = 0;
    std::u16string removed;
    std::u16string inserted;
    int64_t anchorBefore = 0;
    int64_t caretBefore = 0;
    int64_t caretAfter = 0;
};

// Which edits of the same kind, one after the other, make one step.
enum class EditKind { Typing, ErasingBack, ErasingForward, Single };

class EditHistory {
public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxHeldUnits = std::size_t(16) << 20;

    // Whether an edit of that many code units (taken out and put in) fits the bound at all.
    static bool canHold(std::size_t units) { return units <= kMaxHeldUnits; }
    // A new edit: the steps undone so far can no longer be redone.
    void record(TextEdit edit, EditKind kind);
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // The step to take back, which becomes redoable; null when there is none.
    const TextEdit* undo();
    // The step to make again, which becomes undoable; null when there is none.
    const TextEdit* redo();
    void clear();
    std::size_t steps() const { return done_.size() + undone_.size(); }
    std::size_t heldUnits() const { return held_; }

private:
    // Joins the edit to the last step when it goes on from it.
    bool joined(const TextEdit& edit, EditKind kind);
    // The last step of one stack onto the other.
    const TextEdit* moveLast(std::deque<TextEdit>& from, std::deque<TextEdit>& to);
    static std::size_t unitsOf(const TextEdit& edit) { return edit.removed.size() + edit.inserted.size(); }

    std::deque<TextEdit> done_;
    std::deque<TextEdit> undone_;
    EditKind lastKind_ = EditKind::Single;   // what the last step may be joined by
    std::size_t held_ = 0;
};
