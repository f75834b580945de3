// Highlighter colour files: one INI section per attribute (token kind) with
// the keys "Background", "Foreground" (colours as integers) and "Style"
// (1 bold, 2 italic, 4 underline, 8 strike-out).
#pragma once

#include "app/core/ColorValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// What a colour file sets on one attribute; a key that is missing, or whose
// value is not an integer, sets nothing.
struct AttributeLook {
    std::optional<ColorValue> background;
    std::optional<ColorValue> foreground;
    std::optional<int> fontStyle; // the four style bits; higher bits are dropped

    bool isEmpty() const { return !background && !foreground && !fontStyle; }
    bool operator==(const AttributeLook &) const = default;
};

// The looks the colour file `text` gives the attributes named in `attributes`
// (section names match without regard to case), keyed by the names as given.
// Attributes whose section is missing or sets nothing are left out; sections
// of other names are ignored.
QHash<QString, AttributeLook> parseColorFile(const QString &text, const QStringList &attributes);

// A colour value from the integer forms of the settings store (decimal, "$"
// or "0x" hexadecimal, negative numbers as their 32-bit pattern); names are
// not accepted. Nothing for text that is not such a number or needs more
// than 32 bits.
std::optional<ColorValue> colorFromInteger(const QString &text);
