#pragma once
// Pictures of the hex page's edit box against what Qt draws for the same text, each character
// alone at its place (the box draws each character at its own advance, kerning off), at the
// screen's device pixel ratio.
#include "platform/edit_box/stream_edit_box.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cstdlib>

// The font the box draws with.
inline QFont boxFont(const StreamEditBox& box)
{
    QFont font = box.font();
    font.setKerning(false);
    return font;
}

// Draws the text from the baseline point on, a character at a time.
inline void drawEachCharacter(QPainter& painter, QPointF at, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    for (const QChar c : text) {
        painter.drawText(at, QString(c));
        at.rx() += metrics.horizontalAdvance(c);
    }
}

// A picture of the box's viewport, in device pixels, and one of its size filled with its ground.
inline QImage pictureOf(StreamEditBox& box)
{
    return box.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

inline QImage groundLike(const StreamEditBox& box, const QImage& picture)
{
    QImage ground(picture.size(), QImage::Format_ARGB32_Premultiplied);
    ground.setDevicePixelRatio(picture.devicePixelRatio());
    ground.fill(box.palette().color(QPalette::Base));
    return ground;
}

// The largest difference of grey between two pictures of the same size, and on how many pixels
// they differ, over their lines above `bottom` (in the box's pixels), leaving out `leftOut`.
struct PictureDifference {
    int largest = 0;
    int pixels = 0;
};

inline PictureDifference differenceOf(const QImage& a, const QImage& b, int bottom, const QRect& leftOut = {})
{
    const qreal ratio = a.devicePixelRatio();
    PictureDifference difference;
    for (int y = 0; y < std::min(static_cast<int>(bottom * ratio), a.height()); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (leftOut.contains(static_cast<int>(x / ratio), static_cast<int>(y / ratio)))
                continue;
            const int d = std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
            difference.pixels += d > 0;
            difference.largest = std::max(difference.largest, d);
        }
    }
    return difference;
}

// The box's rows as painted against Qt's drawing of the store's rows.
inline PictureDifference rowsAgainstQt(StreamEditBox& box, int rowHeight)
{
    const QImage drawn = pictureOf(box);
    QImage expected = groundLike(box, drawn);
    const TextStore& store = box.store();
    {
        QPainter painter(&expected);
        painter.setFont(boxFont(box));
        painter.setPen(box.palette().color(QPalette::Text));
        const qreal ascent = QFontMetricsF(painter.font()).ascent();
        for (int64_t row = 0; row < store.rowCount(); ++row) {
            const QString text = QString::fromStdU16String(store.text(store.rowStart(row), store.rowEnd(row)));
            drawEachCharacter(painter, QPointF(4, 4 + row * rowHeight + ascent), text);
        }
    }
    return differenceOf(drawn, expected, 4 + static_cast<int>(store.rowCount()) * rowHeight);
}
