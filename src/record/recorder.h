#pragma once
// Subsystem 5: timed recording of the shown values into an .xlsx workbook.
#include "link/shared_records.h"

#include <cstdint>

class QWidget;
class DialogService;
class HandlerRegistry;

class Recorder {
public:
    Recorder(QWidget& window, DialogService& dialogs, uint16_t& recordOptions, const LinkFlags& link);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void registerHandlers(HandlerRegistry& registry);

    // Teardown: a recording still open is saved as a stop click would save it.
    void saveOnClose();

private:
    QWidget& window_;
    DialogService& dialogs_;
    uint16_t& recordOptions_;
    const LinkFlags& link_;
};
