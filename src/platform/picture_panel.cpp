#include "platform/picture_panel.h"

#include <QPainter>

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent) {}

void PicturePanel::showPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PicturePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!picture_.isNull())
        painter.drawImage(0, 0, picture_);
    emit paintRequested();
}
