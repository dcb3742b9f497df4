#pragma once
// Swallows a window's repaints while it lives, the requested ones and those an exposure brings
// (another window on the display moved off this one): values held for the next repaint stay
// held, so a test can show that what reads them does not wait for a repaint.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class RepaintsHeld : public QObject {
public:
    explicit RepaintsHeld(QWidget& window) : window_(window), native_(window.windowHandle())
    {
        window_.installEventFilter(this);
        if (native_)
            native_->installEventFilter(this);
    }
    ~RepaintsHeld() override
    {
        window_.removeEventFilter(this);
        if (native_)
            native_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == (watched == &window_ ? QEvent::UpdateRequest : QEvent::Expose);
    }

private:
    QWidget& window_;
    QPointer<QWindow> native_;
};
