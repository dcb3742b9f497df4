#pragma once
// Connects the user events of the window's units to the handlers named by the binding table.
// Only user events are bound (clicks, picked list items, timer ticks, received bytes, paints,
// mouse presses, page switches), so writing a property from code runs no handler.
#include "app/layout_table.h"
#include "platform/widgets/handler_registry.h"

#include <vector>

class QWidget;

// The handler is looked up when the event fires: a name no subsystem registered does nothing.
void bindUnitEvents(QWidget& window, const HandlerRegistry& registry, const std::vector<EventBinding>& table);

// Runs the handler bound to one of the window's own events (created, resized, destroyed).
void raiseWindowEvent(const HandlerRegistry& registry, const std::vector<EventBinding>& table, UnitEvent event);
