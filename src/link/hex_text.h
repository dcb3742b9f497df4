#pragma once
// Byte to hex digits, as the hex data page shows received bytes.
#include <array>
#include <cstdint>
#include <string>

// Two upper-case hex digits, high half first: 0x07 gives "07", 0x5A gives "5A".
constexpr std::array<char, 2> byteToHexDigits(uint8_t b)
{
    constexpr char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0x0F]};
}

inline std::string byteToHexText(uint8_t b)
{
    auto d = byteToHexDigits(b);
    return std::string(d.data(), d.size());
}
