// The command row: typed and preset commands on the wire, TX count, refusals, auto-send.
#include "serial_window_fixture.h"

#include "link/hex_command.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <numeric>

namespace {

class Sending : public SerialWindowFixture {};

// The fixture is used as it stands: each test that needs the line calls openPort itself, so the
// refusal cases can begin with the port still closed.
TEST_F(Sending, CommandTextsArriveByteForByteAndAreCounted)
{
    openPort();
    struct Case {
        QString text;
        std::vector<uint8_t> bytes;
    };
    QString fifty;
    std::vector<uint8_t> fiftyBytes;
    for (int i = 0; i < 50; ++i) {
        // Each value i*5 becomes two lowercase hex digits padded with '0' plus a blank, e.g. i=3
        // gives "0f ", so the text covers 50 bytes from 0x00 up to 0xF5 (i=49).
        fifty += QString("%1 ").arg(i * 5, 2, 16, QChar('0'));
        fiftyBytes.push_back(static_cast<uint8_t>(i * 5));
    }
    // Case and blanks do not matter, digits pair up from the left, and a lone digit is a byte of
    // its own, so "A 5" gives 0x0A 0x05 and "5A5" gives 0x5A 0x05.
    const Case cases[] = {
        {"A5 45 EA", bytesOf({0xA5, 0x45, 0xEA})},
        {"a5 af 54", bytesOf({0xA5, 0xAF, 0x54})},
        {"A545EA", bytesOf({0xA5, 0x45, 0xEA})},
        {"  A5   45 ", bytesOf({0xA5, 0x45})},
        {"A 5", bytesOf({0x0A, 0x05})},
        {"5A5", bytesOf({0x5A, 0x05})},
        {fifty, fiftyBytes},
    };
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        typeText("组合框1", c.text);
        click("按钮6");
        EXPECT_EQ(wire(c.bytes.size()), c.bytes);
        total += static_cast<int>(c.bytes.size());
        // 标签11 holds the running TX total across cases, e.g. 3+3+3 = 9 after the third case.
        EXPECT_EQ(labelText("标签11"), QString::number(total));
    }
    // The link's own count must match the label, and no case may have raised a message box.
    EXPECT_EQ(link().bytesSent(), total);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Sending, EveryPresetGoesOutAsItsFrameAndDescribesItself)
{
    const char* descriptions[] = {
        "查询输出欧拉角数据", "查询输出四元数数据", "查询输出加速度数据", "查询输出陀螺数据", "查询输出磁场数据",
        "连续输出欧拉角、四元数数据，重新上电不自动输出", "修改模块波特率为9600 baud", "修改模块波特率为115200 baud",
        "校准模块",
    };
    const std::vector<uint8_t> frames[] = {
        bytesOf({0xA5, 0x45, 0xEA}), bytesOf({0xA5, 0x55, 0xFA}), bytesOf({0xA5, 0x15, 0xBA}),
        bytesOf({0xA5, 0x25, 0xCA}), bytesOf({0xA5, 0x35, 0xDA}), bytesOf({0xAA, 0x38, 0xE2}),
        bytesOf({0xA5, 0xAE, 0x53}), bytesOf({0xA5, 0xAF, 0x54}), bytesOf({0xA5, 0x57, 0xFC}),
    };
    const char* commands[] = {"A5 45 EA", "A5 55 FA", "A5 15 BA", "A5 25 CA", "A5 35 DA",
                              "AA 38 E2", "A5 AE 53", "A5 AF 54", "A5 57 FC"};
    openPort();
    // Index i ties a description, its wire frame and its combo item together; picking the item
    // must put its text in the box and its description in the status bar before the send.
    for (int i = 0; i < 9; ++i) {
        pickComboItem("组合框1", commands[i]);
        EXPECT_EQ(textOf("组合框1"), commands[i]);
        EXPECT_EQ(statusText(), QString::fromUtf8(descriptions[i])) << i;
        click("按钮6");
        EXPECT_EQ(wire(3), frames[i]) << i;
    }
    // Nine presets of three bytes each: 9*3 = 27.
    EXPECT_EQ(labelText("标签11"), "27");
}

