#pragma once
// Holds a window's repaints to at most one per interval. Qt repaints a window as soon as the
// event loop is idle after any change, so a line that changes the readouts a hundred times a
// second would also repaint and flush the window a hundred times a second, far more often than
// anyone can see. The pacer holds the repaint requests that come within an interval of the last
// repaint and lets one request through when the interval is over; every change made in between
// is painted then, together. Exposing the window repaints at once, with the held changes.
//
// Values that change faster than the window repaints (readouts of a hundred frames a second)
// need not reach their widgets more often than they are painted: such a paced change is
// applied just before each repaint, so every repaint shows the latest values, and whoever reads
// a label's text gets it through latestText, which applies the held changes first.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QWidget;
class QWindow;

// 25 repaints a second at most: smooth for curves and scrolling text, while a line that changes
// the readouts a hundred times a second no longer repaints the window as often.
inline constexpr std::chrono::milliseconds kWindowRepaintInterval(40);

// The time the pacer counts its intervals by: the steady clock, or a clock a test steps.
using PacerClock = std::function<std::chrono::steady_clock::time_point()>;

class RepaintPacer : public QObject {
public:
    RepaintPacer(QWidget& window, std::chrono::milliseconds interval,
                 PacerClock clock = [] { return std::chrono::steady_clock::now(); });
    ~RepaintPacer() override;

    // Work that brings held values to their widgets; run before every repaint let through.
    void addPacedChange(std::function<void()> apply);
    // A paced change is held: the next repaint is asked for, in its turn.
    void changeHeld();
    // A label's text with every held change applied: the value of the last frame decoded, not
    // of the last repaint. Whatever reads a label's text reads it here; the repaint stays in its
    // turn.
    QString latestText(const QLabel& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An exposure paints at once, without a request: the native window is watched for it.
    void watchExposures();
    // The time since the last repaint let through; a whole interval before the first.
    std::chrono::milliseconds sinceRepaint() const;
    void releaseHeldRepaint();
    void letRepaintThrough();
    void runPacedChanges();

    QWidget& window_;
    QPointer<QWindow> nativeWindow_;
    const std::chrono::milliseconds interval_;
    const PacerClock clock_;
    std::optional<std::chrono::steady_clock::time_point> lastRepaint_;
    // Lets the held repaint through when its interval is over.
    QTimer release_;
    bool releasing_ = false;
    // An UpdateRequest this pacer posted has not reached the filter yet.
    bool requestPosted_ = false;
    std::vector<std::function<void()>> pacedChanges_;
};
