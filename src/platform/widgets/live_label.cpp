#include "platform/widgets/live_label.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace {
// Every printable ASCII character, each once: laid out together to see whether the font shapes
// any pair differently from the characters alone (kerning, ligatures).
QString printableAscii(char16_t first, char16_t last)
{
    QString all;
    for (char16_t c = first; c <= last; ++c)
        all += QChar(c);
    return all;
}
} // namespace

LiveLabel::LiveLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // The picture holds the ground: Qt need not fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

LiveLabel::Look LiveLabel::currentLook() const
{
    return {size(), palette().cacheKey(), palette().currentColorGroup(), font(), frameStyle(), lineWidth(),
            midLineWidth(), contentsMargins(), devicePixelRatioF()};
}

bool LiveLabel::drawsItself() const
{
    if (!shapedAlone_ || wordWrap() || textFormat() == Qt::RichText || !isEnabled() || hasSelectedText())
        return false;
    const QString shown = text();
    if (shown.isEmpty())
        return false;
    for (const QChar c : shown) {
        // '&' may be a mnemonic and '<' may start rich text: QLabel decides those.
        if (c.unicode() < kFirst || c.unicode() > kLast || c == u'&' || c == u'<')
            return false;
    }
    return true;
}

void LiveLabel::prepare(const Look& look)
{
    look_ = look;
    prepared_ = true;

    ground_ = QPixmap(size() * look.pixelRatio);
    ground_.setDevicePixelRatio(look.pixelRatio);
    // Filled with an opaque colour first, the picture has no alpha channel and is copied, not
    // blended, onto the window.
    ground_.fill(palette().color(backgroundRole()));
    {
        QPainter painter(&ground_);
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        drawFrame(&painter);
    }
    halfX_ = fontMetrics().horizontalAdvance(u'x') / 2;

    // Shaped as QLabel shapes them: through a text layout in the label's font.
    const QString all = printableAscii(kFirst, kLast);
    QTextLayout layout(all, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    shapedAlone_ = false;
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != all.size())
        return;
    raw_ = runs.front().rawFont();
    const QList<quint32> indexes = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
    for (std::size_t i = 0; i < kShaped; ++i) {
        glyphs_[i] = indexes[qsizetype(i)];
        advances_[i] = advances[qsizetype(i)].x();
    }
    // Each glyph stands where the advances of the glyphs before it put it: no pair was shaped
    // differently, so a text can be laid out from its characters alone.
    qreal x = positions.front().x();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (positions[i].x() != x || positions[i].y() != positions.front().y())
            return;
        x += advances[i].x();
    }
    ascent_ = line.ascent();
    lineHeight_ = line.height();
    shapedAlone_ = true;
}

void LiveLabel::drawText(QPainter& painter)
{
    const QString shown = text();
    runGlyphs_.resize(shown.size());
    runPositions_.resize(shown.size());
    qreal advance = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const std::size_t k = shown[i].unicode() - kFirst;
        runGlyphs_[i] = glyphs_[k];
        runPositions_[i] = QPointF(advance, 0);
        advance += advances_[k];
    }

    // Where QLabel's text layout puts one line of this advance in its rectangle.
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int indentBy = indent();
    if (indentBy < 0 && frameWidth() > 0)
        indentBy = halfX_ - margin();
    if (indentBy > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indentBy);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indentBy);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indentBy);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indentBy);
    }
    const qreal height = std::ceil(lineHeight_);
    const qreal width = std::ceil(advance);
    qreal x = 0;
    qreal y = 0;
    if (align & Qt::AlignBottom)
        y = area.height() - height;
    else if (align & Qt::AlignVCenter)
        y = (area.height() - height) / 2;
    if (align & Qt::AlignRight)
        x = area.width() - advance;
    else if (align & Qt::AlignHCenter)
        x = (area.width() - advance) / 2;
    const QRectF bounds(area.x() + x, area.y() + y, width, height);
    const bool clipped = !QRectF(area).contains(bounds);
    if (clipped) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
    }

    run_.setRawFont(raw_);
    run_.setGlyphIndexes(runGlyphs_);
    run_.setPositions(runPositions_);
    painter.setPen(QPen(palette().brush(foregroundRole()), 0));
    painter.drawGlyphRun(QPointF(area.x() + x, area.y() + y + ascent_), run_);
    if (clipped)
        painter.restore();
}

void LiveLabel::paintEvent(QPaintEvent* event)
{
    const Look look = currentLook();
    if (!prepared_ || !(look == look_))
        prepare(look);
    QPainter painter(this);
    painter.drawPixmap(0, 0, ground_);
    drewItself_ = drawsItself();
    if (!drewItself_) {
        painter.end();
        QLabel::paintEvent(event);
        return;
    }
    drawText(painter);
}
