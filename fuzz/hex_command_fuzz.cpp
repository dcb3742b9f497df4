// The command box's hex text, any bytes: the parse agrees with the text read as runs of digits.
// Blanks separate runs; each run gives its digits two by two from its left, a last odd digit a
// byte of its own. Any other byte fails the text with the system's message; so does a 51st byte
// (with the message the implementation chose), whichever comes first.
#include "link/hex_command.h"

#include "fuzz_check.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMostBytes = 50;   // one command holds at most this many

int digitOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Expected {
    std::vector<uint8_t> bytes;   // every byte the text spells before its first other character
    bool stoppedAtOther = false;
};

Expected readRuns(std::string_view text)
{
    Expected e;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && digitOf(text[end]) >= 0)
            ++end;
        const bool other = end < text.size() && text[end] != ' ';
        std::size_t run = end - i;
        if (other && run % 2 == 1)
            --run;   // its last digit meets the other character as the second of a pair
        for (std::size_t k = 0; k < run; k += 2) {
            const bool pair = k + 1 < run;
            e.bytes.push_back(static_cast<uint8_t>(pair ? digitOf(text[i + k]) * 16 + digitOf(text[i + k + 1])
                                                        : digitOf(text[i + k])));
        }
        if (other) {
            e.stoppedAtOther = true;
            return e;
        }
        i = end;
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HexCommandResult result = parseHexCommand(text);
    const Expected e = readRuns(text);

    if (e.bytes.size() > kMostBytes) {
        require(!result.ok, "a text spelling more than 50 bytes is refused");
        require(std::strcmp(result.message, kTooLongMessage) == 0, "a 51st byte is refused as too long");
    } else if (e.stoppedAtOther) {
        require(!result.ok, "a text with another character is refused");
        require(std::strcmp(result.message, "输入数据含有不是十六进制字符") == 0,
                "another character is refused as not hex");
    } else {
        require(result.ok, "a text of digits and blanks spelling up to 50 bytes is taken");
        require(result.bytes == e.bytes, "the bytes are the runs read two digits at a time from the left");
    }
    if (!result.ok) {
        require(result.bytes.empty(), "a refused text yields no byte");
        require(std::strcmp(result.title, "温馨提示") == 0, "a refusal has its title");
    }
    return 0;
}
