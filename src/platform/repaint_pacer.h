#pragma once
// Holds a window's repaints to at most one per interval. Qt repaints a window as soon as the
// event loop is idle after any change, so a line that changes the readouts a hundred times a
// second would also repaint and flush the window a hundred times a second, far more often than
// anyone can see. The pacer holds the repaint requests that come within an interval of the last
// repaint and lets one request through when the interval is over: with the next paced change,
// which comes on a wake-up the window has anyway, or by its own timer half an interval later.
// Every change made in between is painted then, together. Exposing the window repaints at once.
//
// Values that change faster than the window repaints (readouts of a hundred frames a second)
// need not reach their widgets more often than they are painted: such a paced change is
// applied just before the repaint that shows it, and whoever needs the latest value sooner
// (a recording takes every row's values) applies the held changes at once.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

class QWidget;

// 25 repaints a second at most: smooth for curves and scrolling text, while a line that changes
// the readouts a hundred times a second no longer repaints the window as often.
inline constexpr std::chrono::milliseconds kWindowRepaintInterval(40);

// Why held changes are applied: for the repaint that will show them (a change with a slower
// pace of its own may stay held), or because someone needs the latest values now.
enum class PacedApply { ForRepaint, Now };

class RepaintPacer : public QObject {
public:
    RepaintPacer(QWidget& window, std::chrono::milliseconds interval);
    ~RepaintPacer() override;

    // Work that brings held values to their widgets; run before every repaint let through.
    void addPacedChange(std::function<void(PacedApply)> apply);
    // A paced change is held: the next repaint is asked for, in its turn; a held repaint whose
    // interval is over is let through at once.
    void changeHeld();
    // Runs every paced change now (PacedApply::Now); the repaint stays in its turn.
    void applyHeldChanges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void releaseHeldRepaint();
    void letRepaintThrough();
    void runPacedChanges(PacedApply why);

    QWidget& window_;
    const std::chrono::milliseconds interval_;
    QElapsedTimer sinceRepaint_;
    QTimer release_;
    bool releasing_ = false;
    // An UpdateRequest this pacer posted has not reached the filter yet.
    bool requestPosted_ = false;
    std::vector<std::function<void(PacedApply)>> pacedChanges_;
};
