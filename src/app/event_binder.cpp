/*
 * Wires units of the window, found by object name, to handler names from a binding table, and runs
 * the window's own events by table lookup. bindUnitEvents finds each named unit, and connectEvent
 * picks the Qt signal or mouse filter that fits the event. It attaches a closure that looks the
 * handler up in the registry each time the event fires. Bindings with an empty unit name are
 * skipped there and run by raiseWindowEvent instead.
 */
#include "app/event_binder.h"

#include "platform/serial/serial_port.h"
#include "platform/widgets/picture_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <string>

namespace {
// Runs a handler on left-button presses of the watched unit; the press goes on as usual.
class LeftButtonWatcher final : public QObject {
public:
    // Parented to the unit, so the watcher and its filter are destroyed with it.
    LeftButtonWatcher(QObject* unit, std::function<void()> run) : QObject(unit), run_(std::move(run))
    {
        unit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            run_();
        // Returning false lets the unit still receive and handle the press.
        return false;
    }

private:
    std::function<void()> run_;
};

void connectEvent(QObject& unit, UnitEvent event, std::function<void()> run)
{
    switch (event) {
    case UnitEvent::Clicked:
        if (auto* button = qobject_cast<QAbstractButton*>(&unit)) {
            // With the button as context object, the connection is dropped when the button is
            // destroyed. The clicked flag is not passed on, because run takes no arguments.
            QObject::connect(button, &QAbstractButton::clicked, button, run);
            return;
        }
        break;
    case UnitEvent::ItemChosen:
        if (auto* combo = qobject_cast<QComboBox*>(&unit)) {
            QObject::connect(combo, &QComboBox::activated, combo, run);
            return;
        }
        break;
    case UnitEvent::Elapsed:
        if (auto* timer = qobject_cast<QTimer*>(&unit)) {
            QObject::connect(timer, &QTimer::timeout, timer, run);
            return;
        }
        break;
    case UnitEvent::BytesReceived:
        if (auto* port = qobject_cast<SerialPort*>(&unit)) {
            QObject::connect(port, &SerialPort::bytesReceived, port, run);
            return;
        }
        break;
    case UnitEvent::Paint:
        if (auto* panel = qobject_cast<PicturePanel*>(&unit)) {
            QObject::connect(panel, &PicturePanel::paintRequested, panel, run);
            return;
        }
        break;
    case UnitEvent::MouseDown:
        // The filter works on any QObject, so no cast is checked for this event.
        new LeftButtonWatcher(&unit, std::move(run));
        return;
    case UnitEvent::PageChanged:
        if (auto* pages = qobject_cast<QTabWidget*>(&unit)) {
            QObject::connect(pages, &QTabWidget::currentChanged, pages, run);
            return;
        }
        break;
    default:
        break;
    }
    // Reached when the unit's type has no signal for the event, for example Clicked on a label;
    // qFatal ends the program.
    qFatal("unit %s cannot raise event %d", qPrintable(unit.objectName()), static_cast<int>(event));
}
} // namespace

void bindUnitEvents(QWidget& window, const HandlerRegistry& registry, const std::vector<EventBinding>& table)
{
    for (const EventBinding& binding : table) {
        // An empty name marks a window binding, which raiseWindowEvent handles.
        if (*binding.unit == '\0')
            continue;
        QObject* unit = window.findChild<QObject*>(QString::fromUtf8(binding.unit));
        if (unit == nullptr)
            qFatal("unit %s of the binding table is missing", binding.unit);
        // The registry is captured by reference, so it must outlive the window's units. The
        // handler name is copied into the closure.
        connectEvent(*unit, binding.event, [&registry, handler = std::string(binding.handler)] {
            if (const HandlerRegistry::Handler* run = registry.find(handler))
                (*run)();
        });
    }
}

void raiseWindowEvent(const HandlerRegistry& registry, const std::vector<EventBinding>& table, UnitEvent event)
{
    for (const EventBinding& binding : table) {
        // Every window binding with the matching event runs, in table order.
        if (*binding.unit != '\0' || binding.event != event)
            continue;
        if (const HandlerRegistry::Handler* run = registry.find(binding.handler))
            (*run)();
    }
}
