/*
 * Builds the link subsystem from the window. The constructor looks up every control it uses by
 * unit name once and holds it by reference. The hex page is built before the receive road, because
 * the road takes the page's capture. One paced callback refreshes the labels, wakes the curve
 * thread and picks up hex text at each repaint. registerHandlers then binds the layout's event
 * names to the member handlers, including the hex page's own.
 */
#include "link/module_link.h"

#include "platform/serial/serial_port.h"
#include "platform/widgets/handler_registry.h"
#include "platform/widgets/repaint_pacer.h"
#include "platform/widgets/status_bar.h"
#include "platform/widgets/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

ModuleLink::ModuleLink(QWidget& window, RepaintPacer& pacer, DialogService& dialogs, uint16_t& recordOptions,
                       CurveShared& curves, AttitudeShared& attitude)
    : window_(window), pacer_(pacer), dialogs_(dialogs), recordOptions_(recordOptions),
      serial_(findUnit<SerialPort>(window, "端口1")),
      statusBar_(findUnit<StatusBar>(window, "状态条1")),
      portButton_(findUnit<QPushButton>(window, "按钮5")),
      portBox_(findUnit<QComboBox>(window, "组合框2")),
      baudBox_(findUnit<QComboBox>(window, "组合框3")),
      commandBox_(findUnit<QComboBox>(window, "组合框1")),
      periodBox_(findUnit<QComboBox>(window, "组合框7")),
      autoSendBox_(findUnit<QCheckBox>(window, "选择框11")),
      autoSendTimer_(findUnit<QTimer>(window, "时钟2")),
      recordTimer_(findUnit<QTimer>(window, "时钟1")),
      statsButton_(findUnit<QPushButton>(window, "按钮14")),
      statsPanel_(findUnit<QFrame>(window, "外形框4")),
      eulerSource_(findUnit<QRadioButton>(window, "单选框欧拉角")),
      quaternionSource_(findUnit<QRadioButton>(window, "单选框四元数")),
      txLabel_(findUnit<QLabel>(window, "标签11")),
      hexPage_(window),
      road_(curves, attitude, hexPage_.capture())
{
    // Each ReadoutLabel value, from 0 up to kReadoutLabelCount, indexes the label found under the
    // name unitName gives it.
    for (std::size_t i = 0; i < kReadoutLabelCount; ++i)
        readoutLabels_[i] = &findUnit<QLabel>(window, unitName(static_cast<ReadoutLabel>(i)));
    // Runs on the window thread with each repaint. This is where text handed over by the hex-view
    // thread reaches the box, so hex text shows at the repaint pace.
    pacer_.addPacedChange([this] {
        showLabelUpdates();
        road_.wakeCurveThread();
        hexPage_.pickUpHexText();
    });
    // Not a unit event of the layout: the serial unit reports a vanished device by itself.
    QObject::connect(&serial_, &SerialPort::lineLost, &lineEvents_, [this] { onLineLost(); });
    // lineEvents_ is the context object, so both lambdas run on the window thread and are
    // disconnected once lineEvents_ is destroyed.
    QObject::connect(&serial_, &SerialPort::bytesHandedOver, &lineEvents_,
                     [this](qint64 count) { onBytesHandedOver(count); });
}

// Each layout event name maps to a lambda capturing this. The four box-pair names share
// pairOpposite, with clicked and partner swapped.
void ModuleLink::registerHandlers(HandlerRegistry& registry)
{
    registry.add("onPortButtonClicked", [this] { onPortButtonClicked(); });
    registry.add("onSerialByteReceived", [this] { onSerialByteReceived(); });
    registry.add("onStatsButtonClicked", [this] { onStatsButtonClicked(); });
    registry.add("onSendClicked", [this] { onSendClicked(); });
    registry.add("onAutoSendTick", [this] { onAutoSendTick(); });
    registry.add("onAutoSendToggled", [this] { onAutoSendToggled(); });
    registry.add("onCommandPresetSelected", [this] { onCommandPresetSelected(); });
    registry.add("onCalibrateClicked", [this] { onCalibrateClicked(); });
    registry.add("onSetModuleBaudClicked", [this] { onSetModuleBaudClicked(); });
    registry.add("onWriteOutputConfigClicked", [this] { onWriteOutputConfigClicked(); });
    registry.add("onBaud9600Toggled", [this] { pairOpposite("选择框4", "选择框5"); });
    registry.add("onBaud115200Toggled", [this] { pairOpposite("选择框5", "选择框4"); });
    registry.add("on100HzToggled", [this] { pairOpposite("选择框2", "选择框3"); });
    registry.add("on50HzToggled", [this] { pairOpposite("选择框3", "选择框2"); });
    registry.add("onClearCountersClicked", [this] { onClearCountersClicked(); });
    // The hex page adds its own two names to the same registry.
    hexPage_.registerHandlers(registry);
}

void ModuleLink::setStatusText(const QString& text)
{
    // Status texts go to part 0 of the bar.
    statusBar_.setPartText(0, text);
}
