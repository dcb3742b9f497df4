#include "platform/edit_box/glyph_tiles.h"

#include "platform/edit_buffer/char_widths.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

void GlyphTiles::prepare(const QFont& font, QColor text, QColor ground, int rowHeight, int ascent, qreal pixelRatio)
{
    if (font == font_ && text == text_ && ground == ground_ && rowHeight == rowHeight_ && ascent == ascent_
        && pixelRatio == pixelRatio_)
        return;
    font_ = font;
    text_ = text;
    ground_ = ground;
    rowHeight_ = rowHeight;
    ascent_ = ascent;
    pixelRatio_ = pixelRatio;
    scale_ = pixelRatio >= 1 && pixelRatio == std::floor(pixelRatio) ? static_cast<int>(pixelRatio) : 0;
    darkText_ = text.red() <= ground.red() && text.green() <= ground.green() && text.blue() <= ground.blue();
    lightText_ = text.red() >= ground.red() && text.green() >= ground.green() && text.blue() >= ground.blue();
    tiles_.fill(Tile{});
    rowLines_ = rowHeight * scale_;
    padLines_ = rowLines_ / 2;
    // Whether any ink leaves its row is known before the first row is drawn: a glyph's ink is as
    // high at every quarter-pixel position, so each character's first tile tells.
    leavesRow_.fill(false);
    inkLeavesRows_ = false;
    if (!usable())
        return;
    for (char32_t c = 0; c <= 0xFF; ++c) {
        const Tile& t = tile(static_cast<char16_t>(shownAs(c)), 0);
        leavesRow_[c] = t.inkTop < 0 || t.inkBottom > rowLines_;
        inkLeavesRows_ = inkLeavesRows_ || leavesRow_[c];
    }
}

void GlyphTiles::draw(QImage& row, int64_t x, std::u16string_view text, const CharWidths& widths, int rowsDown)
{
    uchar* const rowBits = row.bits();
    const qsizetype rowStride = row.bytesPerLine();
    const int shift = rowsDown * rowLines_;   // a line of the text's row is this line of the image
    const int width = row.width();
    for (const char16_t c : text) {
        // Qt picks a glyph's quarter-pixel image from its position on the device plus 1/64.
        const int64_t at = x * scale_ + 1;
        const Tile& t = tile(static_cast<char16_t>(shownAs(c)), static_cast<int>(((at & 63) * kPhases) >> 6));
        const int left = static_cast<int>(at >> 6) - kPad;
        x += widths.of(c);
        const int from = std::max(left + t.inkLeft, 0);
        const int to = std::min(left + t.inkRight, width);
        const int top = std::max(t.inkTop + shift, 0);
        const int bottom = std::min(t.inkBottom + shift, rowLines_);
        if (from >= to || top >= bottom)
            continue;
        const qsizetype tileStride = t.image.bytesPerLine();
        const uchar* const tileBits = t.image.constBits() + (padLines_ - shift) * tileStride;
        for (int y = top; y < bottom; ++y)
            blend(rowBits + y * rowStride + from * 4, tileBits + y * tileStride + (from - left) * 4, (to - from) * 4);
    }
}

bool GlyphTiles::inkLeavesRow(std::u16string_view text) const
{
    return std::any_of(text.begin(), text.end(), [this](char16_t c) { return c <= 0xFF && leavesRow_[c]; });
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
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(character) * scale_)) + 2 * kPad + 4;
    const int height = rowLines_ + 2 * padLines_;
    tile.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    tile.image.setDevicePixelRatio(scale_);   // Qt draws the character as on the screen
    tile.image.fill(ground_);
    {
        QPainter painter(&tile.image);
        painter.setFont(font_);
        painter.setPen(text_);
        painter.drawText(QPointF((kPad + double(phase) / kPhases) / scale_, double(padLines_) / scale_ + ascent_), character);
    }
    tile.inkLeft = tile.inkTop = std::numeric_limits<int>::max();
    tile.inkRight = tile.inkBottom = 0;
    const QRgb ground = ground_.rgb();
    for (int y = 0; y < height; ++y) {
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
    if (tile.inkRight > tile.inkLeft) {
        tile.inkRight = std::min(width, tile.inkLeft + (tile.inkRight - tile.inkLeft + 3) / 4 * 4);
        tile.inkTop -= padLines_;   // lines of the row
        tile.inkBottom -= padLines_;
    } else {
        tile.inkLeft = tile.inkRight = tile.inkTop = tile.inkBottom = 0;   // a blank
    }
}
