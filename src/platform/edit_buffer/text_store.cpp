/*
 * Keeps the edit box's text in blocks and keeps its line and row indexes in step with each change.
 * Insert, remove and replace all go through take and put, and so into removeRange or insertAt.
 * Those rebuild only the blocks around the change and carry over the row starts that stay, moved
 * to their new positions. They then recompute the running totals with refresh and call rewrapFrom
 * from firstRowReaching. Appends instead fill the last narrow block in place and rewrap from the
 * last row. walk decodes blocks into code points for wrapping and for x lookups. The totals must
 * be refreshed after any change to the blocks, because blockOf, rowStart and the line lookups all
 * search them.
 */
#include "platform/edit_buffer/text_store.h"

#include "platform/edit_buffer/row_breaker.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int64_t kAppendBlock = 32 * 1024;   // appends fill a block up to this many code units

// Example: "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd"; a CR directly followed by an LF is consumed
// as a single break.
std::u16string normalised(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        out += u"\r\n";
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

int64_t countBreaks(const char16_t* text, std::size_t length)
{
    return std::count(text, text + length, u'\n');
}
} // namespace

template <class Fn>
void TextStore::walk(Pos p, Fn&& fn) const
{
    int64_t i = p - starts_[blockOf(p)];
    for (std::size_t b = blockOf(p); b < blocks_.size(); ++b) {
        const TextBlock& block = blocks_[b];
        const Pos base = starts_[b];
        const int64_t n = block.size();
        // A narrow block holds no surrogates, so each byte is one code point of length 1. The wide
        // loop below then finds i equal to n and does nothing.
        if (!block.isWide) {
            const auto* text = reinterpret_cast<const unsigned char*>(block.narrow.data());
            for (; i < n; ++i) {
                if (!fn(char32_t(text[i]), base + i, 1))
                    return;
            }
        }
        while (i < n) {
            char32_t c = block.wide[i];
            int length = 1;
            // A high surrogate followed by a low one is reported as one code point of length 2,
            // even across a block's end; a lone half is reported alone with length 1. The base + i
            // + 1 < size_ test keeps at() inside the text.
            if (isHighSurrogate(c) && base + i + 1 < size_) {
                const char16_t low = i + 1 < n ? block.wide[i + 1] : at(base + i + 1);
                if (isLowSurrogate(low)) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    length = 2;
                }
            }
            if (!fn(c, base + i, length))
                return;
            i += length;
        }
        i -= n;   // 1 when a pair ran over into the next block
    }
}

TextStore::TextStore(const CharWidths& widths, int64_t wrapWidth)
    : widths_(widths), wrapWidth_(std::max<int64_t>(CharWidths::kUnit, wrapWidth))
{
    clear();
}

char16_t TextStore::at(Pos p) const
{
    const std::size_t b = blockOf(p);
    return blocks_[b].at(p - starts_[b]);
}

std::u16string TextStore::text(Pos from, Pos to) const
{
    from = std::clamp<Pos>(from, 0, size_);
    to = std::clamp<Pos>(to, from, size_);
    std::u16string out;
    out.reserve(static_cast<std::size_t>(to - from));
    for (std::size_t b = blockOf(from); b < blocks_.size() && starts_[b] < to; ++b)
        blocks_[b].appendTo(out, std::max<Pos>(from - starts_[b], 0), std::min<Pos>(to - starts_[b], blocks_[b].size()));
    return out;
}

