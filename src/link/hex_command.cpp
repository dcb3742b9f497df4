/*
 * Turns a typed hex command into bytes, scanning from the left. Blanks are skipped, and each hex
 * digit starts a byte that takes the next character as its low digit when that is also a hex
 * digit. Letters are upper-cased first, so lower-case digits count. Any other character fails with
 * kNonHexMessage, and more than kMaxCommandBytes bytes fail with kTooLongMessage.
 */
#include "link/hex_command.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Only called on characters isHexDigit accepted: '0'..'9' are at most 64 and give c - 48, while
// 'A'..'F' give c - 55, so 'F' is 15.
uint8_t digitValue(char c) { return static_cast<uint8_t>(c <= 64 ? c - 48 : c - 55); }

HexCommandResult failure(const char* message) { return {false, {}, message, kHexCommandTitle}; }

} // namespace

uint8_t hexPairToByte(char high, char low)
{
    return static_cast<uint8_t>(digitValue(high) * 16 + digitValue(low));
}

HexCommandResult parseHexCommand(std::string_view text)
{
    HexCommandResult result;
    const std::size_t n = text.size();
    std::size_t i = 0; // 0-based position
    while (i < n) {
        while (i < n && text[i] == ' ')
            ++i;
        if (i == n)
            break;
        char first = upper(text[i]);
        if (!isHexDigit(first))
            return failure(kNonHexMessage);
        uint8_t byte;
        // A lone last digit is its own byte: "A5 7" gives 0xA5 and then 0x07.
        if (i + 1 == n) {
            byte = digitValue(first);
        } else {
            char second = upper(text[i + 1]);
            if (isHexDigit(second))
                byte = hexPairToByte(first, second);
            else if (second == ' ')
                byte = digitValue(first);
            else
                return failure(kNonHexMessage);
        }
        // Checked before the push, so exactly 50 bytes succeed and a 51st fails.
        if (result.bytes.size() == kMaxCommandBytes)
            return failure(kTooLongMessage);
        result.bytes.push_back(byte);
        // Steps over both characters of a pair, or over a lone digit and the blank after it.
        i += 2;
    }
    result.ok = true;
    return result;
}
