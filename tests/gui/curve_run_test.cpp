// Starting and stopping the curves in the real window.
#include "window_fixture.h"

#include "platform/widgets/draw_panel.h"
#include "plot/curve_plotter.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

// Worker threads of this process named as the curve thread names itself.
int curveThreadCount()
{
    int count = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "velmora-curves")
            ++count;
    }
    return count;
}

class CurveRun : public WindowFixture {
protected:
    CurveShared& shared() { return window().plotter().shared(); }
    QImage picture() { return unit<DrawPanel>("画板2").picture(); }
};

TEST_F(CurveRun, StartAndStopFlipTheCaptionAndTheThread)
{
    EXPECT_EQ(textOf("按钮波形"), "显示");
    EXPECT_EQ(curveThreadCount(), 0);
    click("按钮波形");
    EXPECT_EQ(textOf("按钮波形"), "关闭显示");
    EXPECT_TRUE(shared().curvesRunning);
    EXPECT_EQ(shared().plotScale, 1.0);
    EXPECT_TRUE(waitUntil([] { return curveThreadCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return unit<DrawPanel>("画板2").backgroundColor() == QColor(Qt::black); }));
    EXPECT_TRUE(waitUntil([&] { return picture().pixel(50, 100) == QColor(Qt::yellow).rgb(); }));

    click("按钮波形");
    EXPECT_EQ(textOf("按钮波形"), "显示");
    EXPECT_FALSE(shared().curvesRunning);
    EXPECT_TRUE(waitUntil([] { return curveThreadCount() == 0; }));

    // Stop, then start at once, a few times: one curve thread runs in the end.
    for (int i = 0; i < 3; ++i) {
        click("按钮波形");
        click("按钮波形");
    }
    click("按钮波形");
    EXPECT_EQ(textOf("按钮波形"), "关闭显示");
    EXPECT_TRUE(waitUntil([] { return curveThreadCount() == 1; }));
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(curveThreadCount(), 1);
}

} // namespace
