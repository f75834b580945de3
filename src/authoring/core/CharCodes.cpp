// Character table and colour texts.
#include "CharCodes.h"

#include "convert/core/Cp1251.h"

#include <stdexcept>

namespace CharCodes {

namespace {

// Turns a character code or three colour components into the short texts of the character table
// and the colour command. buttonCaption() and insertText() get their character from character(),
// which decodes one Windows-1251 byte; a code outside 0 to 255 throws there, while codeCaption()
// formats any number.
void checkCode(int code) {
    if (code < 0 || code >= kCodeCount) throw std::out_of_range("Character code out of range");
}

bool isControl(QChar ch) { return ch.category() == QChar::Other_Control; }

} // namespace

QChar character(int code) {
    checkCode(code);
    return Cp1251::toUnicode(static_cast<unsigned char>(code));
}

QString buttonCaption(int code) {
    const QChar ch = character(code);
    if (isControl(ch)) return QString();
    if (ch == QLatin1Char('&')) return QStringLiteral("&&");
    return QString(ch);
}

QString codeCaption(int code) { return QStringLiteral("Char code: %1").arg(code); }

QString insertText(int code, bool htmlSymbols) {
    // Checked here as well, because the "&#65;" form returns without reaching character().
    checkCode(code);
    if (htmlSymbols) return QStringLiteral("&#%1;").arg(code);
    if (code == 0) return QString();
    return QString(character(code));
}

QString colorCode(int red, int green, int blue) {
    const auto hex = [](int component) {
        if (component < 0 || component > 255) throw std::out_of_range("Colour component out of range");
        return QStringLiteral("%1").arg(component, 2, 16, QLatin1Char('0')).toUpper();
    };
    return QLatin1Char('#') + hex(red) + hex(green) + hex(blue);
}

} // namespace CharCodes
