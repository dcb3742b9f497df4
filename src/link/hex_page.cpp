#include "link/hex_page.h"

#include "platform/edit_box/stream_edit_box.h"
#include "platform/widgets/handler_registry.h"
#include "platform/widgets/repaint_pacer.h"
#include "platform/widgets/units.h"

#include <QMetaObject>
#include <QPushButton>
#include <chrono>
#include <optional>
#include <system_error>

namespace {
constexpr auto kHexViewPass = std::chrono::milliseconds(10);
constexpr std::size_t kHexAppendSlice = 64 * 1024;
// While bytes come the window repaints at least once per repaint interval; a handover older
// than two was left by the line's last bytes.
constexpr auto kHexLeftWaiting = 2 * kWindowRepaintInterval;
} // namespace

HexPage::HexPage(QWidget& window)
    : hexViewButton_(findUnit<QPushButton>(window, "按钮2")),
      hexBox_(findUnit<StreamEditBox>(window, "编辑框十六进制"))
{
}

HexPage::~HexPage()
{
    endHexViewThread();
}

void HexPage::registerHandlers(HandlerRegistry& registry)
{
    registry.add("onHexViewButtonClicked", [this] { onHexViewButtonClicked(); });
    registry.add("onClearHexViewClicked", [this] { onClearHexViewClicked(); });
}

void HexPage::onHexViewButtonClicked()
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

void HexPage::runHexViewLoop()
{
    std::string taken;
    std::string collected;
    auto handedAt = std::chrono::steady_clock::time_point{};
    do {
        if (hex_.take(taken)) {
            if (collected.empty())
                collected.swap(taken);
            else
                collected += taken;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!collected.empty() && now - handedAt >= kWindowRepaintInterval) {
            handOverHexText(collected, now);
            handedAt = now;
        }
        if (const auto since = hexHandoverWaitingSince(); since && now - *since >= kHexLeftWaiting)
            postHexPickUp();
        std::this_thread::sleep_for(kHexViewPass);
    } while (hex_.hexViewRunning.load());
    // Taken before the stop: shown, not lost.
    handOverHexText(collected, std::chrono::steady_clock::now());
    postHexPickUp();
}

void HexPage::handOverHexText(std::string& text, std::chrono::steady_clock::time_point now)
{
    if (text.empty())
        return;
    {
        std::lock_guard lock(hexHandoverLock_);
        if (hexHandover_.empty()) {
            hexHandover_.swap(text);
            hexHandedOverAt_ = now;
        } else {
            hexHandover_ += text;
        }
    }
    text.clear();
}

void HexPage::postHexPickUp()
{
    if (!hexAppendPending_.exchange(true))
        QMetaObject::invokeMethod(&hexSink_, [this] { appendHandedOver(); }, Qt::QueuedConnection);
}

void HexPage::pickUpHexText()
{
    if (!hexAppendPending_.exchange(true))
        appendHandedOver();
}

void HexPage::appendHandedOver()
{
    std::string text;
    {
        std::lock_guard lock(hexHandoverLock_);
        text.swap(hexHandover_);
    }
    if (text.empty()) {
        finishHexAppend();
        return;
    }
    appendHexSlices(std::make_shared<const std::string>(std::move(text)), 0);
}

// A large handover (the window was busy) is appended a slice per event, so that timers and the
// serial line get their turn in between.
void HexPage::appendHexSlices(std::shared_ptr<const std::string> text, std::size_t from)
{
    std::size_t end = std::min(text->size(), from + kHexAppendSlice);
    if (end < text->size() && (*text)[end - 1] == '\r')
        ++end;   // keep a line break whole
    appendHexText(std::string_view(*text).substr(from, end - from));
    if (end < text->size()) {
        QMetaObject::invokeMethod(&hexSink_, [this, text = std::move(text), end] { appendHexSlices(text, end); },
                                  Qt::QueuedConnection);
        return;
    }
    finishHexAppend();
}

void HexPage::finishHexAppend()
{
    hexAppendPending_ = false;
    // Handed over while this append ran, by a thread that saw it running and did not post.
    if (hexHandoverWaitingSince())
        pickUpHexText();
}

std::optional<std::chrono::steady_clock::time_point> HexPage::hexHandoverWaitingSince()
{
    std::lock_guard lock(hexHandoverLock_);
    if (hexHandover_.empty())
        return std::nullopt;
    return hexHandedOverAt_;
}

void HexPage::appendHexText(std::string_view text)
{
    hexBox_.appendText(text);
}

void HexPage::onClearHexViewClicked()
{
    hexBox_.setText(QString());
}

void HexPage::endHexViewThread()
{
    hex_.hexViewRunning = false;
    if (hexViewThread_.joinable())
        hexViewThread_.join();
}
