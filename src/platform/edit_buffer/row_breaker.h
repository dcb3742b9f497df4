#pragma once
// Where a multi-line edit box breaks its lines into rows: fed the characters of the text in
// order from a row start, it reports each position where a new row starts. A row takes
// characters while they fit the width; a character that does not fit moves, with the rest of its
// word, to a new row after the last blank of the row, or starts the new row itself when the row
// has no blank (a word longer than the row is cut where it no longer fits). A blank that does not
// fit stays at the end of its row. A line break always starts a new row. The first character of
// a row always stays on it, so every row holds at least one character.
#include <cstdint>

class RowBreaker {
public:
    explicit RowBreaker(int64_t width) : width_(width) {}

    // One character at [position, position + length) of the given width; `onRow(start)` is
    // called for each new row start (at most twice). Returns false when onRow asked to stop.
    template <class OnRow>
    bool feed(char32_t c, int64_t position, int length, int32_t width, bool blank, OnRow&& onRow);

private:
    void startRow(int64_t at)
    {
        x_ = 0;
        blankEnd_ = -1;
        hanging_ = -1;
        rowStart_ = at;
    }

    int64_t width_;
    int64_t rowStart_ = -1;
    int64_t x_ = 0;           // width of the row so far
    int64_t blankEnd_ = -1;   // just after the row's last blank, or -1
    int64_t xAtBlankEnd_ = 0;
    int64_t hanging_ = -1;    // a blank did not fit: the next row starts here
};

template <class OnRow>
bool RowBreaker::feed(char32_t c, int64_t position, int length, int32_t width, bool blank, OnRow&& onRow)
{
    if (c == U'\r')
        return true;   // the first half of a line break takes no room
    if (c == U'\n') {
        startRow(position + length);
        return onRow(rowStart_);
    }
    if (hanging_ >= 0) {
        startRow(hanging_);
        if (!onRow(rowStart_))
            return false;
    }
    if (x_ == 0 || x_ + width <= width_) {
        x_ += width;
        if (blank) {
            blankEnd_ = position + length;
            xAtBlankEnd_ = x_;
        }
        return true;
    }
    if (blank) {
        x_ += width;
        hanging_ = position + length;
        return true;
    }
    if (blankEnd_ >= 0) {
        const int64_t word = x_ - xAtBlankEnd_;
        startRow(blankEnd_);
        if (!onRow(rowStart_))
            return false;
        x_ = word;
        if (x_ == 0 || x_ + width <= width_) {
            x_ += width;
            return true;
        }
    }
    startRow(position);
    x_ = width;
    return onRow(rowStart_);
}
