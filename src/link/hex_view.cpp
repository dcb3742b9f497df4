// The hex data page: 按钮2 starts and stops the hex-view thread, 按钮13 empties the box.
// The thread only moves text out of hexPending and posts it; the window thread appends it.
// The thread takes every 10 ms but hands what it took to the window thread at the window's
// repaint pace: more often would wake the window thread for nothing anyone could see.
#include "link/module_link.h"
#include "platform/repaint_pacer.h"
#include "platform/stream_edit_box.h"

#include <QMetaObject>
#include <QPushButton>
#include <chrono>
#include <system_error>

namespace {
constexpr auto kHexViewPass = std::chrono::milliseconds(10);
constexpr std::size_t kHexAppendSlice = 64 * 1024;
} // namespace

void ModuleLink::onHexViewButtonClicked()
{
    if (hexViewButton_.text() != QStringLiteral("显示")) {
        {
            std::lock_guard lock(hex_.hexLock);
            hex_.hexViewRunning = false;
        }
        hexViewButton_.setText(QStringLiteral("显示"));
        return;
    }
    hexViewButton_.setText(QStringLiteral("关闭显示"));
    hexBox_.setSelectionStart(-1);
    // One thread at most: the previous run's thread has seen its flag cleared and ends within a pass.
    if (hexViewThread_.joinable())
        hexViewThread_.join();
    hex_.hexViewRunning = true;
    try {
        hexViewThread_ = std::thread([this] { runHexViewLoop(); });
    } catch (const std::system_error&) {
        hex_.hexViewRunning = false;
    }
}

void ModuleLink::runHexViewLoop()
{
    std::string taken;
    std::string collected;
    auto handOver = [&] {
        hexAppendPending_ = true;
        postHexSlice(std::make_shared<const std::string>(std::move(collected)), 0);
        collected.clear();
    };
    auto handedAt = std::chrono::steady_clock::time_point{};
    do {
        if (hex_.take(taken)) {
            if (collected.empty())
                collected.swap(taken);
            else
                collected += taken;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!collected.empty() && !hexAppendPending_.load() && now - handedAt >= kWindowRepaintInterval) {
            handOver();
            handedAt = now;
        }
        std::this_thread::sleep_for(kHexViewPass);
    } while (hex_.hexViewRunning.load());
    if (!collected.empty())
        handOver();   // taken before the stop: shown, not lost
}

// A large take (the window was busy) is appended a slice per event, so that timers and the
// serial line get their turn in between.
void ModuleLink::postHexSlice(std::shared_ptr<const std::string> text, std::size_t from)
{
    QMetaObject::invokeMethod(hexSink_.get(), [this, text = std::move(text), from] {
        std::size_t end = std::min(text->size(), from + kHexAppendSlice);
        if (end < text->size() && (*text)[end - 1] == '\r')
            ++end;   // keep a line break whole
        appendHexText(std::string_view(*text).substr(from, end - from));
        if (end < text->size())
            postHexSlice(text, end);
        else
            hexAppendPending_ = false;
    }, Qt::QueuedConnection);
}

void ModuleLink::appendHexText(std::string_view text)
{
    hexBox_.appendText(text);
}

void ModuleLink::onClearHexViewClicked()
{
    hexBox_.setText(QString());
}

void ModuleLink::endHexViewThread()
{
    hex_.hexViewRunning = false;
    if (hexViewThread_.joinable())
        hexViewThread_.join();
}
