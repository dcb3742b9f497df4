#pragma once
// The text of a multi-line edit box that receives a stream for hours: stored compactly, with an
// index of its lines and of its rows (its lines wrapped at the box's width), so that an append
// costs what is appended and a paint what is visible, whatever the box holds.
//
// The text is cut into blocks of at most 64 Ki UTF-16 code units (text_piece.h). A block holds
// its characters one byte each while they are all Latin-1 (the stream's hex text always is) and
// two bytes each once a wider character is typed or pasted into it; appends start a new block
// rather than widen a block. Each block counts its line breaks and lists where rows start in it,
// as 16-bit offsets; running totals over the blocks find a position, line or row by binary
// search. Positions count UTF-16 code units from 0, as Qt's strings do.
//
// Line breaks are CR LF: a CR, LF or CR LF handed to append, insert or replace is stored as one
// CR LF. A caret never stands inside a line break or inside a surrogate pair; positions given in
// there are moved to the stop before (insert, start of a removal) or after (end of a removal).
// Only replace, take and put work exactly where they are told (inside a line break excepted):
// undo puts back what an edit took even where that edit had joined two lone halves into a pair.
//
// Rows are always those a wrap of the whole text afresh would give. An edit wraps again from the
// first row whose extent it can change (firstRowReaching) until the new rows meet the old ones
// past the edit; an append from the start of the last row.
#include "platform/edit_buffer/char_widths.h"
#include "platform/edit_buffer/text_piece.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TextStore {
public:
    using Pos = int64_t;

    // widths: kept by reference; wrapWidth in 1/64 px.
    TextStore(const CharWidths& widths, int64_t wrapWidth);

    Pos size() const { return size_; }
    char16_t at(Pos p) const;
    std::u16string text(Pos from, Pos to) const;

    void append(std::string_view latin1);
    // Returns the position just after the inserted text.
    Pos insert(Pos p, std::u16string_view text);
    void remove(Pos from, Pos to);
    // Replaces [from, to) by the text, exactly there; returns the position just after the text.
    Pos replace(Pos from, Pos to, std::u16string_view text);
    // Takes [from, to) out, exactly there, and gives it back as it was stored: the blocks within
    // the range move into the piece whole, only the ends of the two blocks at its edges are copied.
    TextPiece take(Pos from, Pos to);
    // Puts the piece in at p, exactly there, moving its blocks in when it is larger than a block;
    // returns the position just after it.
    Pos put(Pos p, TextPiece piece);
    void clear();

    bool isStop(Pos p) const;
    Pos stopBefore(Pos p) const;   // p > 0
    Pos stopAfter(Pos p) const;    // p < size()

    int64_t lineCount() const { return breaks_ + 1; }
    Pos lineStart(int64_t line) const;
    int64_t lineOf(Pos p) const;

    int64_t wrapWidth() const { return wrapWidth_; }
    void setWrapWidth(int64_t width);
    // Wraps the whole text again (the character widths changed).
    void rewrap();
    int64_t rowCount() const { return rows_; }
    Pos rowStart(int64_t row) const;
    // Where the row's shown text ends: before its line break, else where the next row starts.
    Pos rowEnd(int64_t row) const;
    // The last row that starts at or before p.
    int64_t rowOf(Pos p) const;
    // The first row whose extent the text at p and after it can change. What ends a row is the
    // first character that does not fit it (or, after a blank that did not fit and stays, the
    // character after that blank): it lies in the next row, or starts the row after that when
    // the word moved after the row's last blank was too long for a row and was cut there. So:
    // p's own row when p starts a line, two rows before when p starts a row at such a cut, else
    // the row before; all from the character before p when that is the high half of a pair
    // (text at p can part or join the pair).
    int64_t firstRowReaching(Pos p) const;
    // Left edge of the character at p in its row, 1/64 px (rowStart(row) <= p <= rowEnd(row)).
    int64_t xIn(int64_t row, Pos p) const;
    // The stop in the row nearest to x.
    Pos stopAt(int64_t row, int64_t x) const;

    // Bytes held by the text and both indexes.
    std::size_t memoryBytes() const;

private:
    std::size_t blockOf(Pos p) const;
    bool insideLineBreak(Pos p) const;
    // Exactly at p / over [from, to), both within the text and not empty.
    void insertAt(Pos p, TextPiece piece);
    TextPiece removeRange(Pos from, Pos to);
    void refresh(std::size_t from);
    // Replaces blocks [first, last] by `made`; `rows` (absolute, ascending) are the row starts
    // that stay in that stretch.
    void replaceBlocks(std::size_t first, std::size_t last, std::vector<TextBlock> made, const std::vector<Pos>& rows);
    void startAppendBlock();
    void placeRow(Pos p);
    void eraseRows(Pos after, Pos before);
    // Wraps again from the start of `row`, until the rows meet the old ones after changedEnd,
    // or to the end.
    void rewrapFrom(int64_t row, Pos changedEnd);
    // Calls fn(codePoint, position, length) from p on while it returns true.
    template <class Fn>
    void walk(Pos p, Fn&& fn) const;

    const CharWidths& widths_;
    int64_t wrapWidth_;
    std::vector<TextBlock> blocks_;
    std::vector<Pos> starts_;            // position of each block's first character
    std::vector<int64_t> breaksBefore_;  // LFs in the blocks before
    std::vector<int64_t> rowsBefore_;    // row starts in the blocks before
    Pos size_ = 0;
    int64_t breaks_ = 0;
    int64_t rows_ = 0;
};
