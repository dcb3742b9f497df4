/*
 * Cuts UTF-16 text into the store's blocks and joins blocks into pieces. cutIntoBlocks decides
 * where each block ends and whether it keeps one byte or two per character. A TextPiece appends
 * another piece by merging each incoming block into its own last block while the two fit kMaxSize,
 * and otherwise takes the block over whole. Blocks pass between pieces and the store through
 * release and the block-vector constructor, so text is copied only where two blocks merge.
 */
#include "platform/edit_buffer/text_piece.h"

#include "platform/edit_buffer/char_widths.h"

#include <algorithm>

namespace {
constexpr int64_t kGrowableBlock = 32 * 1024;

// The second block onto the end of the first.
void join(TextBlock& first, TextBlock&& second)
{
    // When either block is wide, both are widened into one UTF-16 string, since the narrow form
    // can hold only Latin-1. The line-break counts add up, the first block's row starts stay as
    // they are, and the second block's are dropped.
    if (first.isWide || second.isWide) {
        std::u16string wide;
        wide.reserve(static_cast<std::size_t>(first.size() + second.size()));
        first.appendTo(wide, 0, first.size());
        second.appendTo(wide, 0, second.size());
        first.wide = std::move(wide);
        first.narrow = {};
        first.isWide = true;
    } else {
        first.narrow += second.narrow;
    }
    first.breaks += second.breaks;
}
} // namespace

void TextBlock::appendTo(std::u16string& out, int64_t from, int64_t to) const
{
    if (isWide) {
        out.append(wide, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        return;
    }
    // Each byte is a Latin-1 character, which has the same value as a UTF-16 code unit. Going
    // through unsigned char keeps bytes above 0x7F from turning negative.
    for (int64_t i = from; i < to; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(narrow[i]));
}

std::size_t TextBlock::memoryBytes() const
{
    return sizeof(TextBlock) + narrow.capacity() + wide.capacity() * sizeof(char16_t) + rows.capacity() * sizeof(uint16_t);
}

std::vector<TextBlock> cutIntoBlocks(std::u16string_view text)
{
    std::vector<TextBlock> made;
    const auto total = static_cast<int64_t>(text.size());
    // Example: 100000 units are cut at 32768, giving 32768, 32768, 32768 and 1696, less one
    // wherever a cut is moved back. Text of 0 units gives no blocks at all.
    const int64_t piece = total <= TextBlock::kMaxSize ? total : kGrowableBlock;
    for (int64_t at = 0; at < total;) {
        int64_t n = std::min(piece, total - at);
        // A cut that would leave a CR or a high surrogate as a block's last unit moves back one,
        // so the CR LF or the pair stays whole in the next block. The last block needs no such
        // check.
        if (at + n < total && (text[at + n - 1] == u'\r' || isHighSurrogate(text[at + n - 1])))
            --n;
        TextBlock block;
        const char16_t* begin = text.data() + at;
        // A block goes wide only when one of its own units is above 0xFF.
        block.isWide = std::any_of(begin, begin + n, [](char16_t c) { return c > 0xFF; });
        if (block.isWide)
            block.wide.assign(begin, static_cast<std::size_t>(n));
        else
            block.narrow.assign(begin, begin + n);
        block.breaks = std::count(begin, begin + n, u'\n');
        made.push_back(std::move(block));
        at += n;
    }
    return made;
}

TextPiece::TextPiece(std::u16string_view text) : TextPiece(cutIntoBlocks(text))
{
}

TextPiece::TextPiece(std::vector<TextBlock> blocks) : blocks_(std::move(blocks))
{
    for (TextBlock& block : blocks_) {
        // A piece carries no row starts; the store places rows again when the blocks go back into
        // it.
        block.rows = {};
        size_ += block.size();
    }
}

std::u16string TextPiece::text() const
{
    std::u16string out;
    out.reserve(static_cast<std::size_t>(size_));
    for (const TextBlock& block : blocks_)
        block.appendTo(out, 0, block.size());
    return out;
}

std::size_t TextPiece::memoryBytes() const
{
    std::size_t bytes = (blocks_.capacity() - blocks_.size()) * sizeof(TextBlock);
    for (const TextBlock& block : blocks_)
        bytes += block.memoryBytes();
    return bytes;
}

void TextPiece::prepend(TextPiece before)
{
    // The result is built from before's side, so before's last block meets this piece's first
    // block at the seam and they can merge.
    before.append(std::move(*this));
    *this = std::move(before);
}

void TextPiece::append(TextPiece after)
{
    size_ += after.size_;
    for (TextBlock& block : after.blocks_) {
        // Merging is tried only against the current last block. For example, 40000 units then
        // 20000 merge into 60000, and a following 10000 no longer fits and stays a block of its
        // own.
        if (!blocks_.empty() && blocks_.back().size() + block.size() <= TextBlock::kMaxSize)
            join(blocks_.back(), std::move(block));
        else
            blocks_.push_back(std::move(block));
    }
}

std::vector<TextBlock> TextPiece::release()
{
    std::vector<TextBlock> blocks;
    blocks.swap(blocks_);
    size_ = 0;
    return blocks;
}
