// Module configuration: calibrate 按钮9, module baud 按钮8 with 选择框4/选择框5, output content
// 按钮10 with its eight boxes, the paired boxes, and the counters' clear button 按钮16.
#include "link/module_link.h"
#include "link/output_boxes.h"
#include "link/protocol.h"
#include "platform/widgets/units.h"

#include <QCheckBox>

void ModuleLink::onCalibrateClicked()
{
    // With the line closed, portOpenOrTell stops the handler before any frame is built.
    if (!portOpenOrTell())
        return;
    // The frame is the lead, the code and their byte sum: A5 57 FC.
    sendToModule(protocol::makeCommandFrame(protocol::kCommandLead, protocol::kCalibrate));
}

void ModuleLink::onSetModuleBaudClicked()
{
    if (!portOpenOrTell())
        return;
    // 选择框4 wins when both boxes are checked; when neither is checked, nothing is sent.
    if (findUnit<QCheckBox>(window_, "选择框4").isChecked())
        sendToModule(protocol::makeCommandFrame(protocol::kCommandLead, protocol::kBaud9600));
    else if (findUnit<QCheckBox>(window_, "选择框5").isChecked())
        sendToModule(protocol::makeCommandFrame(protocol::kCommandLead, protocol::kBaud115200));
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
    // Only the low byte takes the mask, and the high byte is kept. Options 0x1234 with 选择框1 and
    // 选择框7 checked give mask 0x88 and options 0x1288.
    recordOptions_ = static_cast<uint16_t>((recordOptions_ & 0xFF00) | mask);
    sendToModule(protocol::makeOutputConfigFrame(mask));
}

void ModuleLink::pairOpposite(const char* clicked, const char* partner)
{
    // Reads the clicked box after its toggle and sets the partner to the opposite state.
    findUnit<QCheckBox>(window_, partner).setChecked(!findUnit<QCheckBox>(window_, clicked).isChecked());
}

void ModuleLink::onClearCountersClicked()
{
    // Both counters go to zero first; then the label texts and the sent count are shown again.
    bytesSent_ = 0;
    road_.clearReceivedCount();
    showLabelUpdates();
    showTxCount();
}
