// Module configuration: calibrate 按钮9, module baud 按钮8 with 选择框4/选择框5, output content
// 按钮10 with its eight boxes, the paired boxes, and the counters' clear button 按钮16.
#include "link/module_link.h"
#include "link/protocol.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QLabel>

namespace {

struct OutputBox {
    const char* unit;
    uint8_t bit;
};
// In the order the mask is built.
constexpr OutputBox kOutputBoxes[] = {
    {"选择框1", protocol::OutputConfigMask::Auto},  {"选择框2", protocol::OutputConfigMask::Rate100Hz},
    {"选择框3", protocol::OutputConfigMask::Rate50Hz}, {"选择框6", protocol::OutputConfigMask::Q4},
    {"选择框7", protocol::OutputConfigMask::Euler}, {"选择框8", protocol::OutputConfigMask::Gyro},
    {"选择框9", protocol::OutputConfigMask::Mag},   {"选择框10", protocol::OutputConfigMask::Acc},
};

} // namespace

void ModuleLink::sendCommandFrame(uint8_t lead, uint8_t code)
{
    const protocol::CommandFrame frame = protocol::makeCommandFrame(lead, code);
    sendToModule(QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size())));
}

void ModuleLink::onCalibrateClicked()
{
    if (!portOpenOrTell())
        return;
    sendCommandFrame(protocol::kCommandLead, protocol::kCalibrate);
}

void ModuleLink::onSetModuleBaudClicked()
{
    if (!portOpenOrTell())
        return;
    if (findUnit<QCheckBox>(window_, "选择框4").isChecked())
        sendCommandFrame(protocol::kCommandLead, protocol::kBaud9600);
    else if (findUnit<QCheckBox>(window_, "选择框5").isChecked())
        sendCommandFrame(protocol::kCommandLead, protocol::kBaud115200);
}

void ModuleLink::onWriteOutputConfigClicked()
{
    if (!portOpenOrTell())
        return;
    uint8_t mask = 0;
    for (const OutputBox& box : kOutputBoxes) {
        if (findUnit<QCheckBox>(window_, box.unit).isChecked())
            mask |= box.bit;
    }
    recordOptions_ = static_cast<uint16_t>((recordOptions_ & 0xFF00) | mask);
    sendCommandFrame(protocol::kOutputConfigLead, mask);
}

void ModuleLink::pairOpposite(const char* clicked, const char* partner)
{
    findUnit<QCheckBox>(window_, partner).setChecked(!findUnit<QCheckBox>(window_, clicked).isChecked());
}

void ModuleLink::onClearCountersClicked()
{
    bytesSent_ = 0;
    road_.clearReceivedCount();
    showLabelUpdates();
    showTxCount();
}
