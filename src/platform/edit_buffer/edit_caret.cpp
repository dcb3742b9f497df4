/*
 * Moves the caret and anchor over the TextStore and turns keys into edits. Most caret moves land
 * on store stops (stopBefore, stopAfter, stopAt, isStop) and end in set(), which clears the
 * vertical goal x and sets the end-of-row flag only when asked. Every user edit goes through
 * replace(). It takes the removed text out of the store, inserts the new text and records both,
 * with the caret before and after, in the EditHistory. Undo and redo swap those texts back and
 * restore the caret. The stream's append records no step.
 */
#include "platform/edit_buffer/edit_caret.h"

namespace {
bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Line breaks count here, since shownAs maps \r and \n, being below 0x20, to a blank.
bool isBlankOrBreak(char16_t c)
{
    return CharWidths::isBlank(c);   // a line break shows as a blank too
}

// Blanks within a line only, so word moves and double clicks stop at a line break instead of
// running over it.
bool isBlankInLine(char16_t c)
{
    return CharWidths::isBlank(c) && !isLineBreak(c);
}
} // namespace

int64_t EditCaret::row() const
{
    const int64_t r = store_.rowOf(position_);
    // Example: End on a wrapped row 3 leaves the caret at rowStart(4) with endOfRow_ set, and the
    // character before is no newline, so row 3 is returned. After a real \n, the row stays 4.
    if (endOfRow_ && r > 0 && store_.rowStart(r) == position_ && store_.at(position_ - 1) != u'\n')
        return r - 1;
    return r;
}

void EditCaret::move(CaretMove how, bool select, int64_t pageRows)
{
    switch (how) {
    case CaretMove::CharBack:
        set(hasSelection() && !select ? selectionStart() : store_.stopBefore(position_), select);
        break;
    case CaretMove::CharForward:
        set(hasSelection() && !select ? selectionEnd() : store_.stopAfter(position_), select);
        break;
    case CaretMove::WordBack:
        set(wordStop(position_, false), select);
        break;
    case CaretMove::WordForward:
        set(wordStop(position_, true), select);
        break;
    case CaretMove::RowUp:
    case CaretMove::RowDown:
    case CaretMove::PageUp:
    case CaretMove::PageDown: {
        const int64_t from = row();
        // The first up or down move records the caret's x. set() clears goalX_, so it is saved
        // around placeAt and put back, letting later presses aim at the same x through shorter
        // rows.
        if (goalX_ < 0)
            goalX_ = store_.xIn(from, position_);
        // A negative page count counts as 0, which keeps the caret's row.
        const int64_t step = how == CaretMove::RowUp || how == CaretMove::RowDown ? 1 : std::max<int64_t>(pageRows, 0);
        const bool up = how == CaretMove::RowUp || how == CaretMove::PageUp;
        const int64_t goal = goalX_;
        placeAt(from + (up ? -step : step), goal, select);
        goalX_ = goal;
        break;
    }
    case CaretMove::RowStart:
        set(store_.rowStart(row()), select);
        break;
    case CaretMove::RowEnd: {
        const int64_t r = row();
        const Pos end = store_.rowEnd(r);
        set(end, select, r + 1 < store_.rowCount() && end == store_.rowStart(r + 1));
        break;
    }
    case CaretMove::TextStart:
        set(0, select);
        break;
    case CaretMove::TextEnd:
        set(store_.size(), select);
        break;
    }
}

void EditCaret::placeAt(int64_t row, int64_t x, bool select)
{
    // Rows past either end are clamped: up from row 0 stays in row 0 at the goal x.
    row = std::clamp<int64_t>(row, 0, store_.rowCount() - 1);
    const Pos p = store_.stopAt(row, x);
    set(p, select, row + 1 < store_.rowCount() && p == store_.rowStart(row + 1));
}

void EditCaret::placeAt(Pos p, bool select)
{
    p = std::clamp<Pos>(p, 0, store_.size());
    set(store_.isStop(p) ? p : store_.stopBefore(p), select);
}

void EditCaret::selectAll()
{
    // The anchor is set first, since set() with select keeps it.
    anchor_ = 0;
    set(store_.size(), true);
}

void EditCaret::selectWordAt(Pos p)
{
    const Pos size = store_.size();
    p = std::clamp<Pos>(p, 0, size);
    // At the text's end or on a line break, the word is the one before. With no character before
    // it in the line (an empty line or empty text), only the caret is placed.
    if (p == size || isLineBreak(store_.at(p))) {
        if (p == 0 || isLineBreak(store_.at(p - 1))) {
            placeAt(p, false);
            return;
        }
        --p;
    }
    const bool blank = isBlankInLine(store_.at(p));
    // A run is characters of one kind, blank or not, that never crosses a line break. Example: in
    // "ab  cd", a click at 3 selects [2, 4).
    auto same = [&](char16_t c) { return !isLineBreak(c) && CharWidths::isBlank(c) == blank; };
    Pos start = p;
    while (start > 0 && same(store_.at(start - 1)))
        --start;
    Pos end = p + 1;
    while (end < size && same(store_.at(end)))
        ++end;
    anchor_ = start;
    set(end, true);
}

