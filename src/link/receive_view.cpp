// The byte handler of 端口1 and the statistics button 按钮14: the receive road on the window
// thread, and its label texts shown with their final values ten times a second, with a window
// repaint. A number that changes more often cannot be read, and every change of a label costs a
// repaint of the window; a recording takes the latest values whenever it needs them.
#include "link/module_link.h"
#include "platform/repaint_pacer.h"
#include "platform/serial_port.h"
#include "platform/stream_edit_box.h"
#include "platform/text_qt.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>

void ModuleLink::onSerialByteReceived()
{
    const QByteArray bytes = serial_.takeReceived();
    if (bytes.isEmpty())
        return;
    const ReceiveRoad::Inputs inputs{flags_.parsingEnabled, eulerSource_.isChecked(), quaternionSource_.isChecked()};
    for (const char c : bytes)
        road_.processReceivedByte(static_cast<uint8_t>(c), inputs);
    const bool readoutsHeld = road_.hasLabelUpdates();
    const bool due = readoutsDue();
    // The hex box in view scrolls with every window repaint, not with the readouts' pace.
    const bool hexInView = hex_.hexViewRunning.load() && hexBox_.isVisible();
    if (road_.curveSamplesWaiting() || hexInView || (readoutsHeld && due))
        pacer_.changeHeld();
    if (readoutsHeld && !due && !readoutFallback_.isActive()) {
        // Later bytes bring the repaint once the pace is over; this is for the last of them.
        readoutFallback_.start(kReadoutInterval - std::chrono::milliseconds(readoutsShownAt_.elapsed())
                               + kReadoutInterval / 2);
    }
}

bool ModuleLink::readoutsDue() const
{
    return !readoutsShownAt_.isValid() || std::chrono::milliseconds(readoutsShownAt_.elapsed()) >= kReadoutInterval;
}

void ModuleLink::showLabelUpdates()
{
    readoutsShownAt_.start();
    readoutFallback_.stop();
    road_.drainLabelUpdates([this](ReadoutLabel label, const char*, std::string_view shown) {
        readoutLabels_[static_cast<std::size_t>(label)]->setText(text::asciiToQString(shown));
    });
}

void ModuleLink::onStatsButtonClicked()
{
    AngleStats& stats = road_.angleStats();
    if (statsButton_.text() == QStringLiteral("显示")) {
        statsPanel_.show();
        stats.statsEnabled = 1;
        statsButton_.setText(QStringLiteral("关闭"));
    } else {
        statsPanel_.hide();
        stats.statsEnabled = 0;
        statsButton_.setText(QStringLiteral("显示"));
    }
}
