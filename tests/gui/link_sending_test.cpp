// The command row: typed and preset commands on the wire, TX count, refusals, auto-send.
#include "serial_window_fixture.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

class Sending : public SerialWindowFixture {};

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
        fifty += QString("%1 ").arg(i * 5, 2, 16, QChar('0'));
        fiftyBytes.push_back(static_cast<uint8_t>(i * 5));
    }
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
        EXPECT_EQ(labelText("标签11"), QString::number(total));
    }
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
    for (int i = 0; i < 9; ++i) {
        pickComboItem("组合框1", commands[i]);
        EXPECT_EQ(textOf("组合框1"), commands[i]);
        EXPECT_EQ(statusText(), QString::fromUtf8(descriptions[i])) << i;
        click("按钮6");
        EXPECT_EQ(wire(3), frames[i]) << i;
    }
    EXPECT_EQ(labelText("标签11"), "27");
}

TEST_F(Sending, OnlyAPickedPresetIsDescribed)
{
    pickComboItem("组合框1", "A5 AF 54");
    EXPECT_EQ(statusText(), "修改模块波特率为115200 baud");
    typeText("组合框1", "A5 45 EA");
    click("按钮16");   // the field loses its focus
    EXPECT_EQ(statusText(), "修改模块波特率为115200 baud") << "editing after a choice keeps the description";
    openPort();
    for (const char* typed : {"A5 AE 53", "a5 57 fc"}) {
        SCOPED_TRACE(typed);
        typeText("组合框1", typed);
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
        if (c.open && !link().flags().portOpen)
            openPort();
        ASSERT_EQ(link().flags().portOpen, c.open);
        dialogs.messages.clear();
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
    const auto first = wire(9, 2000);
    ASSERT_GE(first.size(), 9u);
    for (size_t i = 0; i + 3 <= 9; i += 3)
        EXPECT_EQ(std::vector<uint8_t>(first.begin() + static_cast<long>(i), first.begin() + static_cast<long>(i) + 3),
                  bytesOf({0xA5, 0x45, 0xEA}));
    typeText("组合框1", "A5 57 FC");
    processEventsFor(std::chrono::milliseconds(60));
    wire(0, 10);
    const auto later = wire(3, 1000);
    ASSERT_GE(later.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(later.begin(), later.begin() + 3), bytesOf({0xA5, 0x57, 0xFC}));
    click("选择框11");
    processEventsFor(std::chrono::milliseconds(50));
    wire(0, 10);
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(wire(1, 50).empty()) << "unticking stops the sends at once";
}

// A dialog service whose boxes wait, as modal boxes do, while the window keeps handling events.
class WaitingDialogs final : public DialogService {
public:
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
    MainWindow own(waiting);
    own.show();
    findUnit<QComboBox>(own, "组合框1").setEditText("A5 45 EA");
    findUnit<QComboBox>(own, "组合框7").setEditText("10");
    auto& autoSend = findUnit<QAbstractButton>(own, "选择框11");
    autoSend.click();   // the port is closed: every tick that runs tells the user
    processEventsFor(std::chrono::milliseconds(500));
    autoSend.click();
    processEventsFor(std::chrono::milliseconds(150));
    EXPECT_EQ(waiting.deepest, 1) << "one box at a time";
    EXPECT_GE(waiting.texts.size(), 2);
    EXPECT_LE(waiting.texts.size(), 6) << "ticks due while a box was open must not queue up boxes";
    for (const QString& t : waiting.texts)
        EXPECT_EQ(t, "请打开串口");
}

} // namespace
