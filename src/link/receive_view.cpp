// The byte handler of 端口1 and the statistics button 按钮14: the receive road on the window
// thread, and its label texts shown with their latest values at every window repaint. Texts
// that change a hundred times a second reach their labels only as often as they can be painted;
// whoever reads a label gets the latest text through the repaint pacer.
#include "link/module_link.h"
#include "platform/serial/serial_port.h"
#include "platform/text/text_qt.h"
#include "platform/widgets/repaint_pacer.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void ModuleLink::onSerialByteReceived()
{
    const QByteArray bytes = serial_.takeReceived();
    if (bytes.isEmpty())
        return;
    const ReceiveRoad::Inputs inputs{flags_.parsingEnabled, eulerSource_.isChecked(), quaternionSource_.isChecked()};
    for (const char c : bytes)
        road_.processReceivedByte(static_cast<uint8_t>(c), inputs);
    // Every byte changes the RX count at least: the next repaint shows the latest texts, wakes
    // the curve thread for the samples stored meanwhile and picks up the hex text.
    pacer_.changeHeld();
}

void ModuleLink::showLabelUpdates()
{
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
