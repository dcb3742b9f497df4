#pragma once
// Fonts of the window units. Chinese faces named by the layout are mapped to installed ones:
// the default face is Noto Sans CJK SC, 楷体 is AR PL UKai CN, SimSun is AR PL UMing CN.
#include <QFont>

enum class FontFace { Default, Kai, Song };

// The window's default GUI font: the default face at 12 px.
QFont defaultGuiFont();

// A font of the given face with a character height of pixelSize (0 keeps 12 px).
QFont unitFont(FontFace face, int pixelSize, bool bold);
