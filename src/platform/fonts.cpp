#include "platform/fonts.h"

#include <QStringList>

namespace {
constexpr int kDefaultPixelSize = 12;

QStringList families(FontFace face)
{
    switch (face) {
    case FontFace::Kai: return {"AR PL UKai CN", "Noto Sans CJK SC"};
    case FontFace::Song: return {"AR PL UMing CN", "Noto Sans CJK SC"};
    case FontFace::Default: break;
    }
    return {"Noto Sans CJK SC"};
}
} // namespace

QFont defaultGuiFont()
{
    return unitFont(FontFace::Default, kDefaultPixelSize, false);
}

QFont unitFont(FontFace face, int pixelSize, bool bold)
{
    QFont font;
    // An explicit family list keeps Qt from falling back glyph by glyph to an arbitrary CJK face.
    font.setFamilies(families(face));
    font.setPixelSize(pixelSize > 0 ? pixelSize : kDefaultPixelSize);
    font.setBold(bold);
    return font;
}
