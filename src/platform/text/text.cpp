#include "platform/text/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <limits>

namespace text {

namespace {

// One converter per thread and direction: iconv handles keep shift state and are not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (handle_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on a byte sequence it cannot take, appends `replacement` and skips
    // `skip(rest)` bytes of the input.
    template <typename Skip>
    std::string run(std::string_view in, std::string_view replacement, Skip skip) const
    {
        std::string out;
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            out.assign(in);
            return out;
        }
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            std::size_t r = iconv(handle_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (cut short at the end): replace and step over.
            out.resize(used);
            out.append(replacement);
            used = out.size();
            out.resize(used + srcLeft * 2 + 16);
            std::size_t n = std::min(skip(std::string_view(src, srcLeft)), srcLeft);
            src += n;
            srcLeft -= n;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t handle_;
};

std::size_t utf8SequenceLength(std::string_view rest)
{
    auto c = static_cast<unsigned char>(rest[0]);
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    // A sequence broken by a byte that is not a continuation ends before that byte.
    for (std::size_t i = 1; i < n; ++i)
        if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80)
            return i;
    return n;
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The full-width forms of code page 936 that read as ASCII: ０..９ ＋ － ． are A3 B0..B9,
// A3 AB, A3 AD, A3 AE.
constexpr unsigned char kFullWidthLead = 0xA3;

// The ASCII character the text holds at `i` and the number of bytes it takes; 0 when the
// character there has no ASCII reading.
struct AsciiChar {
    char c;
    std::size_t size;
};

AsciiChar readAscii(std::string_view s, std::size_t i)
{
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return {static_cast<char>(c), 1};
    if (c == kFullWidthLead && i + 1 < s.size()) {
        auto t = static_cast<unsigned char>(s[i + 1]);
        if (t >= 0xB0 && t <= 0xB9)
            return {static_cast<char>('0' + (t - 0xB0)), 2};
        if (t == 0xAB)
            return {'+', 2};
        if (t == 0xAD)
            return {'-', 2};
        if (t == 0xAE)
            return {'.', 2};
    }
    return {0, 0};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves i past leading blanks and one sign (ASCII or full-width); true when the sign was a minus.
bool skipBlanksAndSign(std::string_view s, std::size_t& i)
{
    while (i < s.size() && isSpace(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < s.size()) {
        AsciiChar a = readAscii(s, i);
        if (a.c == '+' || a.c == '-') {
            i += a.size;
            return a.c == '-';
        }
    }
    return false;
}

template <typename T>
T readInteger(std::string_view s)
{
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(s, i);
    // Accumulate toward the sign so that the most negative value is reachable.
    constexpr T kMax = std::numeric_limits<T>::max();
    constexpr T kMin = std::numeric_limits<T>::min();
    T value = 0;
    bool saturated = false;
    while (i < s.size()) {
        AsciiChar a = readAscii(s, i);
        if (a.size == 0 || !isDigit(a.c))
            break;
        i += a.size;
        if (saturated)
            continue;
        T d = a.c - '0';
        if (negative) {
            if (value < (kMin + d) / 10) {
                value = kMin;
                saturated = true;
            } else {
                value = value * 10 - d;
            }
        } else {
            if (value > (kMax - d) / 10) {
                value = kMax;
                saturated = true;
            } else {
                value = value * 10 + d;
            }
        }
    }
    return value;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                             1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

} // namespace

std::string cp936ToUtf8(std::string_view cp936)
{
    thread_local Converter converter("UTF-8", "CP936");
    return converter.run(cp936, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; });
}

std::string utf8ToCp936(std::string_view utf8)
{
    thread_local Converter converter("CP936", "UTF-8");
    return converter.run(utf8, "?", utf8SequenceLength);
}

std::size_t formatNumberTo(char* out, double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 17);
    char* p = out;
    if (std::isnan(value)) {
        std::memcpy(p, "nan", 3);
        return 3;
    }
    if (std::signbit(value))
        *p++ = '-';
    double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        std::memcpy(p, "inf", 3);
        return static_cast<std::size_t>(p - out) + 3;
    }
    double scaled = magnitude * kPow10[decimals] + 1e-12 + 0.5;
    if (scaled < 1e18) {
        // Digits from the lowest up, padded so that one integer digit stands before the point.
        auto whole = static_cast<uint64_t>(scaled);
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        while (count < decimals + 1)
            digits[count++] = '0';
        for (int i = count - 1; i >= decimals; --i)
            *p++ = digits[i];
        if (decimals > 0) {
            *p++ = '.';
            for (int i = decimals - 1; i >= 0; --i)
                *p++ = digits[i];
        }
        return static_cast<std::size_t>(p - out);
    }
    // Far beyond any readout: the double has no digits left for the nudge to move.
    int n = std::snprintf(p, kNumberTextCapacity - 1, "%.*f", decimals, magnitude);
    return static_cast<std::size_t>(p - out) + static_cast<std::size_t>(std::max(n, 0));
}

std::string formatNumber(double value, int decimals)
{
    char buf[kNumberTextCapacity];
    return std::string(buf, formatNumberTo(buf, value, decimals));
}

std::string toText(double value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 13);
    return std::string(buf, res.ptr);
}