TEST_F(Sending, OnlyAPickedPresetIsDescribed)
{
    pickComboItem("组合框1", "A5 AF 54");
    EXPECT_EQ(statusText(), "修改模块波特率为115200 baud");
    typeText("组合框1", "A5 45 EA");
    click("按钮16");   // the field loses its focus
    EXPECT_EQ(statusText(), "修改模块波特率为115200 baud") << "editing after a choice keeps the description";
    // Opening the port replaces the status text with the open message, which the typed preset
    // texts below must then leave in place.
    openPort();
    for (const char* typed : {"A5 AE 53", "a5 57 fc"}) {
        SCOPED_TRACE(typed);
        typeText("组合框1", typed);
        // Return commits the typed text in the combo's line edit; even when it equals a preset's
        // text, no description may appear.
        QTest::keyClick(unit<QComboBox>("组合框1").lineEdit(), Qt::Key_Return);
        click("按钮16");
        EXPECT_EQ(statusText(), "串口打开成功") << "typing a preset's text describes nothing";
        EXPECT_EQ(textOf("组合框1"), typed) << "the typed text stays as typed";
    }
}

TEST_F(Sending, RefusalsShowTheirMessageAndSendNothing)
{
    struct Case {
        bool open;
        QString text;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {false, "A5 45 EA", "请打开串口", "温馨提示"},
        {false, "", "请打开串口", "温馨提示"},
        {true, "", "输入不能为空", "提示"},
        {true, "A5G", "输入数据含有不是十六进制字符", "温馨提示"},
        {true, "AG", "输入数据含有不是十六进制字符", "温馨提示"},
        {true, "A5,45", "输入数据含有不是十六进制字符", "温馨提示"},
        {true, QString::fromUtf8("Ａ5"), "输入数据含有不是十六进制字符", "温馨提示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The closed cases come first, so the port only ever moves from closed to open and is
        // opened once.
        if (c.open && !link().flags().portOpen)
            openPort();
        ASSERT_EQ(link().flags().portOpen, c.open);
        dialogs.messages.clear();
        // ASCII-only text encodes the same in Latin-1 and UTF-8 and can be typed key by key; the
        // fullwidth Ａ cannot, so it is set straight into the edit field.
        if (c.text.toLatin1() == c.text.toUtf8())
            typeText("组合框1", c.text);
        else
            unit<QComboBox>("组合框1").setEditText(c.text);   // key clicks know ASCII only
        click("按钮6");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].title, QString::fromUtf8(c.title));
        EXPECT_TRUE(wire(1, 100).empty());
        EXPECT_EQ(labelText("标签11"), "0");
    }
}

TEST_F(Sending, BlanksOnlySendNothingAndKeepTheCount)
{
    openPort();
    // Blanks alone are neither refused with a message, as the empty text is, nor sent: no box, no
    // byte, no count.
    typeText("组合框1", "   ");
    click("按钮6");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(wire(1, 100).empty());
    EXPECT_EQ(labelText("标签11"), "0");
}

