#pragma once
// Latin-1 text drawn from tiles: each character is drawn once by Qt, alone, on the box's ground,
// for each of the quarter-pixel positions Qt draws glyphs at, and a row of text is then laid
// out from these tiles by keeping, at each pixel, the darker of row and tile (the lighter, for
// light text on a dark ground). Where no two characters touch the same pixel the row is exactly
// what Qt would draw; where two fringes meet, within a shade. Qt blends every glyph of this font
// through gamma tables, pixel by pixel, and a stream shows tens of thousands of characters a
// second; a tile costs a byte-wise min over a few hundred bytes.
#include <QColor>
#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>
#include <string_view>

class CharWidths;

class GlyphTiles {
public:
    // The font, pen and ground the rows are drawn with, the row's height and baseline; the tiles
    // made so far are kept when these are the same as before.
    void prepare(const QFont& font, QColor text, QColor ground, int rowHeight, int ascent);
    // Text and ground differ the same way in every colour channel (tiles can be laid out).
    bool usable() const { return darkText_ || lightText_; }
    // Draws the Latin-1 text into `row` (Format_RGB32, the row's height, filled with the ground)
    // from x (1/64 px) on, each character at its width.
    void draw(QImage& row, int64_t x, std::u16string_view text, const CharWidths& widths);

private:
    static constexpr int kPhases = 4;   // glyph positions per pixel
    static constexpr int kPad = 3;      // room for ink left and right of the advance

    struct Tile {
        QImage image;          // empty until first used
        int inkLeft = 0;       // columns [inkLeft, inkRight) and lines [inkTop, inkBottom) hold the
        int inkRight = 0;      // ink; the columns widened to whole groups of four pixels
        int inkTop = 0;
        int inkBottom = 0;
    };
    Tile& tile(char16_t c, int phase);
    // Keeps the darker (lighter) of each byte of `out` and `in`.
    void blend(uchar* out, const uchar* in, int bytes) const;
    void render(Tile& tile, char16_t c, int phase);

    QFont font_;
    QColor text_;
    QColor ground_;
    int rowHeight_ = 0;
    int ascent_ = 0;
    bool darkText_ = false;
    bool lightText_ = false;
    std::array<Tile, 256 * kPhases> tiles_;
};
