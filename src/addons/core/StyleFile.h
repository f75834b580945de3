// Style files: the section "STYLE" with the look of an editor (fonts, colours,
// line spacing) in the settings store's colour and font forms.
#pragma once

#include "app/core/ColorValue.h"
#include "app/core/FontValue.h"

#include <QString>

class SettingsStore;

struct EditorStyle {
    // The look of a new editor.
    FontValue font;
    FontValue gutterFont{QStringLiteral("Terminal"), 8, 0, 0, ColorValues::clWindowText, 1};
    ColorValue color = ColorValues::clWindow;
    ColorValue activeLineColor = ColorValues::clInactiveCaptionText;
    ColorValue gutterColor = ColorValues::clBtnFace;
    ColorValue selColor = ColorValues::clNavy;
    ColorValue selTextColor = ColorValues::clWindow;
    int lineSpace = 0;

    bool operator==(const EditorStyle &) const = default;
};

// The extra line spacing an editor takes, as the EDITOR settings bound it;
// a style's value outside is brought to the nearer end.
constexpr int kMaxLineSpace = 100;

// `current` with the keys of the style text applied, each read with the
// current value as default: a missing key, or a value that cannot be read,
// changes nothing.
EditorStyle applyStyleText(const QString &text, EditorStyle current);

// Writes the section "STYLE" into the store, keys in the order "GutterFont",
// "Font", "GutterColor", "SelColor", "SelTextColor", "Color",
// "ActiveLineColor", "LineSpace", in one write; the file's other sections
// and keys stay. Throws FileWriteError when the file cannot be written.
void writeStyle(SettingsStore &store, const EditorStyle &style);
