#pragma once
// The window fixture with a pseudo-terminal mapped as COM3 (the module's side of the line)
// and the steps the tests that talk to the tool over the line repeat.
#include "link/module_link.h"
#include "platform/widgets/status_bar.h"
#include "module_frames.h"
#include "pty_pair.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

class SerialWindowFixture : public WindowFixture {
protected:
    static constexpr int kCom = 3;

    void SetUp() override
    {
        pty = std::make_unique<PtyPair>();
        pty->mapAsCom(kCom);
        WindowFixture::SetUp();
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        PtyPair::unmapCom(kCom);
    }

    ModuleLink& link() { return window().link(); }
    bool checked(const char* name) { return unit<QAbstractButton>(name).isChecked(); }
    QString statusText() { return unit<StatusBar>("状态条1").partText(0); }

    void openPort(const QString& port = "COM3", const QString& baud = "115200 baud")
    {
        typeText("组合框2", port);
        typeText("组合框3", baud);
        click("按钮5");
    }

    // Opens COM3 at 115200 and fails the test when the port did not open.
    void openPortChecked()
    {
        openPort();
        ASSERT_EQ(textOf("按钮5"), QStringLiteral("关闭串口")) << "the port did not open";
    }

    // Sends bytes from the module's side and waits until the tool has taken them all.
    void moduleSends(const std::vector<uint8_t>& bytes)
    {
        const int64_t expected = link().receiveRoad().bytesReceived() + static_cast<int64_t>(bytes.size());
        // Written beside the window thread: a burst larger than the terminal's buffer needs the tool reading.
        std::thread writer([&] { pty->write(bytes); });
        const bool received = waitUntil([&] { return link().receiveRoad().bytesReceived() >= expected; });
        writer.join();
        ASSERT_TRUE(received) << "the tool did not receive the bytes";
        // The readouts reach their labels with the window's next repaint.
        ASSERT_TRUE(waitUntil([&] { return !link().receiveRoad().hasLabelUpdates(); }))
            << "the received values never reached their labels";
    }

    // What the tool wrote to the line since the last call, waiting (with the window's events
    // handled, so timers keep ticking) for at least `atLeast` bytes.
    std::vector<uint8_t> wire(size_t atLeast, int timeoutMs = 1000)
    {
        std::vector<uint8_t> got;
        waitUntil([&] {
            const auto more = pty->read(0, std::chrono::milliseconds(0));
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= atLeast;
        }, std::chrono::milliseconds(timeoutMs));
        return got;
    }

    std::unique_ptr<PtyPair> pty;
};

inline std::vector<uint8_t> bytesOf(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}
