// Text form of font values.
#include "FontValue.h"
#include "SettingsStore.h"

#include <QRegularExpression>

// Writes the fields in the order applyText reads them by position, so a change of order here needs
// the same change there.
QString FontValue::toText() const {
    QString letters;
    if (style & Bold) letters += QLatin1Char('B');
    if (style & Italic) letters += QLatin1Char('I');
    if (style & Underline) letters += QLatin1Char('U');
    if (style & StrikeOut) letters += QLatin1Char('S');
    return QStringList{name,
                       QString::number(size),
                       letters,
                       QString::number(pitch),
                       ColorValues::toText(color),
                       QString::number(charset)}
        .join(QLatin1Char(','));
}

namespace {

// Sets `field` from a number when the text is one, in the given range.
void applyNumber(const QString &text, int &field, qint64 lo, qint64 hi) {
    qint64 v = 0;
    // The range is tested on the 64-bit value, before the cast to int could cut it; a number
    // outside the range leaves the field alone.
    if (parseSettingsInteger(text, &v) && v >= lo && v <= hi) field = int(v);
}

} // namespace

FontValue FontValue::applyText(const QString &text, FontValue font) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    const QStringList fields = text.split(separators);
    // Missing fields at the end leave the font's values as they were, and fields after the sixth
    // are ignored.
    for (int i = 0; i < fields.size() && i < 6; ++i) {
        const QString f = fields[i].trimmed();
        switch (i) {
        case 0:
            if (!f.isEmpty()) font.name = f; // an empty face keeps the current one
            break;
        case 1: applyNumber(f, font.size, 1, 1638); break;
        case 2: {
            const QString up = f.toUpper();
            // The style is replaced as a whole, so an empty field clears it, unlike the other
            // fields. The order and case of the letters do not matter: "ib" gives 2 | 1 = 3.
            font.style = (up.contains(QLatin1Char('B')) ? Bold : 0) | (up.contains(QLatin1Char('I')) ? Italic : 0)
                         | (up.contains(QLatin1Char('U')) ? Underline : 0)
                         | (up.contains(QLatin1Char('S')) ? StrikeOut : 0);
            break;
        }
        case 3: applyNumber(f, font.pitch, 0, 2); break;
        case 4:
            if (!ColorValues::fromText(f, &font.color)) return font;
            break;
        case 5: applyNumber(f, font.charset, 0, 255); break;
        }
    }
    return font;
}
