#pragma once
// Subsystem 2: the serial line to the module, commands, receive road, readouts, hex data page.
#include "link/shared_records.h"

#include <cstdint>

class QWidget;
class DialogService;
class HandlerRegistry;

class ModuleLink {
public:
    ModuleLink(QWidget& window, DialogService& dialogs, uint16_t& recordOptions,
               CurveShared& curves, AttitudeShared& attitude);
    ~ModuleLink();
    ModuleLink(const ModuleLink&) = delete;
    ModuleLink& operator=(const ModuleLink&) = delete;

    void registerHandlers(HandlerRegistry& registry);
    const LinkFlags& flags() const { return flags_; }

    // Teardown: stops and joins the hex-view thread, if one runs.
    void endHexViewThread();

private:
    QWidget& window_;
    DialogService& dialogs_;
    uint16_t& recordOptions_;
    CurveShared& curves_;
    AttitudeShared& attitude_;
    LinkFlags flags_;
};
