// The attitude view fed by frames on the serial line: the decoder stores the sample of the
// ticked source, and the next picture shows it.
#include "link/protocol.h"
#include "attitude_pictures.h"
#include "serial_window_fixture.h"

#include "attitude/attitude_view.h"
#include "platform/widgets/picture_panel.h"

#include <QScrollBar>

namespace {

constexpr QRgb kRed = 0xff0000, kWhite = 0xffffff, kGreen = 0x00ff00, kBlue = 0x0000ff;

class AttitudeLiveTest : public SerialWindowFixture {
protected:
    void SetUp() override
    {
        SerialWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(openPortChecked());
        unit<QScrollBar>("横向滚动条1").setValue(360);
    }

    QRgb colourAt(int x, int y)
    {
        return ::colourAt(unit<PicturePanel>("画板1").lastPicture(), x, y);
    }
    bool shows(int x, int y, QRgb colour)
    {
        return waitUntil([&] { return colourAt(x, y) == colour; });
    }
};

TEST_F(AttitudeLiveTest, TheTickedSourceDecidesWhichFramesTurnTheModel)
{
    click("单选框欧拉角");
    moduleSends(eulerFrame(9000, 0, 0));
    EXPECT_TRUE(shows(160, 130, kWhite)) << "yaw 90: right face towards the viewer";
    EXPECT_EQ(colourAt(188, 112), kRed) << "x arrow at the viewer";
    EXPECT_EQ(colourAt(70, 112), kBlue) << "z arrow to the left";

    // Switching the source while the view runs: quaternion frames now turn the model.
    click("单选框四元数");
    moduleSends(quaternionFrame(7071, 0, 0, 7071)); // 90 degrees about the module's z axis
    EXPECT_TRUE(shows(160, 130, kGreen)) << "left face towards the viewer";
    EXPECT_EQ(colourAt(305, 112), kBlue) << "z arrow to the right";
    EXPECT_EQ(window().attitude().threadStarts(), 1);

    // Euler frames no longer reach the view.
    moduleSends(eulerFrame(0, 0, 0));
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(colourAt(160, 130), kGreen);
}

} // namespace
