/*
 * Tests the text helpers: conversion between UTF-8 and code page 936, number formatting, lenient
 * parsing of leading integers and decimals, ASCII-only upper-casing and case-insensitive
 * comparison, and splitting on a separator. Table-driven cases pin exact outputs, including
 * full-width digits and signs and double-byte characters whose trail byte looks like ASCII. Two
 * seeded random tests then check properties over arbitrary bytes: upper-casing changes only a–z,
 * split parts rejoin to the input, decoding always yields well-formed UTF-8, the two integer
 * readers agree within 32-bit range, and number parsing never gives NaN.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace text;

namespace {

// Code page 936 spellings used below.
const std::string kZhong = "\xD6\xD0";            // 中
const std::string kFullWidthDigits = "\xA3\xB1\xA3\xB2"; // １２
const std::string kFullWidthMinus = "\xA3\xAD";   // －
const std::string kFullWidthPlus = "\xA3\xAB";    // ＋
const std::string kFullWidthPoint = "\xA3\xAE";   // ．
// A double-byte character whose trail byte is an ASCII lower-case letter: 0x81 0x61.
const std::string kTrailLetter = "\x81\x61";
// A double-byte character whose trail byte is 'M' (0x4D): 0x81 0x4D.
const std::string kTrailM = "\x81\x4D";

} // namespace

TEST(Cp936, RoundTripsChineseAndAscii)
{
    const std::string utf8 = "端口 COM3 温馨提示";
    std::string bytes = utf8ToCp936(utf8);
    EXPECT_EQ(bytes.substr(0, 4), "\xB6\xCB\xBF\xDA");
    // Two Chinese characters at two bytes each, six ASCII bytes for " COM3 ", then four more
    // double-byte characters: 4 + 6 + 8 = 18.
    EXPECT_EQ(bytes.size(), 2u * 2 + 6 + 4 * 2);
    EXPECT_EQ(cp936ToUtf8(bytes), utf8);
    EXPECT_EQ(cp936ToUtf8(""), "");
}

TEST(Cp936, BadInputIsReplacedNotLost)
{
    // A lead byte at the very end cannot be decoded: one replacement character, text kept.
    EXPECT_EQ(cp936ToUtf8("AB\x81"), "AB\xEF\xBF\xBD");
    // A lead byte followed by a byte that cannot trail it.
    EXPECT_EQ(cp936ToUtf8("\xFF" "A"), "\xEF\xBF\xBD" "A");
    // A character outside code page 936 and broken UTF-8.
    EXPECT_EQ(utf8ToCp936("a\xF0\x9F\x98\x80" "b"), "a?b");
    // A UTF-8 sequence cut short, in the middle or at the end, becomes a single '?' and the
    // following text is kept.
    EXPECT_EQ(utf8ToCp936("a\xC3" "b"), "a?b");
    EXPECT_EQ(utf8ToCp936("x\xE4\xB8"), "x?");
}

TEST(FormatNumber, RoundsHalvesAwayFromZeroWithFixedDecimals)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // The doubles nearest 1.005 and 2.675 lie slightly below the half, yet 1.01 and 2.68 are
    // expected. A sign is kept when a negative value, or -0.0, rounds to zero ("-0.00"), and 1e20
    // is written out in full with no exponent.
    const Case cases[] = {
        {90.0, 2, "90.00"},      {-1.5, 2, "-1.50"},     {655.35, 2, "655.35"},  {-327.68, 2, "-327.68"},
        {2.25, 2, "2.25"},       {0.7071, 4, "0.7071"},  {-0.0012, 4, "-0.0012"}, {1.0, 4, "1.0000"},
        {0.125, 2, "0.13"},      {-0.125, 2, "-0.13"},   {1.005, 2, "1.01"},     {2.675, 2, "2.68"},
        {0.0049999, 2, "0.00"},  {0.005, 2, "0.01"},     {-0.005, 2, "-0.01"},   {3.5, 0, "4"},
        {-2.5, 0, "-3"},         {12.5 - 9.0, 2, "3.50"}, {0.0, 2, "0.00"},       {-0.0, 2, "-0.00"},
        {-0.001, 2, "-0.00"},    {-0.00001, 4, "-0.0000"}, {123456789.125, 2, "123456789.13"},
        {1e20, 2, "100000000000000000000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

TEST(FormatNumber, NonFiniteValuesAreTexts)
{
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), 2), "nan");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), 2), "-inf");
    // The largest double has 309 integer digits, so with the minus sign, the point and two
    // decimals the text is 1 + 309 + 3 = 313 characters.
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::max(), 2).size(), 1 + 309 + 3u);
}

TEST(ToText, IntegersAndDoubles)
{
    EXPECT_EQ(toText(-150), "-150");
    EXPECT_EQ(toText(int16_t(0x0208)), "520");
    // The bit pattern 0x8001 read as a signed 16-bit value is -32767.
    EXPECT_EQ(toText(static_cast<int16_t>(uint16_t(0x8001))), "-32767");
    EXPECT_EQ(toText(int64_t(922337203685477632)), "922337203685477632");
    EXPECT_EQ(toText(10.0), "10");
    EXPECT_EQ(toText(1.0), "1");
    EXPECT_EQ(toText(0.5), "0.5");
    EXPECT_EQ(toText(-76.0), "-76");
    // The double texts match printf's %.13g: at most 13 significant digits with trailing zeros
    // dropped, and exponent form once the integer part needs more, as in 123456789012345 becoming
    // 1.234567890123e+14.
    EXPECT_EQ(toText(1.0 / 3.0), "0.3333333333333");
    EXPECT_EQ(toText(123456789012345.0), "1.234567890123e+14");
}

TEST(ToInteger, ReadsLeadingDecimalDigits)
{
    struct Case {
        std::string text;
        int64_t value;
    };
    // Leading blanks are skipped, then one optional sign, then digits up to the first non-digit;
    // no digits gives 0, as does a sign followed by a space. Full-width digits and signs read like
    // ASCII and may mix with it, so "＋3１２" gives 312. Any other double-byte character stops the
    // reading.
    const Case cases[] = {
        {"10", 10},
        {"  20", 20},
        {"\t7x", 7},
        {"1.5", 1},
        {"abc", 0},
        {"", 0},
        {"-12ab", -12},
        {"+8", 8},
        {"- 8", 0},
        {"520", 520},
        {"115200 baud", 115200},
        {kFullWidthDigits, 12},
        {kFullWidthMinus + kFullWidthDigits, -12},
        {kFullWidthPlus + "3" + kFullWidthDigits, 312},
        {"4" + kZhong + "5", 4},
        {kZhong + "5", 0},
    };
    // Every value here fits in 32 bits, so both readers must give the same result.
    for (const Case& c : cases) {
        EXPECT_EQ(toInteger(c.text), c.value) << c.text;
        EXPECT_EQ(toInt64(c.text), c.value) << c.text;
    }
}

TEST(ToInteger, SaturatesBeyondRange)
{
    EXPECT_EQ(toInteger("2147483647"), 2147483647);
    // One past the 32-bit maximum clamps instead of wrapping. The next line's 20 digits overflow
    // even 64 bits and must still clamp to the 32-bit minimum.
    EXPECT_EQ(toInteger("2147483648"), 2147483647);
    EXPECT_EQ(toInteger("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(toInteger("-99999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(toInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(toInt64("99999999999999999999"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(toInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(toInt64("5000000000"), 5000000000LL);
}

TEST(ToNumber, ReadsTheLeadingDecimalNumber)
{
    struct Case {
        std::string text;
        double value;
    };
    // An exponent counts only when digits follow it ("1e+" gives 1). Only the first point is read
    // ("1.2.3" gives 1.2), and a full-width point reads like '.'.
    const Case cases[] = {
        {"10", 10.0},
        {" 2.5", 2.5},
        {"-76.25abc", -76.25},
        {"1000ms", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2E-2x", 0.02},
        {"abc", 0.0},
        {"", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"1.2.3", 1.2},
        {kFullWidthDigits + kFullWidthPoint + "5", 12.5},
        {kFullWidthMinus + "3", -3.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(toNumber(c.text), c.value) << c.text;
    // Exponents out of range give an infinity or 0 rather than 0 for bad input.
    EXPECT_EQ(toNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(toNumber("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(toNumber("1e-999"), 0.0);
}

TEST(ToUpperCase, AsciiLettersOnlyAndNeverATrailByte)
{
    EXPECT_EQ(toUpperCase("com3"), "COM3");
    EXPECT_EQ(toUpperCase("a5 45 ea"), "A5 45 EA");
    EXPECT_EQ(toUpperCase("com" + kZhong + "x"), "COM" + kZhong + "X");
    // The 'a' inside kTrailLetter is the trail byte of a double-byte character and must stay lower
    // case; only the letters around it change.
    EXPECT_EQ(toUpperCase("a" + kTrailLetter + "b"), "A" + kTrailLetter + "B");
    // A lead byte at the end has no trail byte; it stays and nothing is read beyond it.
    EXPECT_EQ(toUpperCase("a\x81"), "A\x81");
    EXPECT_EQ(toUpperCase(""), "");
}

TEST(SameIgnoringCase, AgreesWithComparingTheUpperCasedTexts)
{
    EXPECT_TRUE(sameIgnoringCase("Com3", "cOM3"));
    // "A\x81\x41" is what upper-casing every byte would give, so these must differ.
    EXPECT_FALSE(sameIgnoringCase("a" + kTrailLetter, "A\x81\x41"));   // trail bytes are never folded
    EXPECT_FALSE(sameIgnoringCase("com", "com3"));
    // Short texts from a small pool, so that equal and nearly equal pairs are frequent.
    std::mt19937 rng(11);
    // The lead bytes 0x81, 0xD6 and 0xFF sit beside letters that can become trail bytes, so one
    // letter is often a trail byte in one text and a standalone letter in the other. Subtracting 1
    // from sizeof leaves out the terminating NUL.
    const char pool[] = "aAbB\x81\x61\x41\xD6\xD0\xFF";
    auto draw = [&] {
        std::string s(rng() % 4, ' ');
        for (char& c : s)
            c = pool[rng() % (sizeof pool - 1)];
        return s;
    };
    int equal = 0;
    for (int n = 0; n < 20000; ++n) {
        const std::string a = draw();
        const std::string b = draw();
        // Upper-casing both texts and comparing them is the reference that sameIgnoringCase must
        // match on every pair.
        const bool expected = toUpperCase(a) == toUpperCase(b);
        equal += expected ? 1 : 0;
        ASSERT_EQ(sameIgnoringCase(a, b), expected) << a << " / " << b;
    }
    // The agreement check only means something if enough pairs turned out equal.
    EXPECT_GT(equal, 500);
}

TEST(SplitText, PartsBetweenSeparators)
{
    using Parts = std::vector<std::string>;
    struct Case {
        std::string text;
        std::string separator;
        Parts parts;
    };
    // A trailing separator yields no final empty part ("COM" gives {"CO"}), but empty parts
    // elsewhere are kept. Empty text gives no parts, and an empty separator gives the text whole.
    // The 'M' that is a trail byte in kTrailM is not a split point.
    const Case cases[] = {
        {"COM10", "M", {"CO", "10"}},
        {"COM", "M", {"CO"}},
        {"COMM3", "M", {"CO", "", "3"}},
        {"MM", "M", {"", ""}},
        {"M3", "M", {"", "3"}},
        {"", "M", {}},
        {"115200 baud", " ", {"115200", "baud"}},
        {"a  b ", " ", {"a", "", "b"}},
        {"x" + kTrailM + "M2", "M", {"x" + kTrailM, "2"}},
        {kZhong + "ab" + kZhong, "ab", {kZhong, kZhong}},
        {"plain", "", {"plain"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitText(c.text, c.separator), c.parts) << c.text;
}

namespace {

// Only the structure of the UTF-8 is checked: the lead byte's high bits give a length of 1 to 4,
// and each following byte must be 10xxxxxx. Overlong forms and surrogates are not checked.
bool isValidUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // For example, 0xE4 >> 4 is 14, giving 3 bytes; 0xFF matches no form and gives 0.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

} // namespace

TEST(TextConversions, RandomBytesAreHandledSafely)
{
    std::mt19937 rng(936);
    const char pool[] = "0123456789+-. \tMmaz\xA3\xB0\xB9\xAB\xAD\xAE\x81\x40\x61\xD6\xD0\xFF\x80";
    for (int n = 0; n < 5000; ++n) {
        std::string s(rng() % 40, ' ');
        for (char& c : s)
            c = rng() % 3 ? pool[rng() % (sizeof pool - 1)] : static_cast<char>(rng());

        std::string upper = toUpperCase(s);
        ASSERT_EQ(upper.size(), s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (upper[i] != s[i]) {
                ASSERT_TRUE(s[i] >= 'a' && s[i] <= 'z');
            }
        }

        // Rejoining the parts with the separator must reproduce a prefix of the input. Only one
        // trailing separator, whose empty part is dropped, may be missing.
        for (std::string sep : {"M", " ", "\xD6\xD0"}) {
            auto parts = splitText(s, sep);
            std::string joined;
            for (std::size_t i = 0; i < parts.size(); ++i)
                joined += (i ? sep : "") + parts[i];
            ASSERT_EQ(s.compare(0, joined.size(), joined), 0) << s;
            std::size_t rest = s.size() - joined.size();
            // Only the dropped empty last part, that is one trailing separator, is missing.
            ASSERT_TRUE(rest == 0 || (rest == sep.size() && s.ends_with(sep))) << s;
        }

        // Undecodable bytes are replaced, so any input decodes to valid UTF-8, and re-encoding and
        // decoding again stays valid.
        std::string utf8 = cp936ToUtf8(s);
        ASSERT_TRUE(isValidUtf8(utf8)) << s;
        std::string back = utf8ToCp936(utf8);
        ASSERT_TRUE(isValidUtf8(cp936ToUtf8(back)));

        int64_t i64 = toInt64(s);
        int32_t i32 = toInteger(s);
        // Outside 32-bit range the 32-bit reader saturates, so the results are compared only where
        // the 64-bit value fits.
        if (i64 >= INT32_MIN && i64 <= INT32_MAX) {
            ASSERT_EQ(i32, i64) << s;
        }
        double d = toNumber(s);
        ASSERT_FALSE(std::isnan(d)) << s;
    }
}