void TextStore::append(std::string_view latin1)
{
    if (latin1.empty())
        return;
    // Taken before anything grows. Appended text can change only the last row and add rows after
    // it, so the rewrap restarts at that row.
    const int64_t lastRow = rows_ - 1;
    const Pos oldSize = size_;
    const std::size_t firstChanged = blocks_.size() - 1;
    // Appends never widen a block: after a wide last block they begin a new narrow one.
    if (blocks_.back().isWide)
        startAppendBlock();
    for (std::size_t i = 0; i < latin1.size();) {
        // Blocks are filled up to kAppendBlock. A break written at the limit can take a block one
        // unit past it, which the extra reserve covers.
        if (blocks_.back().size() >= kAppendBlock)
            startAppendBlock();
        TextBlock& block = blocks_.back();
        block.narrow.reserve(kAppendBlock + 2);
        const char c = latin1[i];
        if (c == '\r' || c == '\n') {
            block.narrow += "\r\n";
            ++block.breaks;
            // Every CR, LF or CR LF becomes one CR LF and one counted break; a CR LF in the input
            // is consumed as a pair.
            i += c == '\r' && i + 1 < latin1.size() && latin1[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        // limit keeps a run of ordinary characters from filling the block past kAppendBlock, and
        // the run also stops at the next break.
        const std::size_t limit = std::min(latin1.size(), i + static_cast<std::size_t>(kAppendBlock - block.size()));
        std::size_t run = i;
        while (run < limit && latin1[run] != '\r' && latin1[run] != '\n')
            ++run;
        block.narrow.append(latin1.data() + i, run - i);
        i = run;
    }
    // Totals are recomputed from the block that was last before the append, because it may have
    // grown.
    refresh(firstChanged);
    rewrapFrom(lastRow, oldSize);
}

TextStore::Pos TextStore::insert(Pos p, std::u16string_view text)
{
    p = std::clamp<Pos>(p, 0, size_);
    // A position inside a CR LF or a surrogate pair moves back one, to the stop before it.
    if (!isStop(p))
        --p;
    return replace(p, p, text);
}

void TextStore::remove(Pos from, Pos to)
{
    from = std::clamp<Pos>(from, 0, size_);
    to = std::clamp<Pos>(to, 0, size_);
    // The start moves back and the end moves forward, so a removal never leaves half a line break
    // or half a pair.
    if (!isStop(from))
        --from;
    if (!isStop(to))
        ++to;
    if (from < to)
        replace(from, to, {});
}

TextStore::Pos TextStore::replace(Pos from, Pos to, std::u16string_view text)
{
    from = std::clamp<Pos>(from, 0, size_);
    // Only a position inside a CR LF is moved; a position between two surrogate halves is used as
    // given.
    if (insideLineBreak(from))
        --from;
    // take adjusts the end of the range itself, and the new text is turned into CR LF breaks
    // before it is put in.
    take(from, to);
    return put(from, TextPiece(normalised(text)));
}

TextPiece TextStore::take(Pos from, Pos to)
{
    from = std::clamp<Pos>(from, 0, size_);
    to = std::clamp<Pos>(to, from, size_);
    if (insideLineBreak(from))
        --from;
    if (insideLineBreak(to))
        ++to;
    return from < to ? removeRange(from, to) : TextPiece();
}

TextStore::Pos TextStore::put(Pos p, TextPiece piece)
{
    p = std::clamp<Pos>(p, 0, size_);
    if (insideLineBreak(p))
        --p;
    const Pos length = piece.size();
    if (length > 0)
        insertAt(p, std::move(piece));
    return p + length;
}

void TextStore::insertAt(Pos p, TextPiece piece)
{
    const Pos length = piece.size();
    // Computed from the rows as they stand before the text changes, so the rewrap starts from the
    // old extents.
    const int64_t row = firstRowReaching(p);
    std::size_t b = blockOf(p);
    // Text inserted at a block boundary joins the block that ends there rather than the one that
    // starts there; at position 0 it joins block 0.
    if (p == starts_[b] && b > 0)
        --b;   // at a block's start: onto the end of the block before
    const TextBlock& block = blocks_[b];
    const int64_t offset = p - starts_[b];
    // The block's rows stay, those after p moving with the text after p; a row at p stays at p,
    // also where it is the first row of the next block.
    std::vector<Pos> rows;
    rows.reserve(block.rows.size() + 1);
    for (uint16_t r : block.rows)
        rows.push_back(starts_[b] + r + (r > offset ? length : 0));
    // When p is the end of block b, a row start at offset 0 of the next block is also at p. After
    // the insertion p lies inside the rebuilt stretch, so that row start moves into this list and
    // is placed there.
    if (offset == block.size() && b + 1 < blocks_.size()) {
        auto& next = blocks_[b + 1].rows;
        if (!next.empty() && next.front() == 0) {
            next.erase(next.begin());
            rows.push_back(p);
        }
    }
    // Example: inserting 10000 units at offset 30000 of a 60000-unit block merges 30000 and 10000
    // into one block of 40000. The last 30000 would make 70000, over kMaxSize, so they stay a
    // block of their own.
    std::u16string before;
    std::u16string after;
    block.appendTo(before, 0, offset);
    block.appendTo(after, offset, block.size());
    // Joined into one block where they fit one; a larger piece's own blocks move in whole.
    TextPiece content(before);
    content.append(std::move(piece));
    content.append(TextPiece(after));
    // Only block b is replaced; any further blocks of the piece, and the split-off tail, are
    // inserted after it.
    replaceBlocks(b, b, content.release(), rows);
    // changedEnd is the end of the inserted text, so the rewrap can stop at the first matching old
    // row start past it.
    rewrapFrom(row, p + length);
}

TextPiece TextStore::removeRange(Pos from, Pos to)
{
    // Computed before the blocks change, from the old rows.
    const int64_t row = firstRowReaching(from);
    const std::size_t first = blockOf(from);
    const std::size_t last = blockOf(to - 1);
    const Pos firstStart = starts_[first];
    const Pos lastStart = starts_[last];
    std::vector<Pos> rows;
    // Kept row starts are those in the first block at or before from, and those in the last block
    // after to, moved back by the length taken. Starts inside the range, and one exactly at to,
    // are dropped and left to the rewrap. When first equals last, both tests run on the same
    // block.
    for (std::size_t b : {first, last}) {
        for (uint16_t r : blocks_[b].rows) {
            const Pos at = starts_[b] + r;
            if (b == first && at <= from)
                rows.push_back(at);
            else if (b == last && at > to)
                rows.push_back(at - (to - from));
        }
        if (first == last)
            break;
    }
    // What stays of the two edge blocks, read before any block is moved or erased.
    std::u16string kept;
    blocks_[first].appendTo(kept, 0, from - firstStart);
    blocks_[last].appendTo(kept, to - lastStart, blocks_[last].size());
    // What goes: the ends of the first and last blocks are copied, the blocks between move.
    TextPiece taken(text(from, first == last ? to : firstStart + blocks_[first].size()));
    // The middle blocks are moved out of blocks_ while the end of the first block and the start of
    // the last are still read from it. replaceBlocks then erases the emptied blocks.
    if (first != last) {
        taken.append(TextPiece(std::vector<TextBlock>(std::make_move_iterator(blocks_.begin() + first + 1),
                                                       std::make_move_iterator(blocks_.begin() + last))));
        taken.append(TextPiece(text(lastStart, to)));
    }
    // kept can hold nearly two blocks' worth. cutIntoBlocks makes one block of it when it fits
    // kMaxSize, otherwise 32 Ki pieces, and none when it is empty.
    replaceBlocks(first, last, cutIntoBlocks(kept), rows);
    rewrapFrom(row, from);
    return taken;
}

void TextStore::clear()
{
    // The store keeps at least one block, so blockOf and the totals always have a block to point
    // at; the empty text has one row, starting at 0.
    blocks_ = std::vector<TextBlock>(1);
    blocks_[0].rows.push_back(0);
    starts_ = {};
    breaksBefore_ = {};
    rowsBefore_ = {};
    refresh(0);
}

bool TextStore::insideLineBreak(Pos p) const
{
    return p > 0 && p < size_ && at(p - 1) == u'\r' && at(p) == u'\n';
}

bool TextStore::isStop(Pos p) const
{
    if (p <= 0 || p >= size_)
        return true;
    const char16_t before = at(p - 1);
    const char16_t c = at(p);
    // Every position is a stop except one between CR and LF or between the halves of a surrogate
    // pair; both ends of the text are always stops.
    return !(before == u'\r' && c == u'\n') && !(isHighSurrogate(before) && isLowSurrogate(c));
}

TextStore::Pos TextStore::stopBefore(Pos p) const
{
    if (p <= 0)
        return 0;
    p = std::min(p, size_) - 1;
    // Example: in "a\r\nb", stopBefore(3) tries 2, which lies inside the break, and gives 1;
    // likewise stopAfter(1) tries 2 and gives 3.
    return isStop(p) ? p : p - 1;
}

TextStore::Pos TextStore::stopAfter(Pos p) const
{
    if (p >= size_)
        return size_;
    p = std::max<Pos>(p, 0) + 1;
    return isStop(p) ? p : p + 1;
}

TextStore::Pos TextStore::lineStart(int64_t line) const
{
    line = std::min(line, breaks_);
    if (line <= 0)
        return 0;
    const std::size_t b = std::upper_bound(breaksBefore_.begin(), breaksBefore_.end(), line - 1) - breaksBefore_.begin() - 1;
    int64_t left = line - breaksBefore_[b];
    const TextBlock& block = blocks_[b];
    for (int64_t i = 0; i < block.size(); ++i) {
        if (block.at(i) == u'\n' && --left == 0)
            return starts_[b] + i + 1;
    }
    return size_;   // not reached: the block holds that many breaks
}

int64_t TextStore::lineOf(Pos p) const
{
    p = std::clamp<Pos>(p, 0, size_);
    const std::size_t b = blockOf(p);
    const TextBlock& block = blocks_[b];
    const int64_t offset = p - starts_[b];
    // Breaks in earlier blocks come from the totals; only the LFs of p's own block before p are
    // counted.
    const int64_t before = block.isWide ? countBreaks(block.wide.data(), offset)
                                        : std::count(block.narrow.data(), block.narrow.data() + offset, '\n');
    return breaksBefore_[b] + before;
}

void TextStore::setWrapWidth(int64_t width)
{
    width = std::max<int64_t>(CharWidths::kUnit, width);
    // A width equal to the current one after the lower bound changes no row, so the whole rewrap
    // is skipped.
    if (width == wrapWidth_)
        return;
    wrapWidth_ = width;
    rewrap();
}

void TextStore::rewrap()
{
    // All row starts go, and the row at 0 is put back and the totals refreshed so that rowStart(0)
    // works. The whole text is then wrapped with no old rows left to meet.
    for (TextBlock& block : blocks_)
        block.rows.clear();
    blocks_[0].rows.push_back(0);
    refresh(0);
    rewrapFrom(0, 0);
}

TextStore::Pos TextStore::rowStart(int64_t row) const
{
    row = std::clamp<int64_t>(row, 0, rows_ - 1);
    // The row lies in the last block whose rowsBefore_ is at most row; the upper bound passes over
    // blocks holding no row start.
    const std::size_t b = std::upper_bound(rowsBefore_.begin(), rowsBefore_.end(), row) - rowsBefore_.begin() - 1;
    return starts_[b] + blocks_[b].rows[row - rowsBefore_[b]];
}

TextStore::Pos TextStore::rowEnd(int64_t row) const
{
    const Pos start = rowStart(row);
    const Pos next = row + 1 < rows_ ? rowStart(row + 1) : size_;
    // A row ended by a line break shows none of it, so the CR and LF before next are left out.
    // Example: a row "abc\r\n" at 0, with the next row at 5, ends at 3.
    return next > start && at(next - 1) == u'\n' ? next - 2 : next;
}

int64_t TextStore::rowOf(Pos p) const
{
    p = std::clamp<Pos>(p, 0, size_);
    const std::size_t b = blockOf(p);
    const auto& rows = blocks_[b].rows;
    // When p's block has no row start at or before p, within is 0 and the result is the last row
    // of the earlier blocks.
    const auto within = std::upper_bound(rows.begin(), rows.end(), p - starts_[b],
                                         [](int64_t offset, uint16_t r) { return offset < r; }) - rows.begin();
    return rowsBefore_[b] + within - 1;
}

int64_t TextStore::firstRowReaching(Pos p) const
{
    p = std::clamp<Pos>(p, 0, size_);
    if (p > 0 && isHighSurrogate(at(p - 1)))
        --p;   // text at p parts that half from its low half, or joins one to it
    const int64_t row = rowOf(p);
    if (rowStart(row) != p)
        return std::max<int64_t>(row - 1, 0);
    if (p == 0 || at(p - 1) == u'\n')
        return row;
    return std::max<int64_t>(row - 2, 0);
}

int64_t TextStore::xIn(int64_t row, Pos p) const
{
    int64_t x = 0;
    // Sums widths from the row start up to p. The row's line break ends the sum, so a p past it
    // gives the width of the whole row.
    walk(rowStart(row), [&](char32_t c, Pos at, int) {
        if (at >= p || c == U'\r' || c == U'\n')
            return false;
        x += widths_.of(c);
        return true;
    });
    return x;
}

TextStore::Pos TextStore::stopAt(int64_t row, int64_t x) const
{
    const Pos end = rowEnd(row);
    Pos found = end;
    int64_t left = 0;
    walk(rowStart(row), [&](char32_t c, Pos at, int) {
        if (at >= end)
            return false;
        const int32_t width = widths_.of(c);
        // A character is chosen when x lies in its left half. With characters 640 wide, x = 300
        // gives the first character's start and x = 400 the second's. Past every midpoint, the row
        // end is returned.
        if (x < left + width / 2) {
            found = at;
            return false;
        }
        left += width;
        return true;
    });
    return found;
}

std::size_t TextStore::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + (blocks_.capacity() - blocks_.size()) * sizeof(TextBlock)
        + (starts_.capacity() + breaksBefore_.capacity() + rowsBefore_.capacity()) * sizeof(int64_t);
    for (const TextBlock& block : blocks_)
        bytes += block.memoryBytes();
    return bytes;
}

std::size_t TextStore::blockOf(Pos p) const
{
    // Positions at or past the end fall in the last block. Otherwise the upper bound picks the
    // last block starting at or before p, which passes over any empty block before it.
    if (p >= size_)
        return blocks_.size() - 1;
    return std::upper_bound(starts_.begin(), starts_.end(), p) - starts_.begin() - 1;
}

void TextStore::refresh(std::size_t from)
{
    // Recomputes the running totals from block from onward, starting from the totals of the block
    // before it, which must already be right. size_, breaks_ and rows_ become the totals past the
    // last block.
    const std::size_t n = blocks_.size();
    from = std::min(from, n - 1);
    starts_.resize(n);
    breaksBefore_.resize(n);
    rowsBefore_.resize(n);
    Pos start = from == 0 ? 0 : starts_[from - 1] + blocks_[from - 1].size();
    int64_t breaks = from == 0 ? 0 : breaksBefore_[from - 1] + blocks_[from - 1].breaks;
    int64_t rows = from == 0 ? 0 : rowsBefore_[from - 1] + static_cast<int64_t>(blocks_[from - 1].rows.size());
    for (std::size_t b = from; b < n; ++b) {
        starts_[b] = start;
        breaksBefore_[b] = breaks;
        rowsBefore_[b] = rows;
        start += blocks_[b].size();
        breaks += blocks_[b].breaks;
        rows += static_cast<int64_t>(blocks_[b].rows.size());
    }
    size_ = start;
    breaks_ = breaks;
    rows_ = rows;
}

void TextStore::replaceBlocks(std::size_t first, std::size_t last, std::vector<TextBlock> made,
                              const std::vector<Pos>& rows)
{
    // Taking every block leaves one empty block, so the store never runs out of blocks.
    if (made.empty() && last - first + 1 == blocks_.size())
        made.emplace_back();   // an empty text is one empty block
    blocks_.erase(blocks_.begin() + first, blocks_.begin() + last + 1);
    blocks_.insert(blocks_.begin() + first, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    // The totals are refreshed before rows are placed, because placeRow finds blocks by position,
    // and again after, because placing rows changes the row counts.
    refresh(first);
    for (Pos p : rows)
        placeRow(p);
    refresh(first);
}

void TextStore::startAppendBlock()
{
    TextBlock& last = blocks_.back();
    // The closed block will not grow again, so its spare row capacity is given back.
    last.rows.shrink_to_fit();
    TextBlock next;
    next.narrow.reserve(kAppendBlock + 2);
    // A row start at the very end of the closing block is where the new block's text begins. Once
    // that block holds text, blockOf maps the position to it, so the row start moves to offset 0
    // there.
    if (!last.rows.empty() && last.rows.back() == last.size()) {
        last.rows.pop_back();
        next.rows.push_back(0);
    }
    blocks_.push_back(std::move(next));
}

void TextStore::placeRow(Pos p)
{
    const std::size_t b = blockOf(p);
    auto& rows = blocks_[b].rows;
    // The offset fits 16 bits because no block grows past 0xFFFF units.
    const auto offset = static_cast<uint16_t>(p - starts_[b]);
    auto at = std::lower_bound(rows.begin(), rows.end(), offset);
    // A row start already present is not added twice.
    if (at != rows.end() && *at == offset)
        return;
    // A block behind the last one gains a row now and then (a cut that moves back across its
    // end): a few more, not twice as many.
    if (b + 1 < blocks_.size() && rows.size() == rows.capacity()) {
        const auto index = at - rows.begin();
        rows.reserve(rows.size() + 8);
        at = rows.begin() + index;
    }
    rows.insert(at, offset);
}

void TextStore::eraseRows(Pos after, Pos before)
{
    // Removes row starts strictly between after and before in every block the range meets. The row
    // at after is the one the rewrap began in, and one at before is the old row it met, so both
    // stay.
    for (std::size_t b = blockOf(after); b < blocks_.size() && starts_[b] < before; ++b) {
        auto& rows = blocks_[b].rows;
        const int64_t low = after - starts_[b];
        const int64_t high = before - starts_[b];
        const auto begin = std::upper_bound(rows.begin(), rows.end(), low, [](int64_t o, uint16_t r) { return o < r; });
        const auto end = std::lower_bound(begin, rows.end(), high, [](uint16_t r, int64_t o) { return r < o; });
        rows.erase(begin, end);
    }
}

void TextStore::rewrapFrom(int64_t row, Pos changedEnd)
{
    // old tracks the first old row start after the row being rewrapped. It is read from rows that
    // insertAt or removeRange have already moved to their new positions.
    const Pos from = rowStart(row);
    int64_t oldRow = row + 1;
    auto oldStart = [&] { return oldRow < rows_ ? rowStart(oldRow) : -1; };
    Pos old = oldStart();
    // A stop past the end means no old row was met, so every row start after from is erased and
    // the fresh ones placed.
    Pos stop = size_ + 1;
    std::vector<Pos> fresh;
    auto onRow = [&](Pos start) {
        // Old row starts that the new wrap has passed over are skipped; eraseRows removes them.
        while (old >= 0 && old < start) {
            ++oldRow;
            old = oldStart();
        }
        // An old row start past the change has the same text after it: the rows from there on
        // are those of before. (One at the change itself stood before other text.)
        if (start > changedEnd && old == start) {
            stop = start;
            return false;
        }
        fresh.push_back(start);
        return true;
    };
    RowBreaker breaker(wrapWidth_);
    // Each character goes to the breaker with its width and whether it is blank. The walk ends
    // when onRow asks it to stop, or at the end of the text.
    walk(from, [&](char32_t c, Pos at, int length) {
        return breaker.feed(c, at, length, widths_.of(c), CharWidths::isBlank(c), onRow);
    });
    // The breaker reports only rows after the one it starts in, so every fresh start lies after
    // from and the row at from survives the erase.
    eraseRows(from, stop);
    for (Pos p : fresh)
        placeRow(p);
    // Rows were removed and placed from from's block on, so the totals are recomputed from there.
    refresh(blockOf(from));
}
