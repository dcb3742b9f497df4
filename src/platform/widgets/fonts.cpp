#include "platform/widgets/fonts.h"

#include <QStringList>

namespace {
constexpr int kDefaultPixelSize = 12;
// AR PL UMing carries hand-drawn bitmaps from 11 to 16 px, crisp and black where its outlines
// (which have no hinting) smear into grey. Qt draws a face's bitmaps only when the font is not
// antialiased. Bold stays on outlines: a bitmap made bold fills the small counters ("m" turns
// into a block).
constexpr int kSongBitmapsFrom = 11;
constexpr int kSongBitmapsTo = 16;

QStringList families(FontFace face)
{
    switch (face) {
    case FontFace::Kai: return {"AR PL UKai CN", "Noto Sans CJK SC"};
    case FontFace::Song:
    case FontFace::Default: break;
    }
    return {"AR PL UMing CN", "Noto Sans CJK SC"};
}

bool drawsBitmaps(FontFace face, int pixelSize, bool bold)
{
    return face != FontFace::Kai && !bold && pixelSize >= kSongBitmapsFrom && pixelSize <= kSongBitmapsTo;
}
} // namespace

QFont defaultGuiFont()
{
    return unitFont(FontFace::Default, kDefaultPixelSize, false);
}

QFont unitFont(FontFace face, int pixelSize, bool bold)
{
    const int size = pixelSize > 0 ? pixelSize : kDefaultPixelSize;
    QFont font;
    // An explicit family list keeps Qt from falling back glyph by glyph to an arbitrary CJK face.
    font.setFamilies(families(face));
    font.setPixelSize(size);
    font.setBold(bold);
    // Set either way, so that a unit's font never takes the window's strategy by inheritance.
    font.setStyleStrategy(drawsBitmaps(face, size, bold) ? QFont::NoAntialias : QFont::PreferDefault);
    return font;
}
