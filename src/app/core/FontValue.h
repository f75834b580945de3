// A font as the settings store keeps it: six fields (face, size in points,
// style letters, pitch, colour, character set).
#pragma once

#include "ColorValue.h"

#include <QString>

struct FontValue {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    QString name = QStringLiteral("Courier New");
    int size = 10;
    int style = 0;
    int pitch = 0; // 0 default, 1 variable, 2 fixed
    ColorValue color = ColorValues::clWindowText;
    int charset = 1;

    bool operator==(const FontValue &) const = default;

    QString toText() const;
    // Applies the fields of `text` in order onto `font`; a size, pitch or
    // character set that is not a number keeps its value, and a colour that
    // cannot be read ends the reading with the earlier fields applied.
    static FontValue applyText(const QString &text, FontValue font);
};
