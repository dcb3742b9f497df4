/*
 * Waits either by sleeping or by running a nested Qt event loop until a single-shot timer quits
 * it.
 */
#include "platform/widgets/delay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <thread>

void delayWithEvents(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    auto* app = QCoreApplication::instance();
    // With no application object, or off the application's thread, no event loop is run.
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
