// The attitude view driven through its radio boxes: the thread's start and stop, the pictures
// it posts to 画板1, the scroll-bar heading, the first picture, restarts and teardown.
#include "app/handler_registry.h"
#include "attitude/attitude_view.h"
#include "platform/picture_panel.h"
#include "platform/units.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr QRgb kRed = 0xff0000, kYellow = 0xffff00, kWhite = 0xffffff, kBlack = 0x000000;

QRgb colourAt(const QImage& picture, int x, int y)
{
    return picture.isNull() ? 0xdeadbeef : picture.pixel(x, y) & 0xffffff;
}

// The units the view needs, named and shaped as in the main window.
class AttitudeWindow {
public:
    AttitudeWindow()
    {
        auto* heading = new QScrollBar(Qt::Horizontal, &window_);
        heading->setObjectName("横向滚动条1");
        heading->setRange(1, 360);
        heading->setValue(180);
        auto* panel = new PicturePanel(&window_);
        panel->setObjectName("画板1");
        panel->setGeometry(16, 40, 376, 224);
        auto* group = new QGroupBox(&window_);
        group->setObjectName("分组框1");
        for (const char* name : {"单选框欧拉角", "单选框四元数", "单选框1"}) {
            auto* box = new QRadioButton(group);
            box->setObjectName(QString::fromUtf8(name));
        }
        radio("单选框1").setChecked(true);
        view_ = std::make_unique<AttitudeView>(window_);
        view_->registerHandlers(handlers_);
        bind("单选框欧拉角", "onEulerSourceSelected");
        bind("单选框四元数", "onQuaternionSourceSelected");
        bind("单选框1", "onAttitudeOffSelected");
    }
    ~AttitudeWindow()
    {
        view_->endAttitudeThread();
        view_->releaseGlContext();
    }

    AttitudeView& view() { return *view_; }
    QRadioButton& radio(const char* name) { return findUnit<QRadioButton>(window_, name); }
    QScrollBar& heading() { return findUnit<QScrollBar>(window_, "横向滚动条1"); }
    QImage picture() { return findUnit<PicturePanel>(window_, "画板1").lastPicture(); }

    void store(const AttitudeSample& sample)
    {
        std::lock_guard lock(view_->shared().attitudeLock);
        view_->shared().attitudeSample = sample;
    }

    // The colour the posted picture has at (x, y) once it settles on `colour`, or the last seen.
    bool waitForColour(int x, int y, QRgb colour, int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return colourAt(picture(), x, y) == colour; }, timeoutMs);
    }

private:
    void bind(const char* unit, const char* handler)
    {
        const HandlerRegistry::Handler* run = handlers_.find(handler);
        ASSERT_NE(run, nullptr) << handler;
        QObject::connect(&radio(unit), &QRadioButton::clicked, [run] { (*run)(); });
    }

    QWidget window_;
    HandlerRegistry handlers_;
    std::unique_ptr<AttitudeView> view_;
};

AttitudeSample euler(double roll, double pitch, double yaw)
{
    return AttitudeSample{0, -roll, pitch, -yaw, 1};
}

TEST(AttitudeView, SourceBoxStartsTheThreadAndTheOffBoxStopsIt)
{
    AttitudeWindow w;
    w.store(euler(0, 0, 0));
    w.heading().setValue(360);
    w.radio("单选框欧拉角").click();
    EXPECT_TRUE(w.view().attitudeRunning());
    EXPECT_EQ(w.view().threadStarts(), 1);
    EXPECT_TRUE(w.waitForColour(160, 130, kYellow)) << "no turn: yellow front face";

    // The heading offset reaches the thread at its next pass.
    w.heading().setValue(180);
    EXPECT_TRUE(w.waitForColour(160, 130, kRed)) << "start position: red back face";

    w.radio("单选框1").click();
    EXPECT_FALSE(w.view().attitudeRunning());
    QTest::qWait(300); // the pass in progress and its pause
    const QImage last = w.picture();
    w.store(euler(0, 0, 90));
    QTest::qWait(400);
    EXPECT_EQ(w.picture(), last) << "a stopped view drew again";
    EXPECT_EQ(colourAt(w.picture(), 160, 130), kRed);
}

TEST(AttitudeView, WithoutASampleTheFirstPictureStays)
{
    AttitudeWindow w;
    w.radio("单选框四元数").click();
    ASSERT_TRUE(w.waitForColour(120, 150, kRed)) << "first picture: red face stretched to the panel";
    const QImage first = w.picture();
    EXPECT_EQ(colourAt(first, 290, 150), kBlack);
    QTest::qWait(450); // four passes
    EXPECT_EQ(w.picture(), first);

    // The first sample shows at the next pass, whichever box started the view.
    w.heading().setValue(360);
    w.store(euler(0, 0, 0));
    EXPECT_TRUE(w.waitForColour(160, 130, kYellow));
}

TEST(AttitudeView, StopThenStartMakesANewContextAndPicturesResume)
{
    AttitudeWindow w;
    w.heading().setValue(360);
    w.store(euler(0, 0, 0));
    w.radio("单选框欧拉角").click();
    ASSERT_TRUE(w.waitForColour(160, 130, kYellow));

    // Stop and start again at once, while the stopped thread is still in its last pass.
    w.radio("单选框1").click();
    w.store(AttitudeSample{});
    w.radio("单选框欧拉角").click();
    EXPECT_TRUE(w.view().attitudeRunning());
    EXPECT_EQ(w.view().threadStarts(), 2);
    EXPECT_TRUE(w.waitForColour(120, 150, kRed)) << "the new context draws its own first picture";
    EXPECT_EQ(colourAt(w.picture(), 290, 150), kBlack);

    w.store(euler(0, 0, 90));
    EXPECT_TRUE(w.waitForColour(160, 130, kWhite)) << "pictures resume after the restart";
}

TEST(AttitudeView, OnlyTicksThatChangeTheStateStartOrStop)
{
    AttitudeWindow w;
    w.radio("单选框1").click(); // off while off
    EXPECT_FALSE(w.view().attitudeRunning());
    EXPECT_EQ(w.view().threadStarts(), 0);

    w.radio("单选框欧拉角").click();
    w.radio("单选框四元数").click();
    w.radio("单选框欧拉角").click();
    w.radio("单选框欧拉角").click(); // a click on the ticked box
    EXPECT_TRUE(w.view().attitudeRunning());
    EXPECT_EQ(w.view().threadStarts(), 1) << "switching sources started a second thread";

    w.radio("单选框1").click();
    w.radio("单选框1").click();
    EXPECT_FALSE(w.view().attitudeRunning());
    EXPECT_EQ(w.view().threadStarts(), 1);
}

TEST(AttitudeView, TeardownJoinsTheThreadAndNothingIsDrawnAfter)
{
    AttitudeWindow w;
    w.heading().setValue(360);
    w.store(euler(0, 0, 0));
    w.radio("单选框欧拉角").click();
    ASSERT_TRUE(w.waitForColour(160, 130, kYellow));

    w.view().endAttitudeThread();
    w.view().releaseGlContext();
    w.view().releaseGlContext();
    QTest::qWait(50); // deliver what was posted before the join
    const QImage last = w.picture();
    w.store(euler(0, 0, 90));
    QTest::qWait(300);
    EXPECT_EQ(w.picture(), last);
}

} // namespace
