// The attitude view in the real window, driven through its radio boxes: the thread's start and
// stop, the pictures it posts to 画板1, the scroll-bar heading, the first picture, restarts,
// the frame-rate label above the panel, and teardown.
#include "attitude_pictures.h"
#include "window_fixture.h"

#include "attitude/attitude_view.h"
#include "platform/widgets/picture_panel.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QLabel>
#include <QWindow>
#include <QScrollBar>

namespace {

using std::chrono::milliseconds;

constexpr QRgb kRed = 0xff0000, kYellow = 0xffff00, kWhite = 0xffffff, kGreen = 0x00ff00, kBlack = 0x000000;
class AttitudeViewTest : public WindowFixture {
protected:
    AttitudeView& view() { return window().attitude(); }
    QImage picture() { return unit<PicturePanel>("画板1").lastPicture(); }
    void setHeading(int position) { unit<QScrollBar>("横向滚动条1").setValue(position); }

    // As the decoder stores a sample.
    void store(const AttitudeSample& sample)
    {
        {
            std::lock_guard lock(view().shared().attitudeLock);
            view().shared().attitudeSample = sample;
        }
        view().shared().sampleStored.notify_all();
    }

    bool waitForColour(int x, int y, QRgb colour)
    {
        return waitUntil([&] { return colourAt(picture(), x, y) == colour; });
    }

    // Starts the view on an unturned sample, seen from the front; true once the panel shows it.
    bool startOnTheFrontFace()
    {
        setHeading(360);
        store(euler(0, 0, 0));
        click("单选框欧拉角");
        return waitForColour(160, 130, kYellow);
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
    const uint64_t drawn = view().picturesDrawn();
    store(euler(0, 0, 90));
    processEventsFor(milliseconds(400));
    EXPECT_EQ(view().picturesDrawn(), drawn) << "a stopped view drew again";
    EXPECT_TRUE(picture().isNull());
}

TEST_F(AttitudeViewTest, APassWithTheSampleAndHeadingOfThePictureShownDrawsNothing)
{
    ASSERT_TRUE(startOnTheFrontFace());
    EXPECT_EQ(view().picturesDrawn(), 1u);
    const uint64_t passes = view().passes();
    processEventsFor(milliseconds(450)); // four periods
    EXPECT_EQ(view().picturesDrawn(), 1u) << "the same picture was drawn again";
    EXPECT_EQ(view().passes(), passes) << "the thread woke up with nothing new";
    store(euler(0, 0, 0));
    processEventsFor(milliseconds(250));
    EXPECT_EQ(view().picturesDrawn(), 1u) << "the same sample stored again was drawn again";

    struct Change {
        const char* what;
        AttitudeSample sample;
        int heading;
        int x, y;
        QRgb colour;
    };
    const Change changes[] = {
        {"new sample", euler(0, 0, 90), 360, 160, 130, kWhite},
        {"new heading", euler(0, 0, 90), 180, 160, 130, kGreen},
        {"back to the first sample", euler(0, 0, 0), 180, 70, 112, kRed},
    };
    uint64_t drawn = 1;
    for (const Change& change : changes) {
        store(change.sample);
        setHeading(change.heading);
        EXPECT_TRUE(waitForColour(change.x, change.y, change.colour)) << change.what;
        processEventsFor(milliseconds(250));
        EXPECT_EQ(view().picturesDrawn(), ++drawn) << change.what;
    }

    // A new start shows its set-up picture first, so the same sample is drawn again.
    click("单选框1");
    ASSERT_TRUE(waitUntil([&] { return picture().isNull(); }));
    click("单选框欧拉角");
    EXPECT_TRUE(waitUntil([&] { return view().picturesDrawn() == drawn + 1; }));
    EXPECT_TRUE(waitForColour(70, 112, kRed));
}

TEST_F(AttitudeViewTest, OnceTheViewHasEndedThePanelRepaintsBlack)
{
    ASSERT_TRUE(startOnTheFrontFace());
    auto& panel = unit<PicturePanel>("画板1");
    int paints = 0;
    QObject::connect(&panel, &PicturePanel::paintRequested, [&] { ++paints; });

    click("单选框1");
    ASSERT_TRUE(waitUntil([&] { return picture().isNull(); })) << "the panel kept the picture of the ended view";
    // Uncovering the window exposes it; the window system asks for the region again.
    const int before = paints;
    QExposeEvent exposed{QRegion(window().rect())};
    QCoreApplication::sendEvent(window().windowHandle(), &exposed);
    EXPECT_TRUE(waitUntil([&] { return paints > before; })) << "the exposure left the old picture on the screen";
    const QImage shown = panel.grab().toImage();
    int lit = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            lit += (shown.pixel(x, y) & 0xffffff) != kBlack;
    EXPECT_EQ(lit, 0) << "pixels of the model on the repainted panel";

    // Once painted black, exposures are answered as usual, without painting the panel.
    processEventsFor(milliseconds(100));
    const int painted = paints;
    QCoreApplication::sendEvent(window().windowHandle(), &exposed);
    processEventsFor(milliseconds(100));
    EXPECT_EQ(paints, painted);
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
    ASSERT_TRUE(startOnTheFrontFace());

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
    ASSERT_TRUE(startOnTheFrontFace());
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
    ASSERT_TRUE(startOnTheFrontFace());

    view().endAttitudeThread();
    view().releaseGlContext();
    view().releaseGlContext();
    const uint64_t drawn = view().picturesDrawn();
    store(euler(0, 0, 90));
    processEventsFor(milliseconds(300));
    EXPECT_EQ(view().picturesDrawn(), drawn);
    EXPECT_TRUE(picture().isNull());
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
