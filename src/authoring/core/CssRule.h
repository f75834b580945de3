// The CSS wizard's rule text: the properties it offers in output order, the
// kind of value each takes, and the one-line rule with its two insertion forms.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace CssRule {

enum class ValueKind {
    Keyword, // an editable list of keywords; its text is the value
    Length,  // a number followed by a unit
    Number,  // a number alone
    Colour,  // "#RRGGBB"
    Font,    // an installed font's name
};

struct Property {
    QString name;      // the CSS property, written into the rule as it stands
    QString checkName; // object name of its check box
    ValueKind kind = ValueKind::Keyword;
    QString valueName;   // object name of its value control (the number of a length)
    QString unitName;    // object name of a length's unit list
    QStringList items;   // a keyword list's items
    QString initialText; // a keyword list's text when the dialog opens
};

// The 44 properties in the order their declarations are written.
const std::vector<Property> &properties();

// The units a length offers; the first is the initial one.
const QStringList &lengthUnits();

// One ticked property with its value as the controls give it.
struct Declaration {
    QString property;
    QString value;
};

// A length's value: the number as displayed, then the unit, with nothing
// between them ("12" and "pt" give "12pt").
QString lengthValue(const QString &number, const QString &unit);
// A colour as web text: "#" and two upper-case hexadecimal digits for each of
// red, green and blue (components 0..255).
QString colourValue(int red, int green, int blue);

// The rule on one line: the selector, "{", each declaration as "name: value; "
// (note the trailing space), "}". An empty selector gives the declarations
// alone, without braces. Every CR and LF, typed into a value or the selector,
// is removed so the rule stays one line.
QString ruleLine(const QString &selector, const QList<Declaration> &declarations);

// What goes into the document for a rule line: with the style tag, the
// element ‘<style type="text/css">’, the line and "</style>" on lines of
// their own joined by CR LF (no empty line between the tags when the rule is
// empty); without it, the inline attribute ‘ style="line"’.
QString insertionText(const QString &ruleLine, bool withStyleTag);

// The bytes of a style-sheet file holding the rule line, ended by CR LF: in
// Windows-1251, or in UTF-8 when the line holds a character that code page
// lacks (a font name in another script), so nothing is lost.
QByteArray styleSheetFile(const QString &ruleLine);

// The selectors of a list file, one a line, in file order; CR LF, CR and LF
// all end a line and blank lines are skipped. The bytes are UTF-8 when they
// read as UTF-8 (a mark is dropped), else Windows-1251.
QStringList parseSelectorList(const QByteArray &bytes);

} // namespace CssRule
