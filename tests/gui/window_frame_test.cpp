// Where the main window opens, as a user sees it: the real program on an X server of its own
// (Xvfb) with a window manager that frames its windows (openbox), the frame's place and size
// read from the X server. The shared test display has no window manager, so a window there has
// no frame and would be centred whether or not its frame was taken into account.
#include "only_com_ports.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

// Polls until the condition holds or the time is up; the condition's last result.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds timeout = std::chrono::seconds(20))
{
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= end)
            return condition();
        QThread::msleep(20);
    }
    return true;
}

// Xvfb with one screen of the given size on a display number nobody uses; ended with this object.
class OwnDisplay {
public:
    OwnDisplay(int width, int height)
    {
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                               QString("%1x%2x24").arg(width).arg(height)});
        if (server_.waitForReadyRead(20000))
            name_ = ":" + QString::fromLatin1(server_.readLine().trimmed());
    }
    ~OwnDisplay()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Empty when the server did not start.
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// A program on the display, with its own home, configuration and temporary folders; ended with this object.
class OnDisplay {
public:
    OnDisplay(const QString& program, const QStringList& arguments, const QString& display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("HOME", home_.path());
        environment.insert("XDG_CONFIG_HOME", home_.path() + "/config");
        environment.insert("XDG_RUNTIME_DIR", home_.path());
        // A recording another test left in the shared temporary folder would be reported at start.
        environment.insert("TMPDIR", home_.path());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
        process_.waitForStarted(10000);
    }
    ~OnDisplay()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    OnDisplay(const OnDisplay&) = delete;
    OnDisplay& operator=(const OnDisplay&) = delete;

    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }

private:
    QTemporaryDir home_;
    QProcess process_;
};

// What the X server says of a window and the windows above it.
class XServer {
public:
    explicit XServer(const QString& display) : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(connection_) == 0)
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool connected() const { return root_ != XCB_NONE; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name)
    {
        const auto length = static_cast<uint16_t>(std::strlen(name));
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, length, name), nullptr), &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    // The 32-bit values of a window's property; empty when it has none.
    std::vector<uint32_t> cardinals(xcb_window_t window, const char* property, xcb_atom_t type)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, atom(property), type, 0, 1024),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    // The managed window of the process, from the window manager's list of clients.
    std::optional<xcb_window_t> clientOf(qint64 pid)
    {
        for (uint32_t client : cardinals(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            const auto owner = cardinals(client, "_NET_WM_PID", XCB_ATOM_CARDINAL);
            if (!owner.empty() && owner[0] == static_cast<uint32_t>(pid))
                return client;
        }
        return std::nullopt;
    }

    // The window's ancestor that is a child of the root: the frame a window manager put it in.
    std::optional<xcb_window_t> topLevelOf(xcb_window_t window)
    {
        for (;;) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr), &std::free);
            if (!tree)
                return std::nullopt;
            if (tree->parent == root_)
                return window;
            window = tree->parent;
        }
    }

    struct Outer {
        int left, top, width, height;
    };
    // A child of the root, border included.
    std::optional<Outer> outerOf(xcb_window_t topLevel)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, topLevel), nullptr), &std::free);
        if (!geometry)
            return std::nullopt;
        const int border = geometry->border_width;
        return Outer{geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border};
    }

    std::optional<Outer> screen()
    {
        return outerOf(root_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
};

} // namespace

// On a 1920 × 1080 screen the frame (the title bar and borders openbox adds to the 960 × 644
// client area) stands at ((1920 − w) / 2, (1080 − h) / 2) truncated toward zero, w × h being the
// frame's outer size; likewise on 1366 × 768.
TEST(WindowFrame, TheFrameIsCentredOnTheScreen)
{
    OnlyTheseComPorts noPorts{{}};
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{1920, 1080}, Case{1366, 768}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const OwnDisplay display(c.width, c.height);
        ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
        XServer server(display.name());
        ASSERT_TRUE(server.connected());
        const OnDisplay windowManager("openbox", {"--sm-disable"}, display.name());
        ASSERT_TRUE(waitFor([&] {
            return !server.cardinals(server.root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
        })) << "openbox did not start";

        const OnDisplay tool(VELMORA_PROGRAM, {}, display.name());
        ASSERT_TRUE(tool.running());
        std::optional<XServer::Outer> frame;
        std::optional<XServer::Outer> client;
        auto centred = [&] {
            const auto window = server.clientOf(tool.pid());
            const auto topLevel = window ? server.topLevelOf(*window) : std::nullopt;
            if (!topLevel || *topLevel == *window)
                return false;   // not yet framed
            frame = server.outerOf(*topLevel);
            client = server.outerOf(*window);
            return frame && frame->left == static_cast<int>((c.width - frame->width) / 2.0)
                && frame->top == static_cast<int>((c.height - frame->height) / 2.0);
        };
        const bool isCentred = waitFor(centred);
        ASSERT_TRUE(frame.has_value()) << "the window was never framed";
        EXPECT_EQ(client->width, 960);
        EXPECT_EQ(client->height, 644);
        EXPECT_GT(frame->height, 644) << "no title bar: the window manager drew no frame";
        EXPECT_TRUE(isCentred) << "frame " << frame->width << "x" << frame->height << " at " << frame->left << ","
                               << frame->top;
        EXPECT_EQ(server.screen()->width, c.width);
    }
}
