/*
 * Checks the text-to-value helpers behind the link settings. They read a port number, a baud rate
 * and an auto-send period out of user text, look up the description of a preset command by its
 * exact text, and add to a 32-bit sent-byte count that wraps. Each test runs a table of inputs
 * through one helper and streams the input text on failure, so the failing row is named.
 */
#include "link/link_inputs.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace link_inputs;

TEST(LinkInputs, PortNumberIsTheIntegerAfterTheFirstM)
{
    // A nullopt row has no text after its first M, or no M at all; a 0 row has text after the
    // first M that does not start with an integer. "COMM3" leaves "M3", which gives 0, while "COM"
    // leaves nothing and gives nullopt.
    struct Case {
        std::string text;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"COM3", 3}, {"com3", 3}, {"COM10", 10}, {"cOm100", 100},
        {"COMM3", 0},          // parts CO, "", 3: the second part holds no digits
        {"COM 7", 7},          // leading blanks of the part are skipped
        {"COM5x", 5}, {"COMx5", 0}, {"M12", 12},
        {"COM", std::nullopt}, {"com", std::nullopt}, {"TTY0", std::nullopt}, {"XM", std::nullopt},
        {"\xA3\xCD" "1", std::nullopt},   // a full-width M is not the letter M
    };
    for (const Case& c : cases)
        EXPECT_EQ(portNumberFromText(c.text), c.number) << c.text;
}

TEST(LinkInputs, BaudRateIsTheIntegerBeforeTheFirstBlank)
{
    struct Case {
        std::string text;
        int rate;
    };
    // The rate is read only from the text before the first blank, so " 115200 baud" gives 0
    // because that part is empty. "19200baud" gives 19200 because leading digits are taken even
    // with no blank after them.
    const Case cases[] = {
        {"115200 baud", 115200}, {"9600 baud", 9600}, {"57600", 57600}, {" 115200 baud", 0},
        {"abc", 0}, {"19200baud", 19200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(baudRateFromText(c.text), c.rate) << c.text;
}

TEST(LinkInputs, AutoSendPeriodCutsTheLeadingNumberTowardZero)
{
    struct Case {
        std::string text;
        int32_t period;
    };
    // The text is read as a number, cut toward zero and held to the int32 range. So 2.9 gives 2,
    // 0.5 gives 0, -3 stays -3, and both eleven-digit values and 1e999 stop at the int32 limits.
    const Case cases[] = {
        {"250ms", 250}, {"2.9", 2}, {"abc", 0}, {"", 0}, {"10", 10}, {"  500", 500}, {"-3", -3}, {"0.5", 0},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"1e999", std::numeric_limits<int32_t>::max()},
        {"\xA3\xB2\xA3\xB0", 20},   // full-width digits read as digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoSendPeriodFromText(c.text), c.period) << c.text;
}

TEST(LinkInputs, PresetDescriptionsMatchOnlyTheExactCommandText)
{
    EXPECT_EQ(presetDescription("A5 AF 54"), "修改模块波特率为115200 baud");
    EXPECT_EQ(presetDescription("A5 45 EA"), "查询输出欧拉角数据");
    EXPECT_EQ(presetDescription("AA 38 E2"), "连续输出欧拉角、四元数数据，重新上电不自动输出");
    EXPECT_EQ(presetDescription("A5 57 FC"), "校准模块");
    EXPECT_EQ(presetDescription("a5 af 54"), std::nullopt);
    EXPECT_EQ(presetDescription("A5 AF 54 "), std::nullopt);
    EXPECT_EQ(presetDescription("A5AF54"), std::nullopt);
    // Exactly nine presets exist, and the loop requires each preset's own command to look up its
    // own description. Two presets sharing a command text with different descriptions would fail
    // here.
    ASSERT_EQ(commandPresets().size(), 9u);
    for (const CommandPreset& preset : commandPresets())
        EXPECT_EQ(presetDescription(preset.command), preset.description);
}

TEST(LinkInputs, SentByteCountWrapsAt32Bits)
{
    EXPECT_EQ(addSentBytes(0, 3), 3);
    // INT32_MAX + 1 wraps to INT32_MIN. So (INT32_MAX - 1) + 50 = INT32_MAX + 49, which wraps to
    // INT32_MIN + 48.
    EXPECT_EQ(addSentBytes(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(addSentBytes(std::numeric_limits<int32_t>::max() - 1, 50), std::numeric_limits<int32_t>::min() + 48);
    EXPECT_EQ(addSentBytes(-1, 1), 0);
    EXPECT_EQ(addSentBytes(7, 0), 7);
}
