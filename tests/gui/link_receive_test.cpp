// Frames from the far end: readout labels, statistics, frame rate, RX count, hex data page.
#include "link/protocol.h"
#include "platform/edit_box/stream_edit_box.h"
#include "serial_window_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <thread>

namespace {

std::vector<uint8_t> frame(uint8_t type, const std::vector<uint8_t>& data)
{
    return protocol::buildDataFrame(type, data);
}

const char* const kReadouts[] = {"标签roll", "标签pitch", "标签yaw", "标签accx", "标签accy", "标签accz",
                                 "标签gyrox", "标签gyroy", "标签gyroz", "标签magx", "标签magy", "标签magz",
                                 "标签q0", "标签q1", "标签q2", "标签q3", "标签sys校准", "标签gyro校准",
                                 "标签acc校准", "标签mag校准"};

class Receiving : public SerialWindowFixture {
protected:
    void SetUp() override
    {
        SerialWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(openPortChecked());
    }
    StreamEditBox& hexBox() { return unit<StreamEditBox>("编辑框十六进制"); }
    QString hexText() { return textOf("编辑框十六进制"); }
    bool caretInView() { return hexBox().viewport()->rect().contains(hexBox().caretRect()); }
    bool hexShows(const QString& expected)
    {
        return waitUntil([&] { return hexText() == expected; }, std::chrono::milliseconds(2000));
    }
};

TEST_F(Receiving, EulerFrameChangesExactlyItsLabels)
{
    moduleSends(kEulerFrame);
    std::map<std::string, QString> expected = {{"标签yaw", "90.00"}, {"标签roll", "-1.50"}, {"标签pitch", "2.25"},
                                               {"标签sys校准", "3"}, {"标签gyro校准", "3"}, {"标签acc校准", "3"},
                                               {"标签mag校准", "3"}};
    for (const char* name : kReadouts)
        EXPECT_EQ(labelText(name), expected.count(name) ? expected[name] : "0") << name;
    EXPECT_EQ(labelText("标签计数"), "12");
}

TEST_F(Receiving, FullFrameShowsEveryBlockInItsTextForm)
{
    moduleSends(fullFrame());
    const std::map<std::string, QString> expected = {
        {"标签accx", "-150"}, {"标签accy", "100"}, {"标签accz", "1000"},
        {"标签magx", "300"}, {"标签magy", "-300"}, {"标签magz", "0"},
        {"标签gyrox", "32767"}, {"标签gyroy", "-32768"}, {"标签gyroz", "1"},
        {"标签yaw", "655.35"}, {"标签roll", "-327.68"}, {"标签pitch", "0.00"},
        {"标签q0", "0.7071"}, {"标签q1", "-0.0012"}, {"标签q2", "1.0000"}, {"标签q3", "0.0000"},
        {"标签sys校准", "0"}, {"标签gyro校准", "1"}, {"标签acc校准", "2"}, {"标签mag校准", "3"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(labelText(name.c_str()), value) << name;
}

TEST_F(Receiving, BadReservedAndStatusOnlyFrames)
{
    std::vector<uint8_t> bad = kEulerFrame;
    bad.back() ^= 0x01;
    moduleSends(bad);
    moduleSends(frame(0x21, bytesOf({0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00})));
    for (const char* name : kReadouts)
        EXPECT_EQ(labelText(name), "0") << name;
    moduleSends(frame(0x00, bytesOf({0x1B})));
    EXPECT_EQ(labelText("标签mag校准"), "3");
    EXPECT_EQ(labelText("标签acc校准"), "2");
    EXPECT_EQ(labelText("标签yaw"), "0");
    EXPECT_EQ(labelText("标签计数"), QString::number(12 + 12 + 6));
}

TEST_F(Receiving, StatisticsPanelFollowsItsButton)
{
    QFrame& panel = unit<QFrame>("外形框4");
    EXPECT_FALSE(panel.isVisible());
    moduleSends(eulerFrame(100, 500, 0));   // while off: nothing collected
    click("按钮14");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(textOf("按钮14"), "关闭");
    moduleSends(eulerFrame(9000, 1000, -200));
    EXPECT_EQ(labelText("标签roll1"), "10.00");
    EXPECT_EQ(labelText("标签roll2"), "10.00");
    EXPECT_EQ(labelText("标签roll3"), "0.00");
    moduleSends(eulerFrame(9050, 1250, -150));
    moduleSends(eulerFrame(8900, 900, -300));
    const std::map<std::string, QString> expected = {
        {"标签roll1", "12.50"}, {"标签roll2", "9.00"}, {"标签roll3", "3.50"},
        {"标签pitch3", "-1.50"}, {"标签pitch2", "-3.00"}, {"标签pitch1", "1.50"},
        {"标签yaw3", "90.50"}, {"标签yaw2", "89.00"}, {"标签yaw1", "1.50"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(labelText(name.c_str()), value) << name;
    click("按钮14");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(textOf("按钮14"), "显示");
    moduleSends(eulerFrame(0, 0, 0));   // an Euler block while off: the next switch-on starts afresh
    click("按钮14");
    moduleSends(eulerFrame(100, 200, 300));
    EXPECT_EQ(labelText("标签roll1"), "2.00");
    EXPECT_EQ(labelText("标签roll3"), "0.00");
}

TEST_F(Receiving, FrameRateShowsWithTheHundredAndFirstFrame)
{
    // Start inside a second that is not near a minute's end, so the cycle spans exactly one change.
    // Started at second 57 this wait lasts past the minute: give it more than those three seconds.
    ASSERT_TRUE(waitUntil([] {
        const QTime now = QTime::currentTime();
        return now.msec() < 300 && now.second() < 57;
    }, std::chrono::milliseconds(5000)));
    for (int i = 0; i < 2; ++i)
        moduleSends(kEulerFrame);   // the 2nd frame reads the start second
    const int start = link().receiveRoad().rateMeter().rateStartSecond();
    // The meter's own clock: the C library's seconds lag the precise time by several milliseconds,
    // and a burst sent just after the precise second changed could still be read in the old one.
    ASSERT_TRUE(waitUntil([&] { return FrameRateMeter::localSecondOfMinute() == start + 1; }));
    std::vector<uint8_t> burst;
    for (int i = 0; i < 98; ++i)
        burst.insert(burst.end(), kEulerFrame.begin(), kEulerFrame.end());
    moduleSends(burst);
    EXPECT_EQ(labelText("标签频率"), "0") << "no reading before the 101st frame";
    moduleSends(kEulerFrame);
    EXPECT_EQ(labelText("标签频率"), "100hz") << "start second " << start << ", now " << QTime::currentTime().second()
                                            << ", frames in the cycle " << link().receiveRoad().rateMeter().rateFrameCount();
}

// At every paint in the window, whether 标签roll and 标签计数 showed the last frame decoded and
// the count of the bytes received so far.
class PaintedReadouts : public QObject {
public:
    PaintedReadouts(QWidget& window, const ReceiveRoad& road)
        : window_(window), road_(road), roll_(findUnit<QLabel>(window, "标签roll")),
          count_(findUnit<QLabel>(window, "标签计数"))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintedReadouts() override { QCoreApplication::instance()->removeEventFilter(this); }

    int paints = 0;
    QStringList rollsShown;   // each change of 标签roll seen at a paint
    QStringList stale;        // "shown / latest" at the paints that did not show the latest

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget*>(watched)->window() != &window_)
            return false;
        ++paints;
        const QString roll = QString::number(road_.decoded().roll, 'f', 2);
        const QString count = QString::number(road_.bytesReceived());
        if (roll_.text() != roll || count_.text() != count)
            stale << roll_.text() + " " + count_.text() + " / " + roll + " " + count;
        if (rollsShown.isEmpty() || rollsShown.back() != roll_.text())
            rollsShown << roll_.text();
        return false;
    }

private:
    QWidget& window_;
    const ReceiveRoad& road_;
    QLabel& roll_;
    QLabel& count_;
};

TEST_F(Receiving, EveryRepaintShowsTheLastFrameDecodedAndTheLatestCount)
{
    // The hex page in view keeps the window repainting at its full pace while frames come.
    click("按钮2");
    moduleSends(eulerFrame(0, 50, 0));   // the labels and the road agree before the watch starts
    processEventsFor(std::chrono::milliseconds(200));
    constexpr int kFrames = 60;   // 10 ms apart: 0.6 s, a new roll in each
    const int64_t expected = link().receiveRoad().bytesReceived() + kFrames * int64_t(kEulerFrame.size());
    const PaintedReadouts painted(window(), link().receiveRoad());
    std::thread writer([&] {
        for (int roll = 1; roll <= kFrames; ++roll) {
            pty->write(eulerFrame(0, roll * 100, 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool received = waitUntil([&] { return link().receiveRoad().bytesReceived() >= expected; });
    writer.join();
    ASSERT_TRUE(received);
    ASSERT_TRUE(waitUntil([&] { return !painted.rollsShown.isEmpty() && painted.rollsShown.back() == "60.00"; }))
        << "the last frame is painted: " << painted.rollsShown.join(' ').toStdString();
    EXPECT_GE(painted.paints, 10);
    EXPECT_TRUE(painted.stale.isEmpty()) << painted.stale.size() << " of " << painted.paints
                                         << " paints showed older values, first: "
                                         << painted.stale.mid(0, 5).join(", ").toStdString();
    click("按钮2");
}

TEST_F(Receiving, HexPageShowsOneLinePerDecodedFrame)
{
    click("按钮2");
    EXPECT_EQ(textOf("按钮2"), "关闭显示");
    std::vector<uint8_t> stream = bytesOf({0x01, 0x02});
    stream.insert(stream.end(), kEulerFrame.begin(), kEulerFrame.end());
    std::vector<uint8_t> bad = kEulerFrame;
    bad.back() = 0x00;
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.insert(stream.end(), kEulerFrame.begin(), kEulerFrame.end());
    moduleSends(stream);
    const QString frameText = "5A 5A 08 07 23 28 FF 6A 00 E1 FF 57 ";
    const QString badText = "5A 5A 08 07 23 28 FF 6A 00 E1 FF 00 ";
    EXPECT_TRUE(hexShows("01 02 " + frameText + "\r\n" + badText + frameText + "\r\n")) << hexText().toStdString();

    click("按钮13");
    EXPECT_EQ(hexText(), "");
    moduleSends(bytesOf({0xAB}));
    EXPECT_TRUE(hexShows("AB ")) << "after clearing, the next pass appends into the empty box";
    click("按钮2");
    EXPECT_EQ(textOf("按钮2"), "显示");
}

TEST_F(Receiving, ALargeBurstShowsEveryFrameOnItsOwnLine)
{
    click("按钮2");
    // 21 stray bytes first: taken whole, the text's 64 KiB mark then falls inside a line break.
    std::vector<uint8_t> burst(21, 0x01);
    for (int i = 0; i < 3000; ++i)
        burst.insert(burst.end(), kEulerFrame.begin(), kEulerFrame.end());
    moduleSends(burst);   // far more hex text than one append takes at a time
    const QString line = "5A 5A 08 07 23 28 FF 6A 00 E1 FF 57 \r\n";
    EXPECT_TRUE(hexShows(QString("01 ").repeated(21) + line.repeated(3000))) << hexText().size();
    click("按钮2");
}

TEST_F(Receiving, StopAndRestartKeepTheOrderAndLoseNothingCollected)
{
    click("按钮2");
    moduleSends(bytesOf({0x11, 0x22}));
    click("按钮2");   // stop: what was collected but not yet shown waits
    click("按钮2");   // start again at once
    moduleSends(bytesOf({0x33}));
    EXPECT_TRUE(hexShows("11 22 33 ")) << hexText().toStdString();

    click("按钮2");
    processEventsFor(std::chrono::milliseconds(50));
    moduleSends(bytesOf({0x44}));   // arrives while the page is stopped: not collected
    click("按钮2");
    moduleSends(bytesOf({0x55}));
    EXPECT_TRUE(hexShows("11 22 33 55 ")) << hexText().toStdString();
    click("按钮2");
}

TEST_F(Receiving, HexViewStartShowsTheEndAndAppendsNothingWithoutBytes)
{
    hexBox().setText("typed by the user\r\nsecond line");
    hexBox().setSelectionStart(0);
    click("按钮2");
    EXPECT_EQ(hexBox().caretPosition(), hexText().size());
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(hexText(), "typed by the user\r\nsecond line");
    click("按钮2");
}

TEST_F(Receiving, TextTakenWhileTheHexPageIsHiddenIsShownFromItsEndWhenThePageReturns)
{
    click("按钮2");
    auto& pages = unit<QTabWidget>("高级选择夹1");
    const int hexPage = pages.currentIndex();
    pages.setCurrentIndex(0);
    ASSERT_FALSE(hexBox().isVisible());
    std::vector<uint8_t> burst;
    for (int i = 0; i < 200; ++i)
        burst.insert(burst.end(), kEulerFrame.begin(), kEulerFrame.end());
    moduleSends(burst);
    const QString line = "5A 5A 08 07 23 28 FF 6A 00 E1 FF 57 \r\n";
    ASSERT_TRUE(hexShows(line.repeated(200)));

    pages.setCurrentIndex(hexPage);
    QCoreApplication::processEvents();
    EXPECT_GT(hexBox().verticalScrollBar()->value(), 0);
    EXPECT_EQ(hexBox().caretPosition(), hexText().size());
    EXPECT_TRUE(caretInView()) << "the box shows the end of its text";

    moduleSends(kEulerFrame);   // and goes on following it while shown
    EXPECT_TRUE(hexShows(line.repeated(201)));
    EXPECT_TRUE(waitUntil([&] { return caretInView(); }, std::chrono::milliseconds(500)));
    click("按钮2");
}

TEST_F(Receiving, RxCountGrowsWithEveryByteAndClears)
{
    moduleSends(bytesOf({0x00, 0x5A, 0x07}));
    EXPECT_EQ(labelText("标签计数"), "3");
    moduleSends(kEulerFrame);
    EXPECT_EQ(labelText("标签计数"), "15");
    click("按钮16");
    EXPECT_EQ(labelText("标签计数"), "0");
    moduleSends(kEulerFrame);
    EXPECT_EQ(labelText("标签计数"), "12");
    EXPECT_EQ(labelText("标签yaw"), "90.00") << "a false start costs the next frame nothing";
}

} // namespace
