#pragma once
// Advance widths of characters for an edit box that wraps and places its caret by itself: each
// character is measured once, by a function of the font, and then read from a table. Widths are
// in 1/64 px. Every character takes at least one pixel, so a row always holds a bounded number of
// characters whatever the text.
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

inline bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

inline bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// What the box shows for a stored character: controls (tab included) and the line and paragraph
// separators as a blank, a lone surrogate as the replacement character.
inline char32_t shownAs(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029)
        return U' ';
    if (isHighSurrogate(c) || isLowSurrogate(c))
        return 0xFFFD;
    return c;
}

class CharWidths {
public:
    static constexpr int32_t kUnit = 64;                 // 1 px
    using Measure = std::function<int32_t(char32_t)>;    // advance of a shown character, 1/64 px

    explicit CharWidths(Measure measure);

    int32_t of(char32_t c) const { return c < latin1_.size() ? latin1_[c] : ofOther(c); }
    // A blank: the box may break a row after it.
    static bool isBlank(char32_t c) { return shownAs(c) == U' '; }

private:
    int32_t ofOther(char32_t c) const;
    int32_t measured(char32_t c) const;

    Measure measure_;
    std::array<int32_t, 256> latin1_{};
    mutable std::unordered_map<char32_t, int32_t> others_;
};
