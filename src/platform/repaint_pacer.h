#pragma once
// Holds a window's repaints to at most one per interval. Qt repaints a window as soon as the
// event loop is idle after any change, so a line that changes the readouts a hundred times a
// second would also repaint and flush the window a hundred times a second, far more often than
// anyone can see. The pacer holds the repaint requests that come within an interval of the last
// repaint and lets one request through when the interval is over; every change made in between
// is painted then, together. Exposing the window repaints at once, as before.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

// 25 repaints a second at most: smooth for readouts, curves and the model, while a line that
// changes the readouts a hundred times a second no longer repaints the window as often.
inline constexpr std::chrono::milliseconds kWindowRepaintInterval(40);

class RepaintPacer : public QObject {
public:
    RepaintPacer(QWidget& window, std::chrono::milliseconds interval);
    ~RepaintPacer() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void releaseHeldRepaint();

    QWidget& window_;
    const std::chrono::milliseconds interval_;
    QElapsedTimer sinceRepaint_;
    QTimer release_;
    bool releasing_ = false;
};
