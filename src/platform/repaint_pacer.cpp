#include "platform/repaint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

RepaintPacer::RepaintPacer(QWidget& window, std::chrono::milliseconds interval)
    : window_(window), interval_(interval)
{
    release_.setSingleShot(true);
    release_.setTimerType(Qt::PreciseTimer);
    connect(&release_, &QTimer::timeout, this, &RepaintPacer::releaseHeldRepaint);
    window_.installEventFilter(this);
}

RepaintPacer::~RepaintPacer()
{
    window_.removeEventFilter(this);
}

void RepaintPacer::addPacedChange(std::function<void(PacedApply)> apply)
{
    pacedChanges_.push_back(std::move(apply));
}

void RepaintPacer::changeHeld()
{
    if (requestPosted_)
        return;
    if (release_.isActive()) {
        // The line that brings the change has woken the window anyway: a repaint whose interval
        // is over goes now, not on a wake-up of its own.
        if (std::chrono::milliseconds(sinceRepaint_.elapsed()) >= interval_) {
            release_.stop();
            releaseHeldRepaint();
        }
        return;
    }
    requestPosted_ = true;
    QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void RepaintPacer::applyHeldChanges()
{
    runPacedChanges(PacedApply::Now);
}

void RepaintPacer::runPacedChanges(PacedApply why)
{
    for (const auto& apply : pacedChanges_)
        apply(why);
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_ || event->type() != QEvent::UpdateRequest)
        return false;
    requestPosted_ = false;
    const auto since = std::chrono::milliseconds(sinceRepaint_.isValid() ? sinceRepaint_.elapsed() : interval_.count());
    if (releasing_ || since >= interval_) {
        letRepaintThrough();
        return false;
    }
    // Qt asks again only after a repaint has run, so the request held here is the one pending;
    // the timer stands in for it. It waits half an interval longer: while a line brings changes,
    // the next one lets the repaint through (changeHeld), and the timer never wakes the window.
    if (!release_.isActive())
        release_.start(interval_ - since + interval_ / 2);
    return true;
}

void RepaintPacer::letRepaintThrough()
{
    releasing_ = false;
    release_.stop();
    sinceRepaint_.start();
    runPacedChanges(PacedApply::ForRepaint);
    // The request being handled paints what the changes marked; the requests they posted would
    // only bring an empty repaint one interval later.
    QCoreApplication::removePostedEvents(&window_, QEvent::UpdateRequest);
}

void RepaintPacer::releaseHeldRepaint()
{
    releasing_ = true;
    requestPosted_ = true;
    QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
