#include "platform/edit_box/glyph_tiles.h"

#include "platform/edit_buffer/char_widths.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

void GlyphTiles::prepare(const QFont& font, QColor text, QColor ground, int rowHeight, int ascent)
{
    if (font == font_ && text == text_ && ground == ground_ && rowHeight == rowHeight_ && ascent == ascent_)
        return;
    font_ = font;
    text_ = text;
    ground_ = ground;
    rowHeight_ = rowHeight;
    ascent_ = ascent;
    darkText_ = text.red() <= ground.red() && text.green() <= ground.green() && text.blue() <= ground.blue();
    lightText_ = text.red() >= ground.red() && text.green() >= ground.green() && text.blue() >= ground.blue();
    tiles_.fill(Tile{});
}

void GlyphTiles::draw(QImage& row, int64_t x, std::u16string_view text, const CharWidths& widths)
{
    uchar* const rowBits = row.bits();
    const qsizetype rowStride = row.bytesPerLine();
    for (const char16_t c : text) {
        // Qt picks a glyph's quarter-pixel image from its position plus 1/64.
        const int64_t at = x + 1;
        const Tile& t = tile(static_cast<char16_t>(shownAs(c)), static_cast<int>(((at & 63) * kPhases) >> 6));
        const int left = static_cast<int>(at >> 6) - kPad;
        x += widths.of(c);
        const int from = std::max(left + t.inkLeft, 0);
        const int to = std::min(left + t.inkRight, row.width());
        if (from >= to)
            continue;
        const uchar* const tileBits = t.image.constBits();
        const qsizetype tileStride = t.image.bytesPerLine();
        for (int y = t.inkTop; y < t.inkBottom; ++y)
            blend(rowBits + y * rowStride + from * 4, tileBits + y * tileStride + (from - left) * 4, (to - from) * 4);
    }
}

void GlyphTiles::blend(uchar* out, const uchar* in, int bytes) const
{
    // Sixteen bytes at a time (the compiler's vector type), then the rest.
    using Bytes = uchar __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes a, b;
        std::memcpy(&a, out + i, 16);
        std::memcpy(&b, in + i, 16);
        const Bytes kept = darkText_ ? (a < b ? a : b) : (a > b ? a : b);
        std::memcpy(out + i, &kept, 16);
    }
    for (; i < bytes; ++i)
        out[i] = darkText_ ? std::min(out[i], in[i]) : std::max(out[i], in[i]);
}

GlyphTiles::Tile& GlyphTiles::tile(char16_t c, int phase)
{
    Tile& t = tiles_[c * kPhases + phase];
    if (t.image.isNull())
        render(t, c, phase);
    return t;
}

void GlyphTiles::render(Tile& tile, char16_t c, int phase)
{
    const QString character(QChar{c});
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(character))) + 2 * kPad + 4;
    tile.image = QImage(width, rowHeight_, QImage::Format_ARGB32_Premultiplied);
    tile.image.fill(ground_);
    {
        QPainter painter(&tile.image);
        painter.setFont(font_);
        painter.setPen(text_);
        painter.drawText(QPointF(kPad + double(phase) / kPhases, ascent_), character);
    }
    tile.inkLeft = tile.inkTop = std::numeric_limits<int>::max();
    tile.inkRight = tile.inkBottom = 0;
    const QRgb ground = ground_.rgb();
    for (int y = 0; y < rowHeight_; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(tile.image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] != ground) {
                tile.inkLeft = std::min(tile.inkLeft, x);
                tile.inkRight = std::max(tile.inkRight, x + 1);
                tile.inkTop = std::min(tile.inkTop, y);
                tile.inkBottom = std::max(tile.inkBottom, y + 1);
            }
        }
    }
    // Ground beside the ink changes nothing where it is laid: whole groups of four pixels (one
    // vector) cost less than a ragged end.
    if (tile.inkRight > tile.inkLeft)
        tile.inkRight = std::min(width, tile.inkLeft + (tile.inkRight - tile.inkLeft + 3) / 4 * 4);
    else
        tile.inkLeft = tile.inkRight = tile.inkTop = tile.inkBottom = 0;   // a blank
}
