#pragma once
// The hex data page: 按钮2 starts and stops the hex-view thread, 按钮13 empties the box.
// The thread only moves text out of hexPending and hands it over; the window thread appends it.
// The thread takes every 10 ms but hands what it took over at the window's repaint pace, and
// the window thread picks it up with its repaints, which the line's bytes bring anyway: a wake-up
// of its own would cost as much as the append. Only text left waiting (the line fell silent
// before the thread took its last bytes) is posted.
#include "link/hex_capture.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class QWidget;
class QPushButton;
class StreamEditBox;
class HandlerRegistry;

class HexPage {
public:
    explicit HexPage(QWidget& window);
    ~HexPage();
    HexPage(const HexPage&) = delete;
    HexPage& operator=(const HexPage&) = delete;

    void registerHandlers(HandlerRegistry& registry);
    // What the receive road collects for the page.
    HexCapture& capture() { return hex_; }

    // Window thread, at each repaint: appends what the hex-view thread handed over.
    void pickUpHexText();
    // Teardown: stops and joins the hex-view thread, if one runs.
    void endHexViewThread();

private:
    void onHexViewButtonClicked();
    void onClearHexViewClicked();
    void runHexViewLoop();
    // Hex-view thread: adds taken text to the handover.
    void handOverHexText(std::string& text, std::chrono::steady_clock::time_point now);
    // Hex-view thread: asks the window thread to pick the handover up, unless it is on it.
    void postHexPickUp();
    void appendHandedOver();
    void appendHexSlices(std::shared_ptr<const std::string> text, std::size_t from);
    void finishHexAppend();
    // When the handover that waits for the window thread got its text; none when it is empty.
    std::optional<std::chrono::steady_clock::time_point> hexHandoverWaitingSince();
    void appendHexText(std::string_view text);

    QPushButton& hexViewButton_;
    StreamEditBox& hexBox_;
    HexCapture hex_;

    std::thread hexViewThread_;
    // Text taken by the hex-view thread for the window thread, which picks it up with its
    // repaints; the thread posts only for text left waiting (the line fell silent).
    std::mutex hexHandoverLock_;
    std::string hexHandover_;                                // guarded by hexHandoverLock_
    std::chrono::steady_clock::time_point hexHandedOverAt_;  // guarded: when hexHandover_ got its text
    // Set while the window thread appends handed-over text or a pick-up is posted to it: posts
    // never pile up, and slices of one text are never overtaken by the next.
    std::atomic<bool> hexAppendPending_{false};
    // Receiver of the hex-view thread's posts, living on the window thread.
    QObject hexSink_;
};
