// Style files.
#include "StyleFile.h"

#include "AddonFile.h"
#include "app/core/SettingsStore.h"

#include <algorithm>

namespace {
const QString STYLE = QStringLiteral("STYLE");

// The present font goes in as the base for the stored text, and a missing key leaves it alone.
void readFont(const IniSections &ini, const QString &key, FontValue *font) {
    if (const auto v = ini.value(STYLE, key)) *font = FontValue::applyText(*v, *font);
}

void readColor(const IniSections &ini, const QString &key, ColorValue *colour) {
    if (const auto v = ini.value(STYLE, key)) ColorValues::fromText(*v, colour);
}
} // namespace

// The style is taken by value and serves as the working copy: each key found overwrites its field,
// and the caller's own object does not change.
EditorStyle applyStyleText(const QString &text, EditorStyle s) {
    const IniSections ini = IniSections::parse(text, {STYLE});
    readFont(ini, QStringLiteral("GutterFont"), &s.gutterFont);
    readFont(ini, QStringLiteral("Font"), &s.font);
    readColor(ini, QStringLiteral("Color"), &s.color);
    readColor(ini, QStringLiteral("ActiveLineColor"), &s.activeLineColor);
    qint64 space = 0;
    // The clamp works on 64 bits before narrowing: 4294967300 becomes 100, whereas narrowing first
    // would make it 4. A value of -5 becomes 0.
    if (const auto v = ini.value(STYLE, QStringLiteral("LineSpace")); v && parseSettingsInteger(*v, &space))
        s.lineSpace = int(std::clamp<qint64>(space, 0, kMaxLineSpace));
    readColor(ini, QStringLiteral("GutterColor"), &s.gutterColor);
    readColor(ini, QStringLiteral("SelColor"), &s.selColor);
    readColor(ini, QStringLiteral("SelTextColor"), &s.selTextColor);
    return s;
}

// Key names here must match those in applyStyleText(), or a saved value would be taken as missing
// on reading.
void writeStyle(SettingsStore &store, const EditorStyle &s) {
    store.update([&] {
        store.writeFont(STYLE, QStringLiteral("GutterFont"), s.gutterFont);
        store.writeFont(STYLE, QStringLiteral("Font"), s.font);
        store.writeColor(STYLE, QStringLiteral("GutterColor"), s.gutterColor);
        store.writeColor(STYLE, QStringLiteral("SelColor"), s.selColor);
        store.writeColor(STYLE, QStringLiteral("SelTextColor"), s.selTextColor);
        store.writeColor(STYLE, QStringLiteral("Color"), s.color);
        store.writeColor(STYLE, QStringLiteral("ActiveLineColor"), s.activeLineColor);
        // Written as held, without a clamp; the range is applied on reading.
        store.writeInteger(STYLE, QStringLiteral("LineSpace"), s.lineSpace);
    });
}
