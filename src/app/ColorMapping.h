// Colour and font values of the settings shown on screen: system colours take
// the desktop palette's current value.
#pragma once

#include "core/ColorValue.h"
#include "core/FontValue.h"

#include <QColor>
#include <QFont>

QColor toQColor(ColorValue c);
ColorValue fromQColor(const QColor &c);
QFont toQFont(const FontValue &f);
// Keeps the colour, pitch and character set of `base`, which QFont lacks.
FontValue fromQFont(const QFont &font, const FontValue &base);
