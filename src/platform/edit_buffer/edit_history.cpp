#include "platform/edit_buffer/edit_history.h"

void EditHistory::record(TextEdit edit, EditKind kind)
{
    for (const TextEdit& step : undone_)
        held_ -= unitsOf(step);
    undone_.clear();
    if (!joined(edit, kind)) {
        held_ += unitsOf(edit);
        done_.push_back(std::move(edit));
    }
    lastKind_ = kind;
    while (!done_.empty() && (done_.size() > kMaxSteps || !canHold(held_))) {
        held_ -= unitsOf(done_.front());
        done_.pop_front();
    }
}

bool EditHistory::joined(const TextEdit& edit, EditKind kind)
{
    if (done_.empty() || kind != lastKind_ || kind == EditKind::Single)
        return false;
    TextEdit& last = done_.back();
    const auto lastEnd = last.at + static_cast<int64_t>(last.inserted.size());
    switch (kind) {
    case EditKind::Typing:
        if (!edit.removed.empty() || edit.at != lastEnd)
            return false;
        last.inserted += edit.inserted;
        break;
    case EditKind::ErasingBack:
        if (!edit.inserted.empty() || !last.inserted.empty()
            || edit.at + static_cast<int64_t>(edit.removed.size()) != last.at)
            return false;
        last.removed.insert(0, edit.removed);
        last.at = edit.at;
        break;
    case EditKind::ErasingForward:
        if (!edit.inserted.empty() || !last.inserted.empty() || edit.at != last.at)
            return false;
        last.removed += edit.removed;
        break;
    case EditKind::Single:
        return false;
    }
    last.caretAfter = edit.caretAfter;
    held_ += unitsOf(edit);
    return true;
}

const TextEdit* EditHistory::undo()
{
    return moveLast(done_, undone_);
}

const TextEdit* EditHistory::redo()
{
    return moveLast(undone_, done_);
}

const TextEdit* EditHistory::moveLast(std::deque<TextEdit>& from, std::deque<TextEdit>& to)
{
    if (from.empty())
        return nullptr;
    to.push_back(std::move(from.back()));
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
