/*
 * A picture posted from any thread waits in posted_ under postLock_. One queued call at a time
 * moves it into picture_. paintEvent draws it at the top left over the background.
 */
#include "platform/picture_panel.h"

#include <QPainter>

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills its whole area itself, so Qt can skip erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicturePanel::postPicture(QImage picture)
{
    std::lock_guard lock(postLock_);
    posted_ = std::move(picture);
    // While a call is queued, a later post only replaces the waiting picture.
    if (deliveryPending_)
        return;
    deliveryPending_ = true;
    QMetaObject::invokeMethod(this, &PicturePanel::takePostedPicture, Qt::QueuedConnection);
}

void PicturePanel::takePostedPicture()
{
    {
        std::lock_guard lock(postLock_);
        picture_ = std::move(posted_);
        posted_ = QImage();
        // Clearing the flag under the lock lets the next post queue a new call.
        deliveryPending_ = false;
    }
    update();
}

void PicturePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The picture is drawn unscaled; anything outside the panel is clipped.
    if (!picture_.isNull())
        painter.drawImage(0, 0, picture_);
    emit paintRequested();
}
