#pragma once
// Text and number conversions shared by every subsystem.
//
// Texts the program stores or compares byte by byte (settings values, command texts, port and
// baud texts) are byte strings in code page 936 (GBK): ASCII bytes stand for themselves and a
// byte 0x81..0xFE followed by another byte forms one double-byte character. The routines below
// that read or change such texts work on those bytes and never split or change a double-byte
// character. Number texts produced here are plain ASCII, which reads the same in UTF-8.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Code page 936 bytes to UTF-8. A byte sequence that is not valid code page 936 becomes
// U+FFFD for its first byte and decoding goes on with the next byte.
std::string cp936ToUtf8(std::string_view cp936);

// UTF-8 to code page 936 bytes. A character that code page 936 cannot hold, or a byte that is
// not valid UTF-8, becomes '?'.
std::string utf8ToCp936(std::string_view utf8);

// True when the byte opens a double-byte character of code page 936.
constexpr bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Room for the longest text formatNumberTo writes (309 integer digits of the largest double,
// sign, point and 17 decimals).
inline constexpr std::size_t kNumberTextCapacity = 352;

// The value rounded to `decimals` places (0..17), halves away from zero: 1e-12 is added to the
// magnitude times 10^decimals before the fraction is cut, so 1.005 gives "1.01" with 2 places.
// Exactly `decimals` digits follow the point, no digit grouping, and a minus sign stands before
// every value whose sign bit is set, so -0.0 and -0.001 give "-0.00". Writes into `out`
// (at least kNumberTextCapacity bytes) and returns the length; no allocation.
std::size_t formatNumberTo(char* out, double value, int decimals);
std::string formatNumber(double value, int decimals);

// An integer in plain decimal, minus sign when negative.
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string toText(T value)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// A double in the shortest "%.13g" form (10.0 gives "10", 0.5 gives "0.5").
std::string toText(double value);

// Leading white space skipped, an optional sign, then the decimal digits up to the first other
// character; 0 when there are no digits. The full-width digits and signs of code page 936
// (０..９, ＋, －) read as their ASCII forms. Values beyond the type's range saturate.
int32_t toInteger(std::string_view cp936);
int64_t toInt64(std::string_view cp936);

// The decimal number at the start of the text (after white space): sign, digits, a point and
// more digits, an exponent; reading stops at the first character that cannot continue the
// number. Full-width digits, signs and the full-width point read as ASCII. 0 when there is no
// number. Values beyond the double range give ±infinity as the nearest double would.
double toNumber(std::string_view cp936);

// ASCII a..z to A..Z; every other byte, and both bytes of a double-byte character, unchanged.
std::string toUpperCase(std::string_view cp936);
// toUpperCase(a) == toUpperCase(b), without making either.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// Parts of the text between occurrences of `separator` (not empty). An empty part between two
// separators (or before the first) counts; an empty last part is dropped, so "COM" split at "M"
// gives only "CO". A separator is only found at a character boundary, never inside a
// double-byte character. An empty text gives no parts.
std::vector<std::string> splitText(std::string_view cp936, std::string_view separator);

} // namespace text
