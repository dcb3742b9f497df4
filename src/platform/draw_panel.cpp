/*
 * Keeps the panel's picture in a backing image sized to the area inside the frame. resizeEvent,
 * paintEvent and picture all take imageLock_, so drawing threads never meet a half-replaced image.
 */
#include "platform/draw_panel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

DrawPanel::DrawPanel(QWidget* parent) : QWidget(parent) {}

int DrawPanel::drawingAreaWidth() const
{
    // Clamped at 0, so a panel narrower than its frame yields an empty area; for example, width 4
    // gives 0, not -2.
    return std::max(0, width() - 2 * kFrameWidth);
}

int DrawPanel::drawingAreaHeight() const
{
    return std::max(0, height() - 2 * kFrameWidth);
}

QImage DrawPanel::picture() const
{
    std::lock_guard lock(imageLock_);
    return image_.copy();
}

void DrawPanel::resizeEvent(QResizeEvent*)
{
    std::lock_guard lock(imageLock_);
    QImage resized(drawingAreaWidth(), drawingAreaHeight(), QImage::Format_RGB32);
    resized.fill(palette().color(QPalette::Window));
    // The old picture stays anchored at the top-left: shrinking crops it, and growing fills the
    // new strip with the window colour.
    if (!image_.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, image_);
    }
    image_ = resized;
}

void DrawPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    {
        std::lock_guard lock(imageLock_);
        painter.drawImage(kFrameWidth, kFrameWidth, image_);
    }
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = kFrameWidth;
    frame.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
}
