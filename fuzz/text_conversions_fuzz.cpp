// The number and text conversions on any bytes, each against an independent reading:
//   - toNumber, toInteger and toInt64 read what the C library's strtod and strtoll read from the
//     same text once its full-width digits, signs and point are ASCII;
//   - formatNumber writes the value by its rule, read afresh here: the magnitude times 10 to the
//     places, 1e-12 added and halves rounded away from zero, the digits of that whole number with
//     the point put in, a minus sign exactly when the sign bit is set. Values near a half (a whole
//     number and a half, shifted by the places) are written as well as the text's own number and
//     the input's first eight bytes as a double. Where a double holds too few digits for that
//     reading, the text is the value to within half a unit of its last place (the C library's own
//     text when the double has no digits left for rounding);
//   - code page 936 text comes back unchanged through UTF-8, UTF-8 text through code page 936
//     but for characters that code page lacks, and each direction gives only valid text;
//   - toUpperCase changes the ASCII letters and nothing else, never the second byte of a
//     double-byte character, sameIgnoringCase compares the texts so upper-cased, and splitText's
//     parts joined again give the text, cut only where a separator starts a character.
#include "platform/text/text.h"

#include "fuzz_check.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Ten to the places formatNumber takes, each exact in a double.
constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                             1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

// A byte that opens a double-byte character of code page 936; the byte after it is its second.
bool isLead(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

// ASCII a..z to A..Z, every other byte as it is, both bytes of a double-byte character too.
std::string upperCased(std::string_view cp936)
{
    std::string out(cp936);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (isLead(out[i]) && i + 1 < out.size())
            ++i;
        else if (out[i] >= 'a' && out[i] <= 'z')
            out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
    return out;
}

// The code points of valid UTF-8, or false.
template <typename F>
bool eachCodePoint(std::string_view s, F&& f)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80               ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (n == 0 || i + n > s.size())
            return false;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return false;
        f(cp);
        i += n;
    }
    return true;
}

bool isValidUtf8(std::string_view s)
{
    return eachCodePoint(s, [](char32_t) {});
}

// The text as the number readers see it: ASCII, and the full-width digits, signs and point of
// code page 936 (A3 B0..B9, A3 AB, A3 AD, A3 AE) as ASCII, up to its first other character, then
// only up to the first character that no number has (so that the C library reads no
// hexadecimal, infinity or NaN).
std::string numberReading(std::string_view cp936, std::string_view allowed)
{
    std::string ascii;
    for (std::size_t i = 0; i < cp936.size(); ++i) {
        char c = cp936[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (c != '\xA3' || i + 1 == cp936.size())
                break;
            const auto trail = static_cast<unsigned char>(cp936[++i]);
            if (trail >= 0xB0 && trail <= 0xB9)
                c = static_cast<char>('0' + trail - 0xB0);
            else if (trail == 0xAB || trail == 0xAD || trail == 0xAE)
                c = trail == 0xAB ? '+' : trail == 0xAD ? '-' : '.';
            else
                break;
        }
        if (allowed.find(c) == std::string_view::npos)
            break;
        ascii += c;
    }
    return ascii;
}

void checkNumberReaders(std::string_view cp936)
{
    const std::string real = numberReading(cp936, " \t\n\v\f\r0123456789+-.eE");
    const double expected = std::strtod(real.c_str(), nullptr);
    const double got = text::toNumber(cp936);
    require(std::memcmp(&expected, &got, sizeof got) == 0, "toNumber reads what strtod reads");

    const std::string integer = numberReading(cp936, " \t\n\v\f\r0123456789+-");
    const long long wide = std::strtoll(integer.c_str(), nullptr, 10);
    require(text::toInt64(cp936) == wide, "toInt64 reads what strtoll reads, saturated");
    const long long narrow = std::clamp<long long>(wide, INT32_MIN, INT32_MAX);
    require(text::toInteger(cp936) == narrow, "toInteger reads what strtoll reads, saturated to 32 bits");
}

// The text formatNumber writes for the value by its rule, or nothing where the double's own
// rounding of the product can decide the last digit (too close to a half, or too large).
std::optional<std::string> ruleText(double value, int places)
{
    const double product = std::fabs(value) * powers[places];
    if (!(product < 0x1p50))
        return std::nullopt;
    const double whole = std::floor(product);
    const double beyondHalf = product - whole + 1e-12 - 0.5;
    if (std::fabs(beyondHalf) <= 2 * (std::nextafter(product, INFINITY) - product))
        return std::nullopt;
    std::string digits = std::to_string(static_cast<uint64_t>(whole) + (beyondHalf >= 0 ? 1 : 0));
    if (digits.size() <= std::size_t(places))
        digits.insert(0, std::size_t(places) + 1 - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - std::size_t(places), ".");
    return (std::signbit(value) ? "-" : "") + digits;
}

