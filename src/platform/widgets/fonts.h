#pragma once
// Fonts of the window units. The layout was drawn for a Song face whose Latin letters are half
// a Chinese character wide: the default face and SimSun are AR PL UMing CN, 楷体 is AR PL UKai
// CN; Noto Sans CJK SC only stands in for a character these lack.
#include <QFont>

enum class FontFace { Default, Kai, Song };

// The window's default GUI font: the default face at 12 px.
QFont defaultGuiFont();

// A font of the given face with a character height of pixelSize (0 keeps 12 px).
QFont unitFont(FontFace face, int pixelSize, bool bold);
