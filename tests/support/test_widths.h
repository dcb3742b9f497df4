#pragma once
// Character widths for edit box tests, in whole pixels: "W" and every character beyond Latin-1
// two pixels, everything else one.
#include "platform/edit_buffer/char_widths.h"

inline int32_t testPixels(char32_t c)
{
    return c == U'W' || c > 0xFF ? 2 : 1;
}

inline CharWidths testWidths()
{
    return CharWidths([](char32_t c) { return testPixels(c) * CharWidths::kUnit; });
}

inline constexpr int64_t px(int64_t pixels)
{
    return pixels * CharWidths::kUnit;
}