TEST_F(Sending, PeriodTextsSetTheAutoSendInterval)
{
    struct Case {
        const char* period;
        int interval;   // 0: stopped
    };
    // A trailing "ms" is accepted, a fraction is cut to its whole part (2.9 gives 2), and letters,
    // empty text, zero or a negative value leave the timer stopped.
    const Case cases[] = {{"250ms", 250}, {"2.9", 2}, {"abc", 0}, {"", 0}, {"0", 0}, {"-5", 0}, {"100", 100}};
    QTimer& timer = unit<QTimer>("时钟2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        typeText("组合框7", c.period);
        click("选择框11");   // ticks
        ASSERT_TRUE(checked("选择框11"));
        EXPECT_EQ(timer.isActive(), c.interval > 0);
        if (c.interval > 0) {
            EXPECT_EQ(timer.interval(), c.interval);
        }
        click("选择框11");   // unticks
        EXPECT_FALSE(timer.isActive());
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Sending, AutoSendRepeatsTheCommandAndReadsTheBoxAfresh)
{
    openPort();
    typeText("组合框1", "A5 45 EA");
    typeText("组合框7", "20");
    click("选择框11");
    // At 20 ms a tick, three commands (9 bytes) are awaited for up to 2 s, and each 3-byte slice
    // must be the first command.
    const auto first = wire(9, 2000);
    ASSERT_GE(first.size(), 9u);
    for (size_t i = 0; i + 3 <= 9; i += 3)
        EXPECT_EQ(std::vector<uint8_t>(first.begin() + static_cast<long>(i), first.begin() + static_cast<long>(i) + 3),
                  bytesOf({0xA5, 0x45, 0xEA}));
    // The box changes while auto-send runs; events run for 60 ms so later ticks read the new text,
    // and the short read after that drops bytes from earlier ticks before the next three are
    // checked.
    typeText("组合框1", "A5 57 FC");
    processEventsFor(std::chrono::milliseconds(60));
    wire(0, 10);
    const auto later = wire(3, 1000);
    ASSERT_GE(later.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(later.begin(), later.begin() + 3), bytesOf({0xA5, 0x57, 0xFC}));
    // After unticking, events run and leftovers are read off, so only a send made later would show
    // up in the last read.
    click("选择框11");
    processEventsFor(std::chrono::milliseconds(50));
    wire(0, 10);
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(wire(1, 50).empty()) << "unticking stops the sends at once";
}

// The module's side of a line that does not keep up: it reads about 250 bytes a second (5 bytes
// every 20 ms) until told to read everything, and sends the tool an Euler frame every 20 ms
// until told to stop.
class SlowPeer {
public:
    // Members start in declaration order, so the atomics, the mutex and arrived_ all exist before
    // thread_ starts run().
    explicit SlowPeer(const PtyPair& pty) : pty_(pty), thread_([this] { run(); }) {}
    ~SlowPeer()
    {
        // The join returns once run() sees stop_ at the top of its next pass.
        stop_ = true;
        thread_.join();
    }
    SlowPeer(const SlowPeer&) = delete;
    SlowPeer& operator=(const SlowPeer&) = delete;

    void readSlowly(bool slowly) { slow_ = slowly; }
    void stopSending() { sending_ = false; }
    std::vector<uint8_t> arrived()
    {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    // Bytes sent to the tool, once stopSending() has returned.
    int64_t sent() const { return sent_; }

private:
    void run()
    {
        const std::vector<uint8_t> frame = eulerFrame(1234, -500, 250);
        while (!stop_) {
            // Slow mode takes at most 5 bytes a pass with a 20 ms sleep, 5*50 = 250 bytes a
            // second; otherwise up to 64 KiB a pass every 2 ms.
            const auto got = pty_.readUpTo(slow_ ? 5 : 1 << 16);
            {
                std::lock_guard lock(mutex_);
                arrived_.insert(arrived_.end(), got.begin(), got.end());
            }
            if (sending_) {
                pty_.write(frame);
                // Atomic so sent() can be read from the test thread while run() adds to it.
                sent_ += static_cast<int64_t>(frame.size());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(slow_ ? 20 : 2));
        }
    }

    const PtyPair& pty_;
    std::atomic<bool> slow_{false};
    std::atomic<bool> sending_{true};
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> sent_{0};
    // Guards arrived_, which run() appends to and arrived() copies out.
    std::mutex mutex_;
    std::vector<uint8_t> arrived_;
    std::thread thread_;
};

// Auto-send at 10 ms with a command of the longest kind (50 bytes) while the peer reads about
// 250 bytes a second: within 600 ticks the terminal's queue (about 16 kB here) is full. Every
// byte counted in TX reaches the peer, as whole commands in order, whether auto-send is then
// stopped or the port closed and opened again; the ticks the line could not take are not piled
// up; every byte the peer sent meanwhile reaches the tool. While the peer keeps up, every tick
// sends.
TEST_F(Sending, ASlowPeerGetsEveryCountedByteAsWholeCommandsAndLosesNothingItSends)
{
    // kMaxCommandBytes bytes counting up from 0, so a dropped, split or reordered command shows as
    // a mismatch in the final compare.
    std::vector<uint8_t> command(kMaxCommandBytes);
    std::iota(command.begin(), command.end(), uint8_t{0});
    QString commandText;
    for (uint8_t b : command)
        commandText += QString("%1 ").arg(int(b), 2, 16, QChar('0'));
    openPortChecked();
    unit<QComboBox>("组合框1").setEditText(commandText);
    typeText("组合框7", "10");
    int ticks = 0;
    QObject tickCounter;
    // The context object ties the connection to tickCounter, so it ends when the test returns.
    QObject::connect(&unit<QTimer>("时钟2"), &QTimer::timeout, &tickCounter, [&] { ++ticks; });
    auto txCount = [&] { return labelText("标签11").toLongLong(); };

    struct Ending {
        const char* name;
        std::function<void()> stop;
    };
    const Ending endings[] = {
        {"auto-send unticked", [&] { click("选择框11"); }},
        {"port closed and opened again", [&] {
             click("按钮5");
             ASSERT_EQ(textOf("按钮5"), QStringLiteral("打开串口"));
             click("按钮5");
             ASSERT_EQ(textOf("按钮5"), QStringLiteral("关闭串口"));
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        click("按钮16");   // both counters to 0
        const int64_t receivedBefore = link().receiveRoad().bytesReceived();
        SlowPeer peer(*pty);
        ticks = 0;
        click("选择框11");
        ASSERT_TRUE(checked("选择框11"));

        int skippedWhileKeepingUp = 0;
        waitUntil([&] {
            // While the peer keeps up, TX must equal ticks times command.size() at every check;
            // with a 50-byte command, 30 ticks give 1500, and each check that differs is counted.
            skippedWhileKeepingUp += txCount() != ticks * static_cast<long long>(command.size());
            return ticks >= 30;
        }, std::chrono::seconds(10));
        ASSERT_GE(ticks, 30);
        EXPECT_EQ(skippedWhileKeepingUp, 0) << "a tick was not sent while the line kept up";

        // Reading slowly for 600 more ticks lets the terminal's queue fill, so later ticks meet a
        // line that cannot take them.
        peer.readSlowly(true);
        const int slowFrom = ticks;
        ASSERT_TRUE(waitUntil([&] { return ticks >= slowFrom + 600; }, std::chrono::seconds(30)));
        // Once the peer stops sending, every byte it wrote must be counted as received by the tool
        // even though the tool's own sends were backed up.
        peer.stopSending();
        EXPECT_TRUE(waitUntil([&] { return link().receiveRoad().bytesReceived() - receivedBefore == peer.sent(); }))
            << "received " << link().receiveRoad().bytesReceived() - receivedBefore << " of " << peer.sent();

        ending.stop();
        // Taken after the ending, so it bounds every tick that could have sent.
        const int tickCount = ticks;
        // Fast reading again drains what the tool still holds before the arrived bytes are
        // compared with TX.
        peer.readSlowly(false);
        waitUntil([&] { return static_cast<int64_t>(peer.arrived().size()) == txCount(); }, std::chrono::seconds(5));
        processEventsFor(std::chrono::milliseconds(200));   // whatever still waited in the tool
        const std::vector<uint8_t> arrived = peer.arrived();
        ASSERT_EQ(static_cast<int64_t>(arrived.size()), txCount()) << "bytes counted in TX that never reached the peer";
        // A remainder would mean a command arrived only in part.
        ASSERT_EQ(arrived.size() % command.size(), 0u);
        for (std::size_t at = 0; at < arrived.size(); at += command.size())
            ASSERT_TRUE(std::equal(command.begin(), command.end(), arrived.begin() + static_cast<long>(at)))
                << "command " << at / command.size() << " is not whole or out of order";
        EXPECT_LT(arrived.size() / command.size(), static_cast<std::size_t>(tickCount))
            << "every tick's command was kept although the line could not take them";
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A dialog service whose boxes wait, as modal boxes do, while the window keeps handling events.
class WaitingDialogs final : public DialogService {
public:
    // A local event loop runs for 120 ms, so timers keep firing while the box is open; open counts
    // boxes nested inside one another and deepest keeps the most seen.
    void showMessageBox(const QString& text, const QString&) override
    {
        texts.append(text);
        ++open;
        deepest = std::max(deepest, open);
        QEventLoop loop;
        QTimer::singleShot(120, &loop, &QEventLoop::quit);
        loop.exec();
        --open;
    }
    // The other services do nothing in this test.
    std::optional<QString> browseForFolder() override { return std::nullopt; }
    void openWebPage(const QString&) override {}
    void shellOpen(const QString&) override {}

    QStringList texts;
    int open = 0;
    int deepest = 0;
};

TEST_F(Sending, AutoSendTicksDueWhileABoxIsOpenAreDropped)
{
    closeWindow();   // this test runs a window whose boxes wait like real ones
    WaitingDialogs waiting;
    // The window is built on the waiting service, so each message box blocks for 120 ms while its
    // timers keep running.
    MainWindow own(waiting);
    own.show();
    findUnit<QComboBox>(own, "组合框1").setEditText("A5 45 EA");
    findUnit<QComboBox>(own, "组合框7").setEditText("10");
    auto& autoSend = findUnit<QAbstractButton>(own, "选择框11");
    autoSend.click();   // the port is closed: every tick that runs tells the user
    processEventsFor(std::chrono::milliseconds(500));
    autoSend.click();
    processEventsFor(std::chrono::milliseconds(150));
    // Some 50 ticks fall due in 500 ms, but each box holds 120 ms, so if ticks due during a box
    // are dropped only about 500/120 ≈ 4 boxes fit; 6 leaves room for one at the edges.
    EXPECT_EQ(waiting.deepest, 1) << "one box at a time";
    EXPECT_GE(waiting.texts.size(), 2);
    EXPECT_LE(waiting.texts.size(), 6) << "ticks due while a box was open must not queue up boxes";
    for (const QString& t : waiting.texts)
        EXPECT_EQ(t, "请打开串口");
}

} // namespace
