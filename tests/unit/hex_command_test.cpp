/*
 * parseHexCommand turns typed text into command bytes. Hex digits pair up from the left, a plain
 * space separates them, and a digit left alone becomes a byte of its own. Any other character
 * fails the whole parse, as does a command longer than kMaxCommandBytes. A failure leaves bytes
 * empty and fills in the message and title to show. hexPairToByte gives the value of one two-digit
 * pair, and the random test checks the length bound and the choice of message over arbitrary
 * input.
 */
#include "link/hex_command.h"

#include <gtest/gtest.h>

#include <random>

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Each run of digits splits into pairs from its left, and an odd last digit stands alone, so "5A5"
// gives 0x5A then 0x05 and "A 5" gives 0x0A then 0x05. Text with no digits at all still succeeds,
// with no bytes.
TEST(HexCommand, TextsThatConvert)
{
    struct Case {
        std::string text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"A5 45 EA", {0xA5, 0x45, 0xEA}},
        {"a5 45 ea", {0xA5, 0x45, 0xEA}},
        {"A545EA", {0xA5, 0x45, 0xEA}},
        {"  A5   45", {0xA5, 0x45}},
        {"5", {0x05}},
        {"A5 4", {0xA5, 0x04}},
        {"A 5", {0x0A, 0x05}},
        {"5A5", {0x5A, 0x05}},
        {"A5 4 5", {0xA5, 0x04, 0x05}},
        {"A5 ", {0xA5}},
        {"   ", {}},
        {"", {}},
        {"FF", {0xFF}},
        {"00 0f f0 9A", {0x00, 0x0F, 0xF0, 0x9A}},
        {"AA 38 E2", {0xAA, 0x38, 0xE2}},
    };
    for (const Case& c : cases) {
        HexCommandResult r = parseHexCommand(c.text);
        EXPECT_TRUE(r.ok) << '"' << c.text << '"';
        EXPECT_EQ(r.bytes, c.bytes) << '"' << c.text << '"';
    }
}

// Only a plain space separates. A tab, a comma, the x of "0x" and any byte outside ASCII each
// count as non-hex, wherever they stand in the text.
TEST(HexCommand, NonHexCharactersFailWithTheirMessage)
{
    const std::string cases[] = {
        "A5G",
        "AG",
        "A5,45",
        "G",
        "A5\t45",
        "\xA3\xB1",       // full-width 1
        "A5 \xD6\xD0",    // a Chinese character after a good pair
        "0x12",
        "A5 45 EA Z 12 34",
    };
    for (const std::string& text : cases) {
        HexCommandResult r = parseHexCommand(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_TRUE(r.bytes.empty()) << text << ": bytes before the bad character are dropped";
        EXPECT_STREQ(r.message, "输入数据含有不是十六进制字符") << text;
        EXPECT_STREQ(r.title, "温馨提示") << text;
    }
}

// The loop alternates "a5" and "5A" with single spaces between them, spelling exactly 50 bytes,
// and trailing spaces add none. A 51st byte fails with the length message in every form tried: a
// separate pair, a digit glued onto the last pair ("5A1" is 0x5A, 0x01), 102 digits with no
// spaces, or 10000 zeros.
TEST(HexCommand, AtMostFiftyBytes)
{
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += (i ? " " : "") + std::string(i % 2 ? "5A" : "a5");
    HexCommandResult whole = parseHexCommand(fifty);
    ASSERT_TRUE(whole.ok);
    ASSERT_EQ(whole.bytes.size(), 50u);
    EXPECT_EQ(whole.bytes.front(), 0xA5);
    EXPECT_EQ(whole.bytes.back(), 0x5A);
    EXPECT_TRUE(parseHexCommand(fifty + "   ").ok);

    for (const std::string& text : {fifty + " 01", fifty + "1", std::string(102, 'F'), std::string(10000, '0')}) {
        HexCommandResult r = parseHexCommand(text);
        EXPECT_FALSE(r.ok) << text.size();
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_STREQ(r.message, "命令不能超过50字节");
        EXPECT_STREQ(r.title, "温馨提示");
    }
}

TEST(HexCommand, PairValue)
{
    EXPECT_EQ(hexPairToByte('0', '0'), 0x00);
    EXPECT_EQ(hexPairToByte('A', '5'), 0xA5);
    EXPECT_EQ(hexPairToByte('F', 'F'), 0xFF);
    EXPECT_EQ(hexPairToByte('9', 'A'), 0x9A);
}

// The fixed seed makes every run the same. About seven draws in eight come from the first 26 pool
// characters, which are hex digits and spaces, and the rest come from the whole pool, which adds
// non-hex characters.
TEST(HexCommand, RandomTextsNeverSpellMoreThanFiftyBytes)
{
    std::mt19937 rng(50);
    const std::string_view pool = "0123456789abcdefABCDEF    G,\t\xA3\xB0\xD6\xD0";
    for (int n = 0; n < 20000; ++n) {
        std::string text(rng() % 160, ' ');
        for (char& c : text)
            c = rng() % 8 ? pool[rng() % 26] : pool[rng() % pool.size()];
        const HexCommandResult result = parseHexCommand(text);
        ASSERT_LE(result.bytes.size(), kMaxCommandBytes);
        if (result.ok)
            continue;
        ASSERT_TRUE(result.bytes.empty()) << text;
        const std::string_view message = result.message;
        // Text made only of hex digits and spaces can fail only by being too long. Otherwise
        // either message may come, since a text can both run past the bound and hold a bad
        // character.
        if (text.find_first_not_of("0123456789abcdefABCDEF ") == std::string::npos)
            ASSERT_EQ(message, kTooLongMessage) << text;
        else
            ASSERT_TRUE(message == kTooLongMessage || message == kNonHexMessage) << text;
    }
}
