// Highlighter colour files.
#include "ColorFile.h"

#include "AddonFile.h"
#include "app/core/SettingsStore.h"

#include <limits>

std::optional<ColorValue> colorFromInteger(const QString &text) {
    qint64 v = 0;
    if (!parseSettingsInteger(text, &v)) return std::nullopt;
    // The range spans signed and unsigned 32-bit numbers, so -1 and 4294967295 both pass and end
    // as the same pattern, 0xFFFFFFFF. The check must come before the cast, which would silently
    // drop higher bits.
    if (v < std::numeric_limits<qint32>::min() || v > qint64(std::numeric_limits<quint32>::max())) return std::nullopt;
    return ColorValue(quint32(v));
}

QHash<QString, AttributeLook> parseColorFile(const QString &text, const QStringList &attributes) {
    const IniSections ini = IniSections::parse(text, attributes);
    QHash<QString, AttributeLook> looks;
    for (const QString &name : attributes) {
        AttributeLook look;
        if (const auto v = ini.value(name, QStringLiteral("Background"))) look.background = colorFromInteger(*v);
        if (const auto v = ini.value(name, QStringLiteral("Foreground"))) look.foreground = colorFromInteger(*v);
        qint64 style = 0;
        // Only the low four bits are kept: 19 becomes 3, bold and italic. A value that is no
        // integer leaves the style unset, which differs from a style of 0.
        if (const auto v = ini.value(name, QStringLiteral("Style")); v && parseSettingsInteger(*v, &style))
            look.fontStyle = int(style & 0xF);
        if (!look.isEmpty()) looks.insert(name, look);
    }
    return looks;
}
