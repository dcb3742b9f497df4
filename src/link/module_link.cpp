#include "link/module_link.h"

ModuleLink::ModuleLink(QWidget& window, DialogService& dialogs, uint16_t& recordOptions,
                       CurveShared& curves, AttitudeShared& attitude)
    : window_(window), dialogs_(dialogs), recordOptions_(recordOptions), curves_(curves), attitude_(attitude)
{
}

ModuleLink::~ModuleLink() = default;

void ModuleLink::registerHandlers(HandlerRegistry&) {}

void ModuleLink::endHexViewThread() {}
