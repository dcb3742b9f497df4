#pragma once
#include <QTimer>

// A timer is run by its interval alone: 0 or below stops it, a positive value (re)starts it,
// and writing the interval it already has changes nothing (a running timer keeps its phase).
inline void setTimerInterval(QTimer& timer, int milliseconds)
{
    if (milliseconds <= 0) {
        timer.stop();
        timer.setInterval(0);
        return;
    }
    if (timer.isActive() && timer.interval() == milliseconds)
        return;
    timer.start(milliseconds);
}

// The interval as the handlers read it back: 0 while stopped.
inline int timerInterval(const QTimer& timer)
{
    return timer.isActive() ? timer.interval() : 0;
}
