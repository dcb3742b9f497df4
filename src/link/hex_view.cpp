// The hex data page: 按钮2 starts and stops the hex-view thread, 按钮13 empties the box.
// The thread only moves text out of hexPending and posts it; the window thread appends it.
#include "link/module_link.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <chrono>
#include <system_error>

namespace {
constexpr auto kHexViewPass = std::chrono::milliseconds(10);

void showEnd(QPlainTextEdit& box)
{
    box.moveCursor(QTextCursor::End);
    box.ensureCursorVisible();
}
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
    showEnd(hexBox_);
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
    do {
        if (!hexAppendPending_.load() && hex_.take(taken)) {
            hexAppendPending_ = true;
            QMetaObject::invokeMethod(hexSink_.get(), [this, text = std::move(taken)] {
                appendHexText(text);
                hexAppendPending_ = false;
            }, Qt::QueuedConnection);
            taken = std::string();
        }
        std::this_thread::sleep_for(kHexViewPass);
    } while (hex_.hexViewRunning.load());
}

void ModuleLink::appendHexText(const std::string& text)
{
    showEnd(hexBox_);
    hexBox_.insertPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    hexBox_.ensureCursorVisible();
}

void ModuleLink::onClearHexViewClicked()
{
    hexBox_.clear();
}

void ModuleLink::endHexViewThread()
{
    hex_.hexViewRunning = false;
    if (hexViewThread_.joinable())
        hexViewThread_.join();
}
