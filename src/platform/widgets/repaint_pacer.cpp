#include "platform/widgets/repaint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <QWindow>

RepaintPacer::RepaintPacer(QWidget& window, std::chrono::milliseconds interval, PacerClock clock)
    : window_(window), interval_(interval), clock_(std::move(clock))
{
    release_.setSingleShot(true);
    release_.setTimerType(Qt::PreciseTimer);
    connect(&release_, &QTimer::timeout, this, &RepaintPacer::releaseHeldRepaint);
    window_.installEventFilter(this);
    watchExposures();
}

RepaintPacer::~RepaintPacer()
{
    window_.removeEventFilter(this);
    if (nativeWindow_)
        nativeWindow_->removeEventFilter(this);
}

void RepaintPacer::watchExposures()
{
    QWindow* native = window_.windowHandle();
    if (native == nativeWindow_)
        return;
    if (nativeWindow_)
        nativeWindow_->removeEventFilter(this);
    nativeWindow_ = native;
    if (native)
        native->installEventFilter(this);
}

void RepaintPacer::addPacedChange(std::function<void()> apply)
{
    pacedChanges_.push_back(std::move(apply));
}

void RepaintPacer::changeHeld()
{
    // A request on its way, or a held one whose timer lets it through: that repaint applies it.
    if (requestPosted_ || release_.isActive())
        return;
    requestPosted_ = true;
    QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

QString RepaintPacer::latestText(const QLabel& label)
{
    runPacedChanges();
    return label.text();
}

void RepaintPacer::runPacedChanges()
{
    for (const auto& apply : pacedChanges_)
        apply();
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_) {
        if (event->type() == QEvent::Expose)
            runPacedChanges();
        return false;
    }
    if (event->type() == QEvent::WinIdChange)
        watchExposures();
    if (event->type() != QEvent::UpdateRequest)
        return false;
    requestPosted_ = false;
    const std::chrono::milliseconds since = sinceRepaint();
    if (releasing_ || since >= interval_) {
        letRepaintThrough();
        return false;
    }
    // Qt asks again only after a repaint has run, so the request held here is the one pending;
    // the timer stands in for it and lets it through as soon as the interval is over, so a
    // change is never shown later than one interval after it was made.
    if (!release_.isActive())
        release_.start(interval_ - since);
    return true;
}

std::chrono::milliseconds RepaintPacer::sinceRepaint() const
{
    if (!lastRepaint_)
        return interval_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - *lastRepaint_);
}

void RepaintPacer::letRepaintThrough()
{
    releasing_ = false;
    release_.stop();
    lastRepaint_ = clock_();
    runPacedChanges();
    // The request being handled paints what the changes marked; the requests they posted would
    // only bring an empty repaint one interval later.
    QCoreApplication::removePostedEvents(&window_, QEvent::UpdateRequest);
}

void RepaintPacer::releaseHeldRepaint()
{
    // The timer runs on the event loop's time; the interval is over when the pacer's clock says so.
    const std::chrono::milliseconds since = sinceRepaint();
    if (since < interval_) {
        release_.start(interval_ - since);
        return;
    }
    releasing_ = true;
    requestPosted_ = true;
    QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
