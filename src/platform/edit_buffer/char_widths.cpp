/*
 * Measures each Latin-1 code once, in the constructor, and any other character on its first use,
 * keeping it in a cache. Every width is at least kUnit.
 */
#include "platform/edit_buffer/char_widths.h"

#include <algorithm>

CharWidths::CharWidths(Measure measure) : measure_(std::move(measure))
{
    for (char32_t c = 0; c < latin1_.size(); ++c)
        latin1_[c] = measured(c);
}

int32_t CharWidths::ofOther(char32_t c) const
{
    auto found = others_.find(c);
    if (found == others_.end())
        found = others_.emplace(c, measured(c)).first;
    return found->second;
}

int32_t CharWidths::measured(char32_t c) const
{
    return std::max(kUnit, measure_(shownAs(c)));
}
