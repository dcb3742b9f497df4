#pragma once
// A command typed as hex digit pairs ("A5 45 EA") into the bytes to send.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxCommandBytes = 50;

struct HexCommandResult {
    bool ok = false;
    std::vector<uint8_t> bytes; // on success: 0..50 bytes in the order the text spells them
    const char* message = "";   // on failure: the text to show (UTF-8) ...
    const char* title = "";     // ... under this title; the caller shows it and sends nothing
};

inline constexpr const char* kNonHexMessage = "输入数据含有不是十六进制字符";
inline constexpr const char* kTooLongMessage = "命令不能超过50字节";
inline constexpr const char* kHexCommandTitle = "温馨提示";

// Two upper-case hex digit characters to a byte.
uint8_t hexPairToByte(char high, char low);

// Reads the text (code page 936 bytes) from the left: blanks separate; a digit pairs with the
// character right after it; a digit followed by a blank, or standing last, is a byte of its own.
// Fails at the first byte that is neither a blank nor a hex digit where a digit is due or as the
// second character of a pair, and when the text spells more than 50 bytes.
HexCommandResult parseHexCommand(std::string_view cp936);
