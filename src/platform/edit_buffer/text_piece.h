#pragma once
// Text in the form the edit box's store keeps it: blocks of at most 64 Ki UTF-16 code units, one
// byte a character while all of a block is Latin-1, two otherwise. A TextPiece is a stretch of
// such blocks out of the store: what an edit took out moves into the undo history as it was
// stored, and moves back on undo, never copied as a whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TextBlock {
    static constexpr int64_t kMaxSize = 0xFFFF;   // row offsets in a block are 16-bit

    std::string narrow;        // Latin-1, while !isWide
    std::u16string wide;
    bool isWide = false;
    int64_t breaks = 0;        // LFs
    std::vector<uint16_t> rows;   // row starts, offsets in the block, ascending (kept by the store)

    int64_t size() const { return isWide ? static_cast<int64_t>(wide.size()) : static_cast<int64_t>(narrow.size()); }
    char16_t at(int64_t i) const { return isWide ? wide[i] : static_cast<unsigned char>(narrow[i]); }
    void appendTo(std::u16string& out, int64_t from, int64_t to) const;
    std::size_t memoryBytes() const;
};

// The text in one block when it fits one, else cut into blocks of 32 Ki code units (room to grow
// by typing), never inside a line break or a surrogate pair.
std::vector<TextBlock> cutIntoBlocks(std::u16string_view text);

class TextPiece {
public:
    TextPiece() = default;
    // Text with its line breaks as the store keeps them (CR LF).
    explicit TextPiece(std::u16string_view text);
    // Blocks taken out of a store, without their rows.
    explicit TextPiece(std::vector<TextBlock> blocks);

    int64_t size() const { return size_; }
    std::u16string text() const;
    std::size_t memoryBytes() const;
    // Joins the piece that stood just before this one, or just after it.
    void prepend(TextPiece before);
    void append(TextPiece after);
    // Gives its blocks away; the piece is empty after.
    std::vector<TextBlock> release();

private:
    std::vector<TextBlock> blocks_;
    int64_t size_ = 0;
};
