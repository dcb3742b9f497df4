// Module configuration: output content, module baud rate, calibration, paired boxes, counters.
#include "serial_window_fixture.h"

namespace {

// Drives the module configuration buttons through the fixture's serial window and checks the
// three-byte frames that reach the far end of the pseudo-terminal, along with the record options
// and the counter label 标签11. In every frame shown, the third byte is the low byte of the sum of
// the first two: 0xAA + 0x38 = 0xE2, and 0xA5 + 0xAE = 0x153, which gives 0x53. tickOnly sets the
// eight output-content boxes straight through setChecked. That way each case starts from a known
// tick pattern, and no clicks are needed that would trigger the paired-box handlers.
class Configuration : public SerialWindowFixture {
protected:
    const std::vector<const char*> outputBoxes = {"选择框1", "选择框2", "选择框3", "选择框6",
                                                  "选择框7", "选择框8", "选择框9", "选择框10"};
    void tickOnly(std::initializer_list<const char*> ticked)
    {
        for (const char* box : outputBoxes)
            unit<QAbstractButton>(box).setChecked(std::find_if(ticked.begin(), ticked.end(), [&](const char* t) {
                return std::string(t) == box;
            }) != ticked.end());
    }
};

TEST_F(Configuration, OutputContentFramesAndTheLowByteOfRecordOptions)
{
    openPort();
    // Only the low byte is set from the output boxes, so the high byte read here must survive
    // every case.
    const uint16_t highByte = window().recordOptions() & 0xFF00;
    struct Case {
        std::initializer_list<const char*> ticked;
        std::vector<uint8_t> frame;
    };
    // From these cases the box bits are 选择框2 = 0x40, 选择框3 = 0x20, 选择框6 = 0x10, 选择框7 = 0x08 and
    // 选择框10 = 0x01. All eight boxes together give 0xFF.
    const Case cases[] = {
        {{}, bytesOf({0xAA, 0x00, 0xAA})},
        {{"选择框1", "选择框2", "选择框3", "选择框6", "选择框7", "选择框8", "选择框9", "选择框10"}, bytesOf({0xAA, 0xFF, 0xA9})},
        {{"选择框3", "选择框6", "选择框7"}, bytesOf({0xAA, 0x38, 0xE2})},
        {{"选择框2", "选择框3"}, bytesOf({0xAA, 0x60, 0x0A})},   // both rates, as a restore may leave them
        {{"选择框10"}, bytesOf({0xAA, 0x01, 0xAB})},
    };
    for (const Case& c : cases) {
        tickOnly(c.ticked);
        click("按钮10");
        const auto sent = wire(3);
        EXPECT_EQ(sent, c.frame);
        // The second frame byte is stored as the low byte of recordOptions, next to the saved high
        // byte.
        EXPECT_EQ(window().recordOptions(), highByte | c.frame[1]);
    }
    // Five cases of three bytes each give 15 bytes counted as sent.
    EXPECT_EQ(labelText("标签11"), "15");
}

TEST_F(Configuration, ClosedPortSendsNothingAndKeepsRecordOptions)
{
    const uint16_t before = window().recordOptions();
    tickOnly({"选择框3", "选择框6", "选择框7"});
    // All three sending buttons must refuse on a closed port, each with its own single prompt.
    for (const char* button : {"按钮10", "按钮8", "按钮9"}) {
        SCOPED_TRACE(button);
        dialogs.messages.clear();
        click(button);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "请打开串口");
        EXPECT_EQ(dialogs.messages[0].title, "温馨提示");
    }
    EXPECT_EQ(window().recordOptions(), before);
    EXPECT_EQ(labelText("标签11"), "0");
    // An empty result from wire(1, 100) shows that no byte reached the far end.
    EXPECT_TRUE(wire(1, 100).empty());
}

TEST_F(Configuration, ModuleBaudFollowsThePairedBoxes)
{
    openPort();
    // The fixture starts with 选择框4 ticked and 选择框5 unticked, so the first frame uses the 0xAE
    // command byte.
    ASSERT_TRUE(checked("选择框4"));
    ASSERT_FALSE(checked("选择框5"));
    click("按钮8");
    EXPECT_EQ(wire(3), bytesOf({0xA5, 0xAE, 0x53}));
    click("选择框4");   // unticks 9600, so 115200 becomes ticked
    EXPECT_FALSE(checked("选择框4"));
    EXPECT_TRUE(checked("选择框5"));
    click("按钮8");
    EXPECT_EQ(wire(3), bytesOf({0xA5, 0xAF, 0x54}));
    click("选择框4");
    EXPECT_TRUE(checked("选择框4"));
    EXPECT_FALSE(checked("选择框5"));
    // Clicking the unticked box of the pair moves the tick to it.
    click("选择框5");
    EXPECT_TRUE(checked("选择框5"));
    EXPECT_FALSE(checked("选择框4"));
    // Changing the module rate must not close or reopen the host's port.
    EXPECT_EQ(textOf("按钮5"), "关闭串口") << "the host's own line keeps its rate";
}

// tickOnly is not used here because the moving of the tick only happens on real clicks. Clicking a
// box that is already ticked unticks it and hands the tick to its partner.
TEST_F(Configuration, RatePairMovesTheTickToTheClickedBox)
{
    ASSERT_FALSE(checked("选择框2"));
    ASSERT_FALSE(checked("选择框3"));
    click("选择框2");
    EXPECT_TRUE(checked("选择框2"));
    EXPECT_FALSE(checked("选择框3"));
    click("选择框3");
    EXPECT_TRUE(checked("选择框3"));
    EXPECT_FALSE(checked("选择框2"));
    click("选择框3");
    EXPECT_FALSE(checked("选择框3"));
    EXPECT_TRUE(checked("选择框2"));
}

TEST_F(Configuration, CalibrateSendsItsFrame)
{
    openPort();
    click("按钮9");
    EXPECT_EQ(wire(3), bytesOf({0xA5, 0x57, 0xFC}));
    // One three-byte frame makes the sent counter 3.
    EXPECT_EQ(labelText("标签11"), "3");
}

TEST_F(Configuration, ClearZeroesBothCountersAndRxCountsOnFromZero)
{
    openPort();
    click("按钮9");
    // Drains the calibration frame so it does not linger for later reads.
    wire(3);
    moduleSends(bytesOf({1, 2, 3, 4, 5}));
    EXPECT_EQ(labelText("标签计数"), "5");
    EXPECT_EQ(labelText("标签11"), "3");
    click("按钮16");
    EXPECT_EQ(labelText("标签计数"), "0");
    EXPECT_EQ(labelText("标签11"), "0");
    // After clearing, the receive counter counts from zero: two new bytes show as 2, not 7.
    moduleSends(bytesOf({6, 7}));
    EXPECT_EQ(labelText("标签计数"), "2");
    click("按钮9");
    EXPECT_EQ(labelText("标签11"), "3");
    // Closes the port first, to show that 按钮16 does not need an open port.
    click("按钮5");
    click("按钮16");
    EXPECT_EQ(labelText("标签11"), "0") << "clearing works with the port closed";
}

} // namespace
