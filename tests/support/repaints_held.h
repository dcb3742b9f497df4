#pragma once
// Swallows a window's repaint requests while it lives: values held for the next repaint stay
// held, so a test can show that what reads them does not wait for a repaint.
#include <QEvent>
#include <QObject>
#include <QWidget>

class RepaintsHeld : public QObject {
public:
    explicit RepaintsHeld(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    ~RepaintsHeld() override { window_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }

private:
    QWidget& window_;
};
