/*
 * Keeps a backing image that drawing steps from any thread paint into under imageLock_, and shows
 * it inside a shaded frame on the window thread. Each step fits the image to the drawing area,
 * paints, marks the changed rectangle with touch, then calls postUpdate, which queues
 * requestRepaint unless a request already stands. requestRepaint asks Qt to repaint the changed
 * rectangle, shifted by the frame. paintEvent copies the image, draws the frame, then calls
 * requestRepaint again for steps drawn in the meantime.
 */
#include "platform/widgets/draw_panel.h"

#include <QEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <qdrawutil.h>

// Red comes from the low byte: 0x00FF0000 gives blue 255, and 0x000000FF gives red 255.
QColor bgrColor(uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

DrawPanel::DrawPanel(QWidget* parent)
    : QWidget(parent), background_(palette().color(QPalette::Window)), font_(font())
{
    // Image and frame cover the whole widget: what lies beneath need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    rememberSize();
}

bool DrawPanel::onWindowThread() const
{
    return QThread::currentThread() == thread();
}

// Other threads read only these stored values, so each size read on the window thread refreshes
// them.
void DrawPanel::rememberSize() const
{
    outerWidth_ = width();
    outerHeight_ = height();
}

int DrawPanel::panelWidth() const
{
    if (onWindowThread())
        rememberSize();
    return outerWidth_;
}

int DrawPanel::panelHeight() const
{
    if (onWindowThread())
        rememberSize();
    return outerHeight_;
}

int DrawPanel::drawingAreaWidth() const
{
    // The frame lies on both sides: a panel 100 px wide gives 94. One narrower than 6 px gives 0,
    // not a negative size.
    return std::max(0, panelWidth() - 2 * kFrameWidth);
}

int DrawPanel::drawingAreaHeight() const
{
    return std::max(0, panelHeight() - 2 * kFrameWidth);
}

// Old pixels stay at the top-left, and new area is filled with the background. Shrinking crops the
// right and bottom, and a null image becomes plain background.
void DrawPanel::fitImage() const
{
    const QSize area(drawingAreaWidth(), drawingAreaHeight());
    if (image_.size() == area)
        return;
    QImage fitted(area, QImage::Format_RGB32);
    fitted.fill(background_);
    if (!image_.isNull()) {
        QPainter painter(&fitted);
        painter.drawImage(0, 0, image_);
    }
    image_ = fitted;
}

void DrawPanel::touch(const QRect& area)
{
    // Clipping to the image keeps the union from growing past pixels that can actually change.
    changed_ |= area.intersected(image_.rect());
}

void DrawPanel::postUpdate()
{
    // Only the first caller since the flag was lowered posts; later steps ride on that request.
    if (updatePosted_.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &DrawPanel::requestRepaint, Qt::QueuedConnection);
}

void DrawPanel::requestRepaint()
{
    QRect area;
    {
        std::lock_guard lock(imageLock_);
        area = changed_;
        changed_ = QRect();
        // The flag is lowered under the lock, so a step touching after this finds it false and
        // posts again. A step that touched before is already in area.
        if (area.isEmpty())
            updatePosted_ = false;
    }
    if (area.isEmpty())
        return;
    // One growing rectangle rather than a region of many: the painter copies a rectangle
    // straight, while a region of several goes the slow way, span by span.
    repaintPending_ |= area.translated(kFrameWidth, kFrameWidth);
    // repaintPending_ is cleared only in paintEvent, so requests made before a paint add up into
    // one rectangle.
    update(repaintPending_);
}

void DrawPanel::clear(int left, int top, int width, int height)
{
    {
        std::lock_guard lock(imageLock_);
        fitImage();
        QPainter painter(&image_);
        painter.fillRect(left, top, width, height, background_);
        touch(QRect(left, top, width, height));
    }
    postUpdate();
}

void DrawPanel::drawLine(int x1, int y1, int x2, int y2, QColor colour)
{
    {
        std::lock_guard lock(imageLock_);
        fitImage();
        pen_ = colour;
        QPainter painter(&image_);
        painter.setPen(QPen(pen_, penWidth_, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(x1, y1, x2, y2);
        // Far ends are brought near the image first, so that the margin cannot overflow.
        const int margin = penWidth_ + 1;
        auto nearX = [&](int x) { return std::clamp(x, -margin, image_.width() + margin); };
        auto nearY = [&](int y) { return std::clamp(y, -margin, image_.height() + margin); };
        const QRect ends(QPoint(nearX(std::min(x1, x2)), nearY(std::min(y1, y2))),
                         QPoint(nearX(std::max(x1, x2)), nearY(std::max(y1, y2))));
        touch(ends.adjusted(-margin, -margin, margin, margin));
    }
    postUpdate();
}

void DrawPanel::writeText(int x, int y, QColor colour, const QString& text)
{
    {
        std::lock_guard lock(imageLock_);
        fitImage();
        text_ = colour;
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(text_);
        QRect written;
        // The layout rectangle runs from (x, y) for a whole image size, and written reports only
        // what was drawn.
        painter.drawText(QRect(x, y, image_.width(), image_.height()), Qt::AlignLeft | Qt::AlignTop, text,
                         &written);
        touch(written);
    }
    postUpdate();
}

void DrawPanel::setBackgroundColor(QColor colour)
{
    {
        std::lock_guard lock(imageLock_);
        // The same colour returns with nothing touched, and no update is posted.
        if (colour == background_)
            return;
        background_ = colour;
        fitImage();
        image_.fill(background_);
        touch(image_.rect());
    }
    postUpdate();
}

void DrawPanel::setPenWidth(int width)
{
    std::lock_guard lock(imageLock_);
    penWidth_ = width;
}

QColor DrawPanel::backgroundColor() const
{
    std::lock_guard lock(imageLock_);
    return background_;
}

QColor DrawPanel::penColor() const
{
    std::lock_guard lock(imageLock_);
    return pen_;
}

QColor DrawPanel::textColor() const
{
    std::lock_guard lock(imageLock_);
    return text_;
}

int DrawPanel::penWidth() const
{
    std::lock_guard lock(imageLock_);
    return penWidth_;
}

QImage DrawPanel::picture() const
{
    std::lock_guard lock(imageLock_);
    fitImage();
    return image_.copy();
}

void DrawPanel::resizeEvent(QResizeEvent*)
{
    rememberSize();
    std::lock_guard lock(imageLock_);
    fitImage();
}

void DrawPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        std::lock_guard lock(imageLock_);
        // font_ is copied under the lock because writeText reads it from other threads.
        font_ = font();
    }
    QWidget::changeEvent(event);
}

void DrawPanel::paintEvent(QPaintEvent*)
{
    // Cleared first, so the requestRepaint at the end starts a fresh rectangle.
    repaintPending_ = QRect();
    QPainter painter(this);
    {
        std::lock_guard lock(imageLock_);
        fitImage();
        painter.drawImage(kFrameWidth, kFrameWidth, image_);
    }
    qDrawShadePanel(&painter, rect(), palette(), false, kFrameWidth);
    // Steps drawn since the repaint was asked for posted nothing (one request stands until it
    // is painted, so a stream of steps wakes this thread once per repaint, not once per step):
    // ask again for what they changed.
    requestRepaint();
}
