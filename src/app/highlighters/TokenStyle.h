// The description of one token kind of a highlighter: style number, attribute name and initial look.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

// Font style bits, as colour files write them.
enum TokenFontStyle { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

struct TokenStyle {
    int number;
    QString name;
    QColor colour;        // invalid: the lexer's default text colour
    int fontStyle = 0;    // TokenFontStyle bits
    QColor paper;         // invalid: the lexer's default background
    bool eolFill = false; // the background runs on to the right edge after the line's end
};

using TokenStyles = QList<TokenStyle>;

inline const TokenStyle *findTokenStyle(const TokenStyles &styles, int number) {
    for (const TokenStyle &s : styles)
        if (s.number == number) return &s;
    return nullptr;
}

inline QFont withFontStyle(QFont font, int fontStyle) {
    font.setBold(fontStyle & FontBold);
    font.setItalic(fontStyle & FontItalic);
    font.setUnderline(fontStyle & FontUnderline);
    font.setStrikeOut(fontStyle & FontStrikeOut);
    return font;
}

// The colours the highlighters' initial looks are given in.
namespace TokenColour {
inline const QColor Black{0x00, 0x00, 0x00};
inline const QColor Maroon{0x80, 0x00, 0x00};
inline const QColor Green{0x00, 0x80, 0x00};
inline const QColor Olive{0x80, 0x80, 0x00};
inline const QColor Navy{0x00, 0x00, 0x80};
inline const QColor Purple{0x80, 0x00, 0x80};
inline const QColor Teal{0x00, 0x80, 0x80};
inline const QColor Gray{0x80, 0x80, 0x80};
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor Blue{0x00, 0x00, 0xFF};
inline const QColor DarkRed{0xA3, 0x15, 0x15};
inline const QColor Brown{0x80, 0x40, 0x00};
} // namespace TokenColour
