#include "record/recorder.h"

Recorder::Recorder(QWidget& window, DialogService& dialogs, uint16_t& recordOptions, const LinkFlags& link)
    : window_(window), dialogs_(dialogs), recordOptions_(recordOptions), link_(link)
{
}

Recorder::~Recorder() = default;

void Recorder::registerHandlers(HandlerRegistry&) {}

void Recorder::saveOnClose() {}