int32_t toInteger(std::string_view cp936) { return readInteger<int32_t>(cp936); }

int64_t toInt64(std::string_view cp936) { return readInteger<int64_t>(cp936); }

double toNumber(std::string_view s)
{
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(s, i);
    // Gather the number in ASCII, then let from_chars round it exactly.
    std::string ascii;
    std::size_t mantissaDigits = 0;
    long leadingExponent = 0; // order of magnitude of the mantissa, for out-of-range results
    bool seenNonZero = false;
    bool afterPoint = false;
    while (i < s.size()) {
        AsciiChar a = readAscii(s, i);
        if (a.size == 0)
            break;
        if (isDigit(a.c)) {
            ++mantissaDigits;
            if (a.c != '0')
                seenNonZero = true;
            if (!afterPoint && seenNonZero)
                ++leadingExponent;
            else if (afterPoint && !seenNonZero)
                --leadingExponent;
        } else if (a.c == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
        ascii.push_back(a.c);
        i += a.size;
    }
    if (mantissaDigits == 0)
        return 0.0;
    // An exponent counts only when at least one digit follows the 'e' and its sign.
    if (i < s.size()) {
        AsciiChar e = readAscii(s, i);
        if (e.c == 'e' || e.c == 'E') {
            std::size_t j = i + e.size;
            std::string exponent = "e";
            if (j < s.size()) {
                AsciiChar sign = readAscii(s, j);
                if (sign.c == '+' || sign.c == '-') {
                    exponent.push_back(sign.c);
                    j += sign.size;
                }
            }
            bool digits = false;
            while (j < s.size()) {
                AsciiChar d = readAscii(s, j);
                if (d.size == 0 || !isDigit(d.c))
                    break;
                exponent.push_back(d.c);
                digits = true;
                j += d.size;
            }
            if (digits)
                ascii += exponent;
        }
    }
    double value = 0.0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        long exponentValue = 0;
        auto ePos = ascii.find('e');
        if (ePos != std::string::npos) {
            std::string_view digits(ascii.data() + ePos + 1, ascii.size() - ePos - 1);
            bool expNegative = !digits.empty() && digits[0] == '-';
            if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
                digits.remove_prefix(1);
            for (char c : digits)
                exponentValue = std::min(exponentValue * 10 + (c - '0'), 100000L);
            if (expNegative)
                exponentValue = -exponentValue;
        }
        value = leadingExponent + exponentValue > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

namespace {
unsigned char upperAscii(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
} // namespace

std::string toUpperCase(std::string_view s)
{
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (isLeadByte(c) && i + 1 < out.size())
            ++i; // both bytes of a double-byte character stay as they are
        else
            out[i] = static_cast<char>(upperAscii(c));
    }
    return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto c = static_cast<unsigned char>(a[i]);
        const auto d = static_cast<unsigned char>(b[i]);
        if (isLeadByte(c) && i + 1 < a.size()) {
            // A double-byte character matches only itself, trail byte included.
            if (c != d || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (upperAscii(c) != upperAscii(d)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> splitText(std::string_view s, std::string_view separator)
{
    std::vector<std::string> parts;
    if (separator.empty()) {
        if (!s.empty())
            parts.emplace_back(s);
        return parts;
    }
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.substr(i).starts_with(separator)) {
            parts.emplace_back(s.substr(start, i - start));
            i += separator.size();
            start = i;
        } else {
            i += isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        }
    }
    if (start < s.size())
        parts.emplace_back(s.substr(start));
    return parts;
}

} // namespace text
