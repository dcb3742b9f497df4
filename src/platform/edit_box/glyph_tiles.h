#pragma once
// Latin-1 text drawn from tiles: each character is drawn once by Qt, alone, on the box's ground,
// for each of the quarter-pixel positions Qt draws glyphs at, and a row of text is then laid
// out from these tiles by keeping, at each pixel, the darker of row and tile (the lighter, for
// light text on a dark ground). Where no two characters touch the same pixel the row is exactly
// what Qt would draw; where two fringes meet, within a shade. Qt blends every glyph of this font
// through gamma tables, pixel by pixel, and a stream shows tens of thousands of characters a
// second; a tile costs a byte-wise min over a few hundred bytes.
//
// Tiles and rows are in the screen's own pixels: at a device pixel ratio of 2 a character is
// drawn by Qt at twice the pixels, as Qt draws text on that screen. A ratio that is not a whole
// number places rows and glyphs between pixels: no tiles then, Qt draws the text. A glyph's ink
// may reach beyond its row (at twice the pixels "_" lies a line below the row): what reaches
// into a row from the rows above and below is drawn into that row's image too.
#include <QColor>
#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>
#include <string_view>

class CharWidths;

class GlyphTiles {
public:
    // The font, pen and ground the rows are drawn with, the row's height and baseline (in the
    // box's pixels) and the screen's device pixel ratio; the tiles made so far are kept when
    // these are the same as before.
    void prepare(const QFont& font, QColor text, QColor ground, int rowHeight, int ascent, qreal pixelRatio);
    // Text and ground differ the same way in every colour channel, and the ratio is a whole
    // number (tiles can be laid out).
    bool usable() const { return (darkText_ || lightText_) && scale_ > 0; }
    // Some character's ink reaches beyond its row; some character of the text's does.
    bool inkLeavesRows() const { return inkLeavesRows_; }
    bool inkLeavesRow(std::u16string_view text) const;
    // Draws the Latin-1 text into `row` (Format_ARGB32_Premultiplied, the row's height in device
    // pixels, filled with the ground) from x (1/64 px of the box) on, each character at its width.
    // The text stands `rowsDown` rows below the image's row (-1: the row above): only its ink
    // within the image's row is drawn.
    void draw(QImage& row, int64_t x, std::u16string_view text, const CharWidths& widths, int rowsDown = 0);

private:
    static constexpr int kPhases = 4;   // glyph positions per device pixel
    static constexpr int kPad = 3;      // room for ink left and right of the advance, device pixels

    struct Tile {
        QImage image;          // empty until first used; the row's lines and padLines_ above and below
        int inkLeft = 0;       // columns [inkLeft, inkRight) and lines [inkTop, inkBottom) of the
        int inkRight = 0;      // row (0 its top line) hold the ink; the columns widened to whole
        int inkTop = 0;        // groups of four pixels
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
    qreal pixelRatio_ = 0;
    int scale_ = 0;            // device pixels per pixel of the box; 0: no tiles
    int rowLines_ = 0;         // a row's height in device pixels
    int padLines_ = 0;         // room for ink above and below the row in a tile
    bool inkLeavesRows_ = false;
    std::array<bool, 256> leavesRow_{};   // the stored character's ink reaches beyond its row
    bool darkText_ = false;
    bool lightText_ = false;
    std::array<Tile, 256 * kPhases> tiles_;
};