void checkFormatNumber(double value, int asked)
{
    const int decimals = std::clamp(asked, 0, 17);
    // Exactly the room the interface promises, so that a write past it is caught.
    const auto buffer = std::make_unique<char[]>(text::kNumberTextCapacity);
    const std::size_t length = text::formatNumberTo(buffer.get(), value, asked);
    require(length < text::kNumberTextCapacity, "formatNumberTo stays within its capacity");
    const std::string written(buffer.get(), length);
    require(written == text::formatNumber(value, asked), "formatNumber and formatNumberTo agree");

    if (std::isnan(value)) {
        require(written == "nan", "NaN is written as nan");
        return;
    }
    const bool minus = !written.empty() && written[0] == '-';
    require(minus == std::signbit(value), "a minus sign stands exactly when the sign bit is set");
    const std::string body = written.substr(minus ? 1 : 0);
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        require(body == "inf", "an infinity is written as inf");
        return;
    }
    const std::size_t point = body.find('.');
    const std::size_t whole = point == std::string::npos ? body.size() : point;
    require(whole > 0 && (whole == 1 || body[0] != '0'), "one integer digit at least, no leading zero");
    require(decimals == 0 ? point == std::string::npos : body.size() - whole - 1 == std::size_t(decimals),
            "exactly the asked decimals follow the point");
    require(std::all_of(body.begin(), body.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }),
            "digits and one point only");

    if (const auto rule = ruleText(value, decimals)) {
        require(written == *rule, "the text is the value rounded by the rule, halves away from zero");
        return;
    }
    const double scaledDouble = magnitude * std::pow(10.0, decimals);
    if (scaledDouble + 0.5 < 1e17) {
        std::string digits = body;
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        const long double shown = std::strtold(digits.c_str(), nullptr);
        const long double exact = static_cast<long double>(magnitude) * powl(10.0L, decimals);
        // Half a unit of the last place, with room for the double's own product and the nudge.
        const long double slack = 0.5L + exact * 0x1p-51L + 1e-9L;
        require(fabsl(shown - exact) <= slack, "the text is the value rounded to the last place");
    } else if (scaledDouble >= 1e19) {
        require(std::strtod(body.c_str(), nullptr) == magnitude, "a value with no digits to round reads back exactly");
    }
}

void checkToText(double value)
{
    if (std::isnan(value))
        return;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.13g", value);
    require(text::toText(value) == expected, "toText is the %.13g form");
}

void checkCodePage(std::string_view bytes)
{
    const std::string utf8 = text::cp936ToUtf8(bytes);
    require(isValidUtf8(utf8), "code page 936 decodes to valid UTF-8");
    const bool valid936 = utf8.find(kReplacement) == std::string::npos;
    if (valid936)
        require(text::utf8ToCp936(utf8) == bytes, "valid code page 936 text comes back unchanged through UTF-8");

    const std::string cp936 = text::utf8ToCp936(bytes);
    const std::string back = text::cp936ToUtf8(cp936);
    require(back.find(kReplacement) == std::string::npos, "UTF-8 encodes to valid code page 936");
    const auto questionMarks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    if (isValidUtf8(bytes) && questionMarks(cp936) == questionMarks(bytes))
        require(back == bytes, "UTF-8 text that code page 936 holds comes back unchanged");
}

void checkCaseAndSplit(std::string_view bytes)
{
    require(text::toUpperCase(bytes) == upperCased(bytes), "toUpperCase changes the ASCII letters, nothing else");
    const std::size_t half = bytes.size() / 2;
    const std::string_view a = bytes.substr(0, half);
    const std::string_view b = bytes.substr(half);
    require(text::sameIgnoringCase(a, b) == (upperCased(a) == upperCased(b)),
            "sameIgnoringCase compares the texts upper-cased");
    std::string other(b);
    for (char& c : other)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    require(text::sameIgnoringCase(b, other) == (upperCased(b) == upperCased(other)),
            "sameIgnoringCase compares the texts upper-cased");

    if (bytes.empty())
        return;
    const std::size_t sepLength = isLead(bytes[0]) && bytes.size() > 1 ? 2 : 1;
    const std::string_view separator = bytes.substr(0, sepLength);
    const std::string_view s = bytes.substr(sepLength);
    // Where characters start: a separator is found only there.
    std::string boundaries(s.size() + 1, 0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        boundaries[i] = 1;
        if (isLead(s[i]))
            ++i;
    }
    boundaries[s.size()] = 1;
    const auto separatorAt = [&](std::size_t i) {
        return boundaries[i] && s.substr(i).starts_with(separator);
    };

    std::size_t at = 0;
    const auto parts = text::splitText(s, separator);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            require(separatorAt(at), "parts are cut where a separator starts a character");
            at += separator.size();
        }
        require(s.substr(at).starts_with(parts[i]), "the parts joined again give the text");
        for (std::size_t k = at; k + separator.size() <= at + parts[i].size(); ++k)
            require(!separatorAt(k), "no part holds a separator");
        at += parts[i].size();
    }
    require(at == s.size() || (at + separator.size() == s.size() && separatorAt(at)),
            "only a last separator is left out of the parts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkNumberReaders(bytes);
    checkCodePage(bytes);
    checkCaseAndSplit(bytes);

    // Values to write: the number the text reads, and the first eight bytes as a double.
    const int decimals = size > 0 ? static_cast<int>(data[size - 1] % 21) - 2 : 2;
    const double read = text::toNumber(bytes);
    checkFormatNumber(read, decimals);
    checkToText(read);
    if (size >= 8) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkFormatNumber(raw, decimals);
        checkToText(raw);
    }
    if (size >= 2) {
        // A whole number and a half, shifted by the places: which way its last digit goes is
        // for the nudge to tell.
        const int places = std::clamp(decimals, 0, 17);
        const double half = ((data[0] | (data[1] << 8)) % 2048 + 0.5) / powers[places];
        checkFormatNumber(half, decimals);
        checkFormatNumber(-half, decimals);
    }
    return 0;
}