void EditCaret::selectLines(Pos from, Pos p)
{
    from = std::clamp<Pos>(from, 0, store_.size());
    p = std::clamp<Pos>(p, 0, store_.size());
    const int64_t line = store_.lineOf(from);
    const Pos start = store_.lineStart(line);
    const Pos end = lineEnd(line);
    // Example: lines "ab\n" [0,3) and "cd\n" [3,6), from 4 and p 1. p is before start 3, so the
    // anchor goes to 6 and the caret to 0, selecting both lines backwards.
    if (p < start) {
        anchor_ = end;
        set(store_.lineStart(store_.lineOf(p)), true);
        return;
    }
    anchor_ = start;
    set(p <= end ? end : lineEnd(store_.lineOf(p)), true);
}

EditCaret::Pos EditCaret::type(std::u16string_view text, EditKind kind)
{
    // With no selection, this inserts at the caret.
    return replace(selectionStart(), selectionEnd(), text, kind);
}

EditCaret::Pos EditCaret::eraseBack(bool word)
{
    if (hasSelection())
        return eraseSelection();
    // A word erased is a step of its own (as in a text box); characters erased one after the
    // other make one.
    return replace(word ? wordStop(position_, false) : store_.stopBefore(position_), position_, {},
                   word ? EditKind::Single : EditKind::ErasingBack);
}

EditCaret::Pos EditCaret::eraseForward(bool word)
{
    if (hasSelection())
        return eraseSelection();
    return replace(position_, word ? wordStop(position_, true) : store_.stopAfter(position_), {},
                   word ? EditKind::Single : EditKind::ErasingForward);
}

EditCaret::Pos EditCaret::eraseSelection()
{
    return replace(selectionStart(), selectionEnd(), {}, EditKind::Single);
}

EditCaret::Pos EditCaret::undo()
{
    const TextEdit* edit = history_.undo(store_);
    if (edit == nullptr)
        return -1;
    // The anchor is restored before set() keeps it, giving back the selection the edit replaced.
    // The result also reaches back to the selection's start if that is earlier than the edit.
    anchor_ = edit->anchorBefore;
    set(edit->caretBefore, true);
    return std::min(edit->at, selectionStart());
}

EditCaret::Pos EditCaret::redo()
{
    const TextEdit* edit = history_.redo(store_);
    if (edit == nullptr)
        return -1;
    set(edit->caretAfter, false);
    return edit->at;
}

EditCaret::Pos EditCaret::replace(Pos from, Pos to, std::u16string_view text, EditKind kind)
{
    // What the edit takes out moves into its step (the deletion of hours of stream too).
    TextPiece taken = store_.take(from, to);
    // The step records its start, how much it took, and the anchor and caret before it. The
    // inserted size and the caret after are filled in once known.
    TextEdit edit{from, taken.size(), 0, std::move(taken), anchor_, position_, 0};
    const Pos end = store_.replace(from, from, text);
    set(store_.isStop(end) ? end : store_.stopAfter(end), false);
    edit.insertedSize = end - from;
    edit.caretAfter = position_;
    // An edit that neither removed nor inserted anything, such as typing empty text with no
    // selection, leaves no undo step.
    if (edit.removedSize > 0 || edit.insertedSize > 0)
        history_.record(std::move(edit), kind);
    return from;
}

EditCaret::Pos EditCaret::appendAtEnd(std::string_view latin1)
{
    const Pos from = store_.size();
    store_.append(latin1);
    set(store_.size(), false);
    return from;
}

void EditCaret::reset()
{
    set(0, false);
    // The history is dropped, since its positions refer to the text that was replaced.
    history_.clear();
}

EditCaret::Pos EditCaret::wordStop(Pos from, bool forward) const
{
    const Pos size = store_.size();
    Pos p = from;
    // Forward: on a line break, the stop is just past it. Otherwise it is past the word's
    // characters, then past the blanks after them in the line; in "ab  cd" from 0 the stop is 4.
    // Backward mirrors it: blanks first, then the word.
    if (forward) {
        if (p < size && isLineBreak(store_.at(p)))
            return store_.stopAfter(p);
        while (p < size && !isBlankOrBreak(store_.at(p)))
            ++p;
        while (p < size && isBlankInLine(store_.at(p)))
            ++p;
        return p;
    }
    if (p > 0 && isLineBreak(store_.at(p - 1)))
        return store_.stopBefore(p);
    while (p > 0 && isBlankInLine(store_.at(p - 1)))
        --p;
    while (p > 0 && !isBlankOrBreak(store_.at(p - 1)))
        --p;
    return p;
}

EditCaret::Pos EditCaret::lineEnd(int64_t line) const
{
    // The last line has no break after it, so it ends at the text's end.
    return line + 1 < store_.lineCount() ? store_.lineStart(line + 1) : store_.size();
}

void EditCaret::set(Pos p, bool select, bool endOfRow)
{
    position_ = p;
    if (!select)
        anchor_ = p;
    endOfRow_ = endOfRow;
    // Any placement forgets the vertical goal; move() puts it back after row moves.
    goalX_ = -1;
}
