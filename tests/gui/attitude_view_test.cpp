// The attitude view in the real window, driven through its radio boxes: the thread's start and
// stop, the pictures it posts to 画板1, the scroll-bar heading, the first picture, restarts,
// the frame-rate label above the panel, and teardown.
#include "attitude_pictures.h"
#include "window_fixture.h"

#include "attitude/attitude_view.h"
#include "platform/picture_panel.h"

#include <QLabel>
#include <QScrollBar>

namespace {

using std::chrono::milliseconds;

constexpr QRgb kRed = 0xff0000, kYellow = 0xffff00, kWhite = 0xffffff, kBlack = 0x000000;
class AttitudeViewTest : public WindowFixture {
protected:
    AttitudeView& view() { return window().attitude(); }
    QImage picture() { return unit<PicturePanel>("画板1").lastPicture(); }
    void setHeading(int position) { unit<QScrollBar>("横向滚动条1").setValue(position); }

    // As the decoder stores a sample.
    void store(const AttitudeSample& sample)
    {
        std::lock_guard lock(view().shared().attitudeLock);
        view().shared().attitudeSample = sample;
    }

    bool waitForColour(int x, int y, QRgb colour)
    {
        return waitUntil([&] { return colourAt(picture(), x, y) == colour; });
    }
};

TEST_F(AttitudeViewTest, SourceBoxStartsTheThreadAndTheOffBoxStopsIt)
{
    EXPECT_EQ(unit<QScrollBar>("横向滚动条1").value(), 180);
    store(euler(0, 0, 0));
    click("单选框欧拉角");
    EXPECT_TRUE(view().attitudeRunning());
    EXPECT_EQ(view().threadStarts(), 1);
    // The first picture is red in the middle too, but has nothing at the left.
    EXPECT_TRUE(waitForColour(70, 112, kRed)) << "start position: x arrow to the left";
    EXPECT_EQ(colourAt(picture(), 160, 130), kRed) << "red back face";

    // The heading offset reaches the thread at its next pass.
    setHeading(360);
    EXPECT_TRUE(waitForColour(160, 130, kYellow)) << "no turn: yellow front face";
    EXPECT_EQ(colourAt(picture(), 305, 112), kRed) << "x arrow to the right";

    click("单选框1");
    EXPECT_FALSE(view().attitudeRunning());
    processEventsFor(milliseconds(500)); // the pass in progress and its pause
    const QImage last = picture();
    store(euler(0, 0, 90));
    processEventsFor(milliseconds(400));
    EXPECT_EQ(picture(), last) << "a stopped view drew again";
    EXPECT_EQ(colourAt(picture(), 160, 130), kYellow);
}

TEST_F(AttitudeViewTest, WithoutASampleTheFirstPictureStays)
{
    click("单选框四元数");
    ASSERT_TRUE(waitForColour(120, 150, kRed)) << "first picture: red face stretched to the panel";
    const QImage first = picture();
    EXPECT_EQ(colourAt(first, 290, 150), kBlack);
    processEventsFor(milliseconds(450)); // four passes
    EXPECT_EQ(picture(), first);
    setHeading(360);
    processEventsFor(milliseconds(250));
    EXPECT_EQ(picture(), first) << "the heading turned a model that has no sample";

    // The first sample shows at the next pass, whichever box started the view.
    store(euler(0, 0, 0));
    EXPECT_TRUE(waitForColour(160, 130, kYellow));
}

TEST_F(AttitudeViewTest, StopThenStartMakesANewContextAndPicturesResume)
{
    setHeading(360);
    store(euler(0, 0, 0));
    click("单选框欧拉角");
    ASSERT_TRUE(waitForColour(160, 130, kYellow));

    // Stop and start again at once, while the stopped thread is still in its last pass.
    click("单选框1");
    store(AttitudeSample{});
    click("单选框欧拉角");
    EXPECT_TRUE(view().attitudeRunning());
    EXPECT_EQ(view().threadStarts(), 2);
    EXPECT_TRUE(waitForColour(120, 150, kRed)) << "the new context draws its own first picture";
    EXPECT_EQ(colourAt(picture(), 290, 150), kBlack);

    store(euler(0, 0, 90));
    EXPECT_TRUE(waitForColour(160, 130, kWhite)) << "pictures resume after the restart";
}

TEST_F(AttitudeViewTest, OnlyTicksThatChangeTheStateStartOrStop)
{
    click("单选框1"); // off while off
    EXPECT_FALSE(view().attitudeRunning());
    EXPECT_EQ(view().threadStarts(), 0);

    click("单选框欧拉角");
    click("单选框四元数");
    click("单选框欧拉角");
    click("单选框欧拉角"); // the ticked box again
    EXPECT_TRUE(view().attitudeRunning());
    EXPECT_EQ(view().threadStarts(), 1) << "switching sources started a second thread";

    click("单选框1");
    click("单选框1");
    EXPECT_FALSE(view().attitudeRunning());
    EXPECT_EQ(view().threadStarts(), 1);
}

TEST_F(AttitudeViewTest, FrameRateLabelStaysAboveTheModel)
{
    setHeading(360);
    store(euler(0, 0, 0));
    click("单选框欧拉角");
    ASSERT_TRUE(waitForColour(160, 130, kYellow));
    processEventsFor(milliseconds(250));

    auto& label = unit<QLabel>("标签频率");
    const QImage shown = window().grab(label.geometry()).toImage();
    int glyphPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            glyphPixels += (shown.pixel(x, y) & 0xffffff) == kWhite;
    EXPECT_GT(glyphPixels, 3) << "the label's white text is hidden under the panel";
}

TEST_F(AttitudeViewTest, TeardownJoinsTheThreadAndNothingIsDrawnAfter)
{
    setHeading(360);
    store(euler(0, 0, 0));
    click("单选框欧拉角");
    ASSERT_TRUE(waitForColour(160, 130, kYellow));

    view().endAttitudeThread();
    view().releaseGlContext();
    view().releaseGlContext();
    processEventsFor(milliseconds(50)); // what was posted before the join
    const QImage last = picture();
    store(euler(0, 0, 90));
    processEventsFor(milliseconds(300));
    EXPECT_EQ(picture(), last);
}

TEST_F(AttitudeViewTest, ClosingTheWindowWhileTheViewDrawsEndsTheThread)
{
    store(euler(10, 20, 30));
    click("单选框四元数");
    ASSERT_TRUE(waitUntil([&] { return !picture().isNull(); }));
    closeWindow();
    openWindow();
    EXPECT_FALSE(view().attitudeRunning());
    EXPECT_TRUE(picture().isNull()) << "a picture reached the new window";
}

} // namespace
