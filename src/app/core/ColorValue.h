// Colour values as the settings store keeps them: a 32-bit value with red in
// the low byte (00BBGGRR), system colours as $FF0000nn, written by name when the
// colour-name table has one.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

using ColorValue = std::uint32_t;

namespace ColorValues {

constexpr ColorValue clNone = 0x1FFFFFFF;
constexpr ColorValue clDefault = 0x20000000;
constexpr ColorValue clBlack = 0x00000000;
constexpr ColorValue clWhite = 0x00FFFFFF;
constexpr ColorValue clNavy = 0x00800000;
constexpr ColorValue system(int index) { return 0xFF000000u | ColorValue(index); }
constexpr ColorValue clMenu = system(0x04);
constexpr ColorValue clWindow = system(0x05);
constexpr ColorValue clWindowText = system(0x08);
constexpr ColorValue clHighlight = system(0x0D);
constexpr ColorValue clHighlightText = system(0x0E);
constexpr ColorValue clBtnFace = system(0x0F);
constexpr ColorValue clBtnShadow = system(0x10);
constexpr ColorValue clGrayText = system(0x11);
constexpr ColorValue clInactiveCaptionText = system(0x13);

constexpr bool isSystem(ColorValue c) { return (c & 0xFF000000u) == 0xFF000000u; }
constexpr int systemIndex(ColorValue c) { return int(c & 0xFF); }

// Fixed colours from their parts and back.
constexpr ColorValue fromRgb(int r, int g, int b) {
    return ColorValue(r & 0xFF) | ColorValue(g & 0xFF) << 8 | ColorValue(b & 0xFF) << 16;
}
constexpr int red(ColorValue c) { return int(c & 0xFF); }
constexpr int green(ColorValue c) { return int((c >> 8) & 0xFF); }
constexpr int blue(ColorValue c) { return int((c >> 16) & 0xFF); }

// The name of the colour-name table, or "$" and eight hexadecimal digits.
QString toText(ColorValue c);
// A name (any case) or a number in the integer forms; false for anything else.
bool fromText(const QString &text, ColorValue *c);
// The names of the colour-name table, in its order.
QStringList names();

} // namespace ColorValues
