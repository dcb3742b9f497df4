// The serial unit over a real pseudo-terminal: byte order, send, close, a vanishing device.
#include "platform/serial/serial_port.h"
#include "pty_pair.h"
#include "window_fixture.h"

#include <QSerialPort>
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// SetUp maps the pseudo-terminal under this number and points the port at it; TearDown removes the
// mapping.
constexpr int kCom = 41;

// Lets bytes written on one side reach the other side's queue, without handling any event.
void settleLine()
{
    // Sleeps rather than processing events, so received bytes stay queued and no bytesReceived
    // signal fires meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

struct Collector {
    explicit Collector(SerialPort& port) : port(port)
    {
        // Each signal takes everything waiting in the port, so events counts signals, not bytes.
        QObject::connect(&port, &SerialPort::bytesReceived, [this] {
            ++events;
            received += this->port.takeReceived();
        });
        QObject::connect(&port, &SerialPort::lineLost, [this] { ++lost; });
    }
    SerialPort& port;
    QByteArray received;
    int events = 0;
    int lost = 0;
};

class SerialPortTest : public testing::Test {
protected:
    void SetUp() override
    {
        pty = std::make_unique<PtyPair>();
        pty->mapAsCom(kCom);
        port.setPortNumber(kCom);
        port.setBaudRate(115200);
    }
    void TearDown() override
    {
        port.close();
        PtyPair::unmapCom(kCom);
    }

    std::unique_ptr<PtyPair> pty;
    SerialPort port;
};

TEST(SerialPortSettings, PortNumberBelowOneAndNegativeBaudAreClamped)
{
    SerialPort port;
    EXPECT_EQ(port.portNumber(), 2);
    EXPECT_EQ(port.baudRate(), 115200);
    port.setPortNumber(0);
    port.setBaudRate(-5);
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_EQ(port.baudRate(), 0);
    port.setPortNumber(17);
    port.setBaudRate(9600);
    EXPECT_EQ(port.portNumber(), 17);
    EXPECT_EQ(port.baudRate(), 9600);
}

TEST_F(SerialPortTest, OpenFailsForADeviceThatDoesNotExist)
{
    // This environment entry points number 42 at a missing device, so open must fail and leave
    // nothing received.
    setenv("VELMORA_COM42", "/dev/velmora-no-such-device", 1);
    port.setPortNumber(42);
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.takeReceived().isEmpty());
    unsetenv("VELMORA_COM42");
}

TEST_F(SerialPortTest, DeliversEveryByteInLineOrder)
{
    Collector collector(port);
    ASSERT_TRUE(port.open());
    std::vector<uint8_t> sent(200000);
    // The pattern shifts every 251 bytes, so a lost, repeated or swapped block shows in the
    // compare; e.g. i=251 gives (1757+1)&0xFF = 0xDE.
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    // Written from a thread so the main loop can read while 200000 bytes go through the line.
    std::thread writer([&] { pty->write(sent); });
    WindowFixture::waitUntil([&] { return collector.received.size() >= static_cast<qsizetype>(sent.size()); }, 10000ms);
    writer.join();
    ASSERT_EQ(collector.received.size(), static_cast<qsizetype>(sent.size()));
    EXPECT_EQ(0, memcmp(collector.received.constData(), sent.data(), sent.size()));
}

TEST_F(SerialPortTest, OpenDiscardsWhatTheLineAlreadyHeld)
{
    Collector collector(port);
    // Bytes written before open sit in the line; open must drop them, leaving only 0x5A to arrive.
    pty->write({0x11, 0x22, 0x33});
    settleLine();
    ASSERT_TRUE(port.open());
    pty->write({0x5A});
    WindowFixture::processEventsFor(150ms);
    EXPECT_EQ(collector.received, QByteArray("\x5A", 1));
}

TEST_F(SerialPortTest, SendWritesAllBytesAndKeepsWhatWasReceived)
{
    Collector collector(port);
    qint64 handedOver = 0;
    QObject::connect(&port, &SerialPort::bytesHandedOver, [&](qint64 count) { handedOver += count; });
    ASSERT_TRUE(port.open());
    pty->write({0x5A, 0x5A, 0x08});
    settleLine();   // waiting in the driver, not yet delivered
    const QByteArray command("\xA5\x45\xEA", 3);
    EXPECT_TRUE(port.send(command));
    EXPECT_EQ(handedOver, 3) << "the driver takes a short command at once";
    EXPECT_EQ(pty->read(3), (std::vector<uint8_t>{0xA5, 0x45, 0xEA}));
    WindowFixture::processEventsFor(150ms);
    EXPECT_EQ(collector.received, QByteArray("\x5A\x5A\x08", 3)) << "input pending at the send is kept";

    QByteArray fifty(50, '\0');
    for (int i = 0; i < 50; ++i)
        fifty[i] = static_cast<char>(i * 5);
    EXPECT_TRUE(port.send(fifty));
    const auto far = pty->read(50);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(far.data()), static_cast<qsizetype>(far.size())), fifty);
    // 3 + 50 bytes handed over in all.
    EXPECT_EQ(handedOver, 53);
}

