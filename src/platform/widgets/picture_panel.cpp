#include "platform/widgets/picture_panel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicturePanel::postPicture(QImage picture)
{
    post(std::move(picture), true);
}

void PicturePanel::dropPicture()
{
    post(QImage(), false);
}

void PicturePanel::post(QImage picture, bool repaint)
{
    std::lock_guard lock(postLock_);
    posted_ = std::move(picture);
    repaintPosted_ = repaint;
    if (deliveryPending_)
        return;
    deliveryPending_ = true;
    QMetaObject::invokeMethod(this, &PicturePanel::takePostedPicture, Qt::QueuedConnection);
}

void PicturePanel::takePostedPicture()
{
    bool repaint;
    {
        std::lock_guard lock(postLock_);
        picture_ = std::move(posted_);
        posted_ = QImage();
        repaint = repaintPosted_;
        deliveryPending_ = false;
    }
    if (repaint) {
        update();
    } else if (QWindow* shown = window()->windowHandle()) {
        // The toolkit answers an exposure from its own copy of the window without asking the
        // panel to paint, which would bring the dropped picture back.
        droppedOnScreen_ = true;
        shown->installEventFilter(this);
    }
}

bool PicturePanel::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Expose && droppedOnScreen_)
        update();
    return false;
}

void PicturePanel::paintEvent(QPaintEvent* event)
{
    if (QRegion(rect()).subtracted(event->region()).isEmpty())
        droppedOnScreen_ = false;
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    // Rectangle by rectangle: the painter copies a rectangle straight, while a region of several
    // (the frame-rate label lies over a corner) goes the slow way, span by span. Only what the
    // picture leaves uncovered is filled.
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        const QRect shown = part.intersected(picture_.rect());
        if (shown != part)
            painter.fillRect(part, background);
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), picture_, shown);
    }
    emit paintRequested();
}
