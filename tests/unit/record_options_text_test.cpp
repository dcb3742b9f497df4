/*
 * Checks how a 16-bit record options word is stored as text and read back: it is saved as a signed
 * decimal, and read from CP936 text by keeping the low 16 bits of the leading integer.
 */
#include "app/settings.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

TEST(RecordOptionsText, SavedAsSigned16BitDecimal)
{
    const std::pair<uint16_t, const char*> cases[] = {
        {0, "0"}, {0x0208, "520"}, {0x7FFF, "32767"}, {0x8000, "-32768"}, {0xFFFF, "-1"}, {0x1170, "4464"},
    };
    for (const auto& [word, saved] : cases)
        EXPECT_EQ(recordOptionsText(word), saved) << word;
}

TEST(RecordOptionsText, ReadAsTheLow16BitsOfTheLeadingInteger)
{
    // For example, 70000 is 0x11170, so only 0x1170 is kept. Text with no leading digits reads as
    // 0, and full-width digits read like ASCII ones.
    const std::pair<const char*, uint16_t> cases[] = {
        {"520", 0x0208}, {"264", 0x0108}, {"1024", 0x0400}, {"1295", 0x050F}, {"-1", 0xFFFF},
        {"70000", 0x1170}, {"abc", 0}, {"", 0}, {"  12abc", 12}, {"-32768", 0x8000}, {"５２０", 0x0208},
    };
    for (const auto& [saved, word] : cases)
        EXPECT_EQ(recordOptionsFromText(text::utf8ToCp936(saved)), word) << saved;
}