// A peer that reads nothing: the driver's queue fills, then the unit's own up to its bound,
// where sends are refused. Once the peer reads, every accepted byte arrives, in order, and is
// reported as handed over; nothing refused does.
TEST_F(SerialPortTest, SendsWaitInOrderUpToABoundWhileTheLineTakesNothing)
{
    qint64 handedOver = 0;
    QObject::connect(&port, &SerialPort::bytesHandedOver, [&](qint64 count) { handedOver += count; });
    ASSERT_TRUE(port.open());
    QByteArray accepted;
    int refused = 0;
    // Each 1000-byte chunk has its own fill byte; sending stops after three refusals, and the
    // assert ends the loop if the port never refuses.
    for (int i = 0; refused < 3; ++i) {
        const QByteArray chunk(1000, static_cast<char>(i));
        if (port.send(chunk)) {
            accepted += chunk;
            ASSERT_LT(accepted.size(), 100 * SerialPort::kMaxWaitingBytes) << "sends are never refused";
        } else {
            ++refused;
        }
    }
    // Refusals must begin once the waiting bytes reach the bound, and no later than one chunk past
    // it.
    EXPECT_GE(port.bytesNotYetOut(), SerialPort::kMaxWaitingBytes);
    EXPECT_LT(port.bytesNotYetOut(), SerialPort::kMaxWaitingBytes + 1000);
    // Every accepted byte is either handed over or still waiting; none are lost.
    EXPECT_EQ(handedOver + port.bytesNotYetOut(), accepted.size());

    std::vector<uint8_t> arrived;
    WindowFixture::waitUntil([&] {
        // A zero-wait read each poll collects whatever has arrived so far.
        const auto more = pty->read(0, 0ms);
        arrived.insert(arrived.end(), more.begin(), more.end());
        return arrived.size() >= static_cast<std::size_t>(accepted.size()) && port.bytesNotYetOut() == 0;
    }, 10000ms);
    ASSERT_EQ(arrived.size(), static_cast<std::size_t>(accepted.size()));
    EXPECT_EQ(0, memcmp(arrived.data(), accepted.constData(), arrived.size()));
    EXPECT_EQ(handedOver, accepted.size());
}

TEST_F(SerialPortTest, SendOnAClosedPortWritesNothing)
{
    EXPECT_FALSE(port.send(QByteArray("\xA5\x45\xEA", 3)));
    EXPECT_TRUE(pty->read(1, std::chrono::milliseconds(100)).empty());
}

TEST_F(SerialPortTest, CloseDropsBytesNotYetDelivered)
{
    Collector collector(port);
    ASSERT_TRUE(port.open());
    pty->write({1, 2, 3, 4});
    settleLine();
    // Closed while the bytes sit in the driver: they must come neither as a signal nor through
    // takeReceived.
    port.close();
    WindowFixture::processEventsFor(150ms);
    EXPECT_EQ(collector.events, 0);
    EXPECT_TRUE(collector.received.isEmpty());
    EXPECT_TRUE(port.takeReceived().isEmpty());
}

TEST_F(SerialPortTest, VanishedDeviceClosesOnceWithoutSpinningAndCanBeReopened)
{
    Collector collector(port);
    int errors = 0;
    // The inner QSerialPort child is reached so its error signals can be counted directly.
    auto* inner = port.findChild<QSerialPort*>();
    ASSERT_NE(inner, nullptr);
    QObject::connect(inner, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError)
            ++errors;
    });
    ASSERT_TRUE(port.open());
    // Closing the master end removes the device under the open port.
    pty->closeMaster();
    WindowFixture::processEventsFor(300ms);
    EXPECT_EQ(collector.lost, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_LE(errors, 3) << "a vanished device must not raise a storm of errors";

    // A new pair under the same number lets the same SerialPort reopen, and lost must stay at 1.
    pty = std::make_unique<PtyPair>();
    pty->mapAsCom(kCom);
    ASSERT_TRUE(port.open());
    pty->write({0x5A, 0x01});
    WindowFixture::processEventsFor(150ms);
    EXPECT_EQ(collector.received, QByteArray("\x5A\x01", 2));
    EXPECT_EQ(collector.lost, 1);
}

} // namespace
