// The tool against the module simulator: live readouts from its stream, and the stream
// following the output-content command the tool sends.
#include "serial_window_fixture.h"

#include <QProcess>

namespace {

constexpr int kSimCom = 5;

class WithSimulator : public SerialWindowFixture {
protected:
    void SetUp() override
    {
        const QString simPath = qEnvironmentVariable("VELMORA_MODULE_SIM");
        ASSERT_FALSE(simPath.isEmpty()) << "VELMORA_MODULE_SIM names the simulator";
        sim.start(simPath, {});
        ASSERT_TRUE(sim.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        ASSERT_TRUE(device.startsWith("/dev/"));
        setenv(("VELMORA_COM" + std::to_string(kSimCom)).c_str(), qPrintable(device), 1);
        SerialWindowFixture::SetUp();
    }
    void TearDown() override
    {
        SerialWindowFixture::TearDown();
        sim.terminate();
        sim.waitForFinished(2000);
        PtyPair::unmapCom(kSimCom);
    }
    QProcess sim;
};

TEST_F(WithSimulator, StreamFillsTheReadoutsAndFollowsTheOutputContent)
{
    openPort("COM5");
    ASSERT_EQ(textOf("按钮5"), "关闭串口");
    // Starting output: Euler angles and quaternion.
    ASSERT_TRUE(waitUntil([&] { return labelText("标签q0") != "0" && labelText("标签yaw") != "0"; }));
    EXPECT_EQ(labelText("标签accz"), "0") << "no acceleration block yet";

    for (const char* box : {"选择框2", "选择框6", "选择框7", "选择框8", "选择框9", "选择框10"})
        click(box);
    click("按钮10");   // AA 5F 09: every block at 100 frames/s
    EXPECT_EQ(window().recordOptions() & 0xFF, 0x5F);
    ASSERT_TRUE(waitUntil([&] { return labelText("标签accz") != "0"; }));
    // Gravity seen by a module tilted at most 35 degrees: z between about 570 and 1010 mg.
    const int accZ = labelText("标签accz").toInt();
    EXPECT_GT(accZ, 500);
    EXPECT_LT(accZ, 1100);
    const double q0 = labelText("标签q0").toDouble();
    EXPECT_GT(q0, -1.0001);
    EXPECT_LT(q0, 1.0001);
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
