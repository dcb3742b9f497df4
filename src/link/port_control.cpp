// The port button 按钮5: opens and closes the line by its caption.
#include "link/link_inputs.h"
#include "link/module_link.h"
#include "platform/serial/serial_port.h"
#include "platform/text/text_qt.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/timer_interval.h"

#include <QComboBox>
#include <QPushButton>

namespace {
const QString kOpenCaption = QStringLiteral("打开串口");
const QString kCloseCaption = QStringLiteral("关闭串口");
const QString kNoticeTitle = QStringLiteral("温馨提示");
} // namespace

void ModuleLink::onPortButtonClicked()
{
    const QString caption = portButton_.text();
    if (caption == kOpenCaption)
        openPort();
    else if (caption == kCloseCaption)
        closePort();
}

void ModuleLink::openPort()
{
    road_.resetParser();
    const std::string portText = text::qStringToCp936(portBox_.currentText());
    if (portText.empty()) {
        dialogs_.showMessageBox(QStringLiteral("端口不能为空"), kNoticeTitle);
        return;
    }
    const std::optional<int> portNumber = link_inputs::portNumberFromText(portText);
    if (!portNumber) {
        dialogs_.showMessageBox(QStringLiteral("端口名称无效"), kNoticeTitle);
        return;
    }
    serial_.setPortNumber(*portNumber);
    const std::string baudText = text::qStringToCp936(baudBox_.currentText());
    if (baudText.empty()) {
        dialogs_.showMessageBox(QStringLiteral("波特率不能为空"), kNoticeTitle);
        return;
    }
    serial_.setBaudRate(link_inputs::baudRateFromText(baudText));
    if (!serial_.open()) {
        flags_.portOpen = false;
        return;
    }
    portButton_.setText(kCloseCaption);
    flags_.portOpen = true;
    setStatusText(QStringLiteral("串口打开成功"));
    flags_.parsingEnabled = true;
}

// The close steps, in their order; none depends on the one before.
void ModuleLink::closePort()
{
    setTimerInterval(autoSendTimer_, 0);
    setTimerInterval(recordTimer_, 0);
    flags_.portOpen = false;
    portButton_.setText(kOpenCaption);
    serial_.close();
    flags_.parsingEnabled = false;
    setStatusText(QStringLiteral("串口关闭成功"));
}

// The device went away under an open line: the same steps as a close click, told as a loss.
void ModuleLink::onLineLost()
{
    if (!flags_.portOpen)
        return;
    closePort();
    setStatusText(QStringLiteral("串口连接已断开"));
}
