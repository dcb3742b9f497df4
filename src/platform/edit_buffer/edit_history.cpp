/*
 * Keeps two stacks of steps, done_ for undo and undone_ for redo. Each step holds the text the
 * store lacks in its place: the removed text while done, the inserted text while undone. held_
 * sums their memory, so record() can drop the oldest steps past a step count or a byte limit.
 * Typing, back erasing and forward erasing join the last step when they continue it with the same
 * kind.
 */
#include "platform/edit_buffer/edit_history.h"

#include "platform/edit_buffer/text_store.h"

void EditHistory::record(TextEdit edit, EditKind kind)
{
    // A new edit discards everything that could have been redone.
    for (const TextEdit& step : undone_)
        held_ -= step.held.memoryBytes();
    undone_.clear();
    if (!joined(edit, kind)) {
        held_ += edit.held.memoryBytes();
        done_.push_back(std::move(edit));
    }
    lastKind_ = kind;
    // The newest step is kept even when it alone is over the byte limit, so one large deletion can
    // still be undone.
    while (done_.size() > kMaxSteps || (done_.size() > 1 && held_ > kMaxHeldBytes)) {
        held_ -= done_.front().held.memoryBytes();
        done_.pop_front();
    }
}

bool EditHistory::joined(TextEdit& edit, EditKind kind)
{
    if (done_.empty() || kind != lastKind_ || kind == EditKind::Single)
        return false;
    TextEdit& last = done_.back();
    const bool erasing = edit.insertedSize == 0 && last.insertedSize == 0;
    switch (kind) {
    case EditKind::Typing:
        // Typing joins only if it removes nothing and starts where the last insert ended. Example:
        // 'a' at 5 then 'b' at 6 make one step inserting 2 at 5.
        if (edit.removedSize != 0 || edit.at != last.at + last.insertedSize)
            return false;
        last.insertedSize += edit.insertedSize;
        break;
    case EditKind::ErasingBack:
        // Backspace joins when this removal ends where the last one began; its text goes in front,
        // and the step's start moves back.
        if (!erasing || edit.at + edit.removedSize != last.at)
            return false;
        held_ -= last.held.memoryBytes();
        last.held.prepend(std::move(edit.held));
        held_ += last.held.memoryBytes();
        last.at = edit.at;
        last.removedSize += edit.removedSize;
        break;
    case EditKind::ErasingForward:
        // Delete joins when it removes at the same place; its text goes after what the step holds.
        if (!erasing || edit.at != last.at)
            return false;
        held_ -= last.held.memoryBytes();
        last.held.append(std::move(edit.held));
        held_ += last.held.memoryBytes();
        last.removedSize += edit.removedSize;
        break;
    case EditKind::Single:
        return false;
    }
    last.caretAfter = edit.caretAfter;
    return true;
}

const TextEdit* EditHistory::undo(TextStore& store)
{
    return moveLast(done_, undone_, store, true);
}

const TextEdit* EditHistory::redo(TextStore& store)
{
    return moveLast(undone_, done_, store, false);
}

const TextEdit* EditHistory::moveLast(std::deque<TextEdit>& from, std::deque<TextEdit>& to, TextStore& store, bool undoing)
{
    if (from.empty())
        return nullptr;
    TextEdit& step = from.back();
    // Undoing takes out what the step inserted and puts back what it holds; redo does the reverse.
    // Either way, the text taken out becomes what the step holds.
    const int64_t inText = undoing ? step.insertedSize : step.removedSize;
    held_ -= step.held.memoryBytes();
    TextPiece out = store.take(step.at, step.at + inText);
    store.put(step.at, std::move(step.held));
    step.held = std::move(out);
    held_ += step.held.memoryBytes();
    to.push_back(std::move(step));
    from.pop_back();
    lastKind_ = EditKind::Single;   // what comes next starts a step of its own
    return &to.back();
}

void EditHistory::clear()
{
    done_.clear();
    undone_.clear();
    lastKind_ = EditKind::Single;
    held_ = 0;
}
