// The CSS wizard's property table and the rule text it builds.
#include "CssRule.h"

#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"

#include <QRegularExpression>

namespace CssRule {

namespace {

// Holds the wizard's property table and turns ticked properties into CSS text. Three small helpers
// fill the table, one for each shape of entry, and the dialog builds its controls from it. Values
// made by lengthValue() and colourValue() go into declarations; ruleLine() joins those into one
// line, which insertionText() wraps for a document and styleSheetFile() encodes for a file.
// parseSelectorList() works the other way, from file bytes to a list. Only constant tables are
// shared, so the functions can be called in any order.
Property keyword(const char *name, const char *check, const char *list, QStringList items, QString initial = {}) {
    // An entry without its own initial text opens at its first item, so `items` must not be empty.
    // This has to come before `items` is moved into the result.
    if (initial.isEmpty()) initial = items.first();
    return {QString::fromLatin1(name), QString::fromLatin1(check), ValueKind::Keyword, QString::fromLatin1(list), {},
            std::move(items),          std::move(initial)};
}

// A length has two controls and so two object names, for the number box and for the unit list.
// Items and initial text stay empty because the units come from lengthUnits().
Property length(const char *name, const char *check, const char *number, const char *unit) {
    return {QString::fromLatin1(name),
            QString::fromLatin1(check),
            ValueKind::Length,
            QString::fromLatin1(number),
            QString::fromLatin1(unit),
            {},
            {}};
}

// For the kinds with a single value control and no items from the table: font, colour and plain
// number.
Property other(ValueKind kind, const char *name, const char *check, const char *value) {
    return {QString::fromLatin1(name), QString::fromLatin1(check), kind, QString::fromLatin1(value), {}, {}, {}};
}

} // namespace

// The position in this table is the position in the written rule. "margin" stands before
// "margin-top" for a reason: in CSS a later shorthand would override the single side. The dialog
// keeps pointers to the entries, so the table must stay unchanged once built.
const std::vector<Property> &properties() {
    using K = ValueKind;
    static const std::vector<Property> table = {
        other(K::Font, "font-family", "cfontfam", "cbfontfam"),
        length("font-size", "cfontsize", "vfontsize", "cbfontsize"),
        keyword("font-weight", "cfontweight", "cbfontweight", {"bold", "bolder", "lighter", "normal"}),
        keyword("font-style", "cfontstyle", "cbfontstyle", {"italic", "none", "oblique"}),
        other(K::Colour, "color", "ccolor", "color"),
        keyword("text-decoration", "ctextdecor", "cbtextdecor",
                {"blink", "line-through", "none", "overline", "underline"}),
        keyword("text-align", "ctextalign", "cbtextalign", {"center", "justify", "left", "right"}),
        length("text-indent", "ctextindent", "vtextindent", "cbtextindent"),
        keyword("clear", "cclear", "cbclear", {"all", "both", "left", "none", "right"}),
        length("margin", "cmargin", "vmargin", "cbmargin"),
        length("margin-top", "cmargintop", "vmargintop", "cbmargintop"),
        length("margin-left", "cmarginleft", "vmarginleft", "cbmarginleft"),
        length("margin-bottom", "cmarginbot", "vmarginbot", "cbmarginbot"),
        length("margin-right", "cmarginright", "vmarginright", "cbmarginright"),
        other(K::Number, "border", "cborder", "vborder"),
        keyword("border-style", "cborderstyle", "cbborderstyle",
                {"dashed", "dotted", "double", "groove", "hidden", "inset", "none", "outset", "ridge", "solid"}),
        length("border-width", "cborderwidth", "vborderwidth", "cbborderwidth"),
        other(K::Colour, "border-color", "cbordercolor", "bordercolor"),
        length("width", "cwidth", "vwidth", "cbwidth"),
        length("height", "cheight", "vheight", "cbheight"),
        length("top", "ctop", "vtop", "cbtop"),
        length("left", "cleft", "vleft", "cbleft"),
        keyword("background-image", "cbgimg", "cbbgimg", {"url()"}),
        keyword("background-position", "cbgpos", "cbbgpos", {"bottom", "center", "left", "right", "top"}),
        keyword("background-repeat", "cbgrep", "cbbgrep", {"no-repeat", "repeat", "repeat-x", "repeat-y"}),
        keyword("background-attachment", "cbgatt", "cbbgatt", {"fixed", "scroll"}),
        other(K::Colour, "background-color", "cbgcolor", "bgcolor"),
        other(K::Number, "z-index", "czindex", "vzindex"),
        keyword("position", "cpos", "cbpos", {"absolute", "relative"}),
        keyword("overflow", "coverflow", "cboverflow", {"fixed", "scroll"}),
        keyword("float", "cfloat", "cbfloat", {"left", "none", "right"}, QStringLiteral("right")),
        length("padding", "cpad", "vpad", "cbpad"),
        length("padding-top", "cpadtop", "vpadtop", "cbpadtop"),
        length("padding-left", "cpadleft", "vpadleft", "cbpadleft"),
        length("padding-bottom", "cpadbot", "vpadbot", "cbpadbot"),
        length("padding-right", "cpadright", "vpadright", "cbpadright"),
        length("letter-spacing", "cletterspacing", "vletterspacing", "cbletterspacing"),
        length("line-height", "clineheight", "vlineheight", "cblineheight"),
        keyword("font-variant", "cfontvariant", "cbfontvariant", {"small-caps", "normal"}),
        keyword("vertical-align", "cvalign", "cbvalign",
                {"baseline", "sub", "super", "text-top", "top", "middle", "bottom", "text-bottom", "%"}),
        keyword("text-transform", "ctexttransform", "cbtexttransform",
                {"none", "Capitalize", "UPPERCASE", "lowercase"}),
        keyword("display", "cdisplay", "cbdisplay", {"none", "block", "inline", "list-item"}),
        keyword("white-space", "cwhitespace", "cbwhitespace", {"normal", "pre", "nowrap"}),
        keyword("list-style", "cliststyle", "cbliststyle",
                {"disc", "circle", "square", "decimal", "lower-roman", "upper-roman", "lower-alpha", "upper-alpha",
                 "none", "url()", "inside", "outside"}),
    };
    return table;
}

const QStringList &lengthUnits() {
    static const QStringList units = {"%", "cm", "em", "ex", "in", "mm", "pc", "pt", "px"};
    return units;
}

QString lengthValue(const QString &number, const QString &unit) { return number + unit; }

QString colourValue(int red, int green, int blue) {
    // Keeps the low eight bits and pads to two digits: 10 becomes "0a", and 256 would become "00"
    // rather than a third digit. The upper case is made once for the whole text, so 255, 128, 10
    // gives "#FF800A".
    const auto hex = [](int component) { return QString::number(component & 0xFF, 16).rightJustified(2, u'0'); };
    return (u'#' + hex(red) + hex(green) + hex(blue)).toUpper();
}

QString ruleLine(const QString &selector, const QList<Declaration> &declarations) {
    QString line = selector;
    // The brace depends on the selector alone: "p" with color "#FF0000" gives "p{color: #FF0000;
    // }", while an empty selector gives "color: #FF0000; ".
    if (!selector.isEmpty()) line += u'{';
    for (const Declaration &d : declarations)
        line += d.property + QStringLiteral(": ") + d.value + QStringLiteral("; ");
    if (!selector.isEmpty()) line += u'}';
    // Done after joining, so one pass covers the selector, the names and the values.
    line.remove(u'\r');
    line.remove(u'\n');
    return line;
}

QString insertionText(const QString &ruleLine, bool withStyleTag) {
    if (!withStyleTag) return QStringLiteral(" style=\"") + ruleLine + u'"';
    QStringList lines{QStringLiteral("<style type=\"text/css\">")};
    if (!ruleLine.isEmpty()) lines << ruleLine;
    lines << QStringLiteral("</style>");
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray styleSheetFile(const QString &ruleLine) {
    const QString text = ruleLine + QStringLiteral("\r\n");
    // The whole text is tested before encoding, so a file is in one encoding throughout. One
    // Japanese character in a font name is enough to switch it to UTF-8, which is written without
    // a byte order mark.
    return Cp1251::canEncode(text) ? Cp1251::encode(text) : text.toUtf8();
}

QStringList parseSelectorList(const QByteArray &bytes) {
    QString text;
    // The UTF-8 mark is three bytes long, EF BB BF; left in, it would become part of the first
    // selector.
    if (Utf8Check::isUtf8File(bytes))
        text = QString::fromUtf8(Utf8Check::hasBom(bytes) ? bytes.mid(3) : bytes);
    else
        text = Cp1251::decode(bytes);
    // CR LF stands first so that the pair is taken as one break and not as two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList selectors;
    // Trimming serves only the blank-line test; a selector keeps its own leading and trailing
    // spaces.
    for (const QString &line : text.split(lineBreak))
        if (!line.trimmed().isEmpty()) selectors << line;
    return selectors;
}

} // namespace CssRule
