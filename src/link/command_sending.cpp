// The command row: send button 按钮6, auto-send box 选择框11 and timer 时钟2, preset
// descriptions of 组合框1, and sendToModule, the one send step of every sending control.
#include "link/hex_command.h"
#include "link/link_inputs.h"
#include "link/module_link.h"
#include "platform/serial/serial_port.h"
#include "platform/text/text_qt.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/timer_interval.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

bool ModuleLink::portOpenOrTell()
{
    if (flags_.portOpen)
        return true;
    dialogs_.showMessageBox(QStringLiteral("请打开串口"), QStringLiteral("温馨提示"));
    return false;
}

// The bytes go after whatever is still going out; the TX count grows as the driver takes them
// (onBytesHandedOver), so it never holds a byte that a close or a lost device kept off the line.
// A send refused because the line has taken nothing for long is not reported, as a failed
// write never was.
void ModuleLink::sendToModule(std::span<const uint8_t> bytes)
{
    serial_.send(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void ModuleLink::onBytesHandedOver(int64_t count)
{
    bytesSent_ = link_inputs::addSentBytes(bytesSent_, static_cast<std::size_t>(count));
    showTxCount();
}

void ModuleLink::showTxCount()
{
    txLabel_.setText(text::asciiToQString(text::toText(bytesSent_)));
}

void ModuleLink::sendCommandText()
{
    if (!portOpenOrTell())
        return;
    const std::string command = text::qStringToCp936(commandBox_.currentText());
    if (command.empty()) {
        dialogs_.showMessageBox(QStringLiteral("输入不能为空"), QStringLiteral("提示"));
        return;
    }
    const HexCommandResult parsed = parseHexCommand(command);
    if (!parsed.ok) {
        dialogs_.showMessageBox(QString::fromUtf8(parsed.message), QString::fromUtf8(parsed.title));
        return;
    }
    sendToModule(parsed.bytes);
}

void ModuleLink::onSendClicked()
{
    sendCommandText();
}

// A tick that shows a message box waits in it for the user, while the timer keeps running:
// ticks that fall due meanwhile are dropped, so at most one such box is open at a time.
// A tick that finds earlier bytes not yet out (waiting here, or in a serial port's driver) is
// dropped too: auto-send then goes at the pace the line takes whole commands, and what waits
// never grows beyond one tick's command.
void ModuleLink::onAutoSendTick()
{
    if (autoSendTickRunning_ || serial_.bytesNotYetOut() > 0)
        return;
    autoSendTickRunning_ = true;
    sendCommandText();
    autoSendTickRunning_ = false;
}

void ModuleLink::onAutoSendToggled()
{
    if (autoSendBox_.isChecked())
        setTimerInterval(autoSendTimer_, link_inputs::autoSendPeriodFromText(text::qStringToCp936(periodBox_.currentText())));
    else
        setTimerInterval(autoSendTimer_, 0);
}

void ModuleLink::onCommandPresetSelected()
{
    const std::string command = text::qStringToCp936(commandBox_.currentText());
    if (const auto description = link_inputs::presetDescription(command))
        setStatusText(QString::fromUtf8(description->data(), static_cast<qsizetype>(description->size())));
}
