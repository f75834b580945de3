// Mapping of stored colours and fonts to Qt's.
#include "ColorMapping.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>

namespace {

QColor systemColor(int index) {
    const QPalette p = QApplication::palette();
    switch (index) {
    case 0x00: return p.color(QPalette::Button); // scroll bar
    case 0x01: return p.color(QPalette::Window); // desktop
    case 0x02:
    case 0x1B:
    case 0x0D:
    case 0x1D: return p.color(QPalette::Highlight);
    case 0x03:
    case 0x1C: return p.color(QPalette::Inactive, QPalette::Highlight);
    case 0x04:
    case 0x0F:
    case 0x1E: return p.color(QPalette::Button);
    case 0x05: return p.color(QPalette::Base);
    case 0x06:
    case 0x15: return p.color(QPalette::Shadow);
    case 0x07:
    case 0x08:
    case 0x12: return p.color(QPalette::Text);
    case 0x09:
    case 0x0E: return p.color(QPalette::HighlightedText);
    case 0x0A:
    case 0x0B:
    case 0x16: return p.color(QPalette::Midlight);
    case 0x0C: return p.color(QPalette::Dark);
    case 0x10: return p.color(QPalette::Mid);
    case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
    // The text colour of inactive captions, the editor's caret-line colour:
    // a light tint of the highlight keeps text readable in every palette.
    case 0x13: return QColor(0xE8, 0xF0, 0xFE);
    case 0x14: return p.color(QPalette::Light);
    case 0x17: return p.color(QPalette::ToolTipText);
    case 0x18: return p.color(QPalette::ToolTipBase);
    case 0x1A: return p.color(QPalette::Link);
    default: return p.color(QPalette::Window);
    }
}

} // namespace

QColor toQColor(ColorValue c) {
    if (ColorValues::isSystem(c)) return systemColor(ColorValues::systemIndex(c));
    if (c == ColorValues::clNone || c == ColorValues::clDefault) return QColor();
    return QColor(ColorValues::red(c), ColorValues::green(c), ColorValues::blue(c));
}

ColorValue fromQColor(const QColor &c) { return ColorValues::fromRgb(c.red(), c.green(), c.blue()); }

namespace {

// The face itself where the desktop has it; otherwise the desktop's fixed
// font for the fixed faces of the defaults. Naming a present family saves
// the font database a search through every family for a substitute.
QString installedFace(const FontValue &f) {
    static QHash<QString, QString> resolved;
    const auto known = resolved.constFind(f.name);
    if (known != resolved.constEnd()) return *known;
    QString face = f.name;
    const bool fixed = f.pitch == 2 || f.name == QLatin1String("Courier New") || f.name == QLatin1String("Terminal");
    if (!QFontDatabase::hasFamily(face) && fixed) face = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    resolved.insert(f.name, face);
    return face;
}

} // namespace

QFont toQFont(const FontValue &f) {
    QFont font(installedFace(f), f.size);
    font.setBold(f.style & FontValue::Bold);
    font.setItalic(f.style & FontValue::Italic);
    font.setUnderline(f.style & FontValue::Underline);
    font.setStrikeOut(f.style & FontValue::StrikeOut);
    if (f.pitch == 2) font.setStyleHint(QFont::Monospace);
    return font;
}

FontValue fromQFont(const QFont &font, const FontValue &base) {
    FontValue f = base;
    f.name = font.family();
    if (font.pointSize() > 0) f.size = font.pointSize();
    f.style = (font.bold() ? FontValue::Bold : 0) | (font.italic() ? FontValue::Italic : 0)
              | (font.underline() ? FontValue::Underline : 0) | (font.strikeOut() ? FontValue::StrikeOut : 0);
    return f;
}
