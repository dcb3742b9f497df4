#pragma once
// The undo history of a multi-line edit box: the user's own edits, each as the text it took out
// and the length it put in at a position, with the caret and selection before and after it.
// Typing that goes on where the last typing ended makes one step, and so do Backspaces (or
// Deletes) one after the other, as in a text box. The stream's appends are not the user's edits
// and are not recorded: they only add text after everything recorded, so the steps' positions
// stay right.
//
// A step holds whichever side of its edit is not in the text: what the edit took out while it
// stands, what it put in while it is undone. Undo and redo move that text between the store and
// the step as the store keeps it (TextPiece), never copying it as a whole, so a step of any size
// costs about what its text cost in the box, and any single edit can be undone.
//
// Bounded by steps and by memory: at most kMaxSteps steps and kMaxHeldBytes of text held; the
// oldest steps go first, but the newest always stays, whatever its size.
#include "platform/edit_buffer/text_piece.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class TextStore;

struct TextEdit {
    int64_t at = 0;
    int64_t removedSize = 0;    // code units the edit took out
    int64_t insertedSize = 0;   // code units it put in
    TextPiece held;             // the side not in the text (above)
    int64_t anchorBefore = 0;
    int64_t caretBefore = 0;
    int64_t caretAfter = 0;
};

// Which edits of the same kind, one after the other, make one step.
enum class EditKind { Typing, ErasingBack, ErasingForward, Single };

class EditHistory {
public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxHeldBytes = std::size_t(32) << 20;

    // A new edit, already made in the text: the steps undone so far can no longer be redone.
    void record(TextEdit edit, EditKind kind);
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // Takes the last step back in the text, and it becomes redoable; null when there is none.
    const TextEdit* undo(TextStore& store);
    // Makes the last step taken back again in the text, and it becomes undoable; null when there
    // is none.
    const TextEdit* redo(TextStore& store);
    void clear();
    std::size_t steps() const { return done_.size() + undone_.size(); }
    // Bytes of the text the steps hold.
    std::size_t heldBytes() const { return held_; }

private:
    // Joins the edit to the last step when it goes on from it.
    bool joined(TextEdit& edit, EditKind kind);
    // The last step of one stack onto the other, its text exchanged with the store's: what the
    // text holds of it (what it put in, when undoing; what it took out, when redoing) moves into
    // the step, and what the step held moves back into the text.
    const TextEdit* moveLast(std::deque<TextEdit>& from, std::deque<TextEdit>& to, TextStore& store, bool undoing);

    std::deque<TextEdit> done_;
    std::deque<TextEdit> undone_;
    EditKind lastKind_ = EditKind::Single;   // what the last step may be joined by
    std::size_t held_ = 0;
};
