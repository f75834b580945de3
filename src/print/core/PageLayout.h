// The page layout of the print engine: the header and footer model, the macros
// of their texts and the pagination of a document into pages. Pure logic: all
// text measuring goes through `TextMeasure`, so the same layout drives the
// printer and the preview. Lengths are layout units (twentieths of a point).
#pragma once

#include "app/core/ColorValue.h"
#include "app/core/FontValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

namespace PrintUnits {
constexpr double kPerPoint = 20.0;
constexpr double kPerMm = kPerPoint * 72.0 / 25.4;
constexpr double fromMm(double mm) { return mm * kPerMm; }
} // namespace PrintUnits

enum class PrintAlignment { Left, Center, Right };

struct HeaderItem {
    QString text; // may hold macros
    FontValue font;
    PrintAlignment alignment = PrintAlignment::Center;
    int line = 1; // 1 for the first line of the header or footer
};

// A header or a footer: frames, colours, the default font and the items in the
// order they were added.
struct HeaderFooter {
    bool line = false;  // a rule between the text and the page body
    bool box = false;   // a rectangle round the text
    bool shade = false; // the text's area filled with the shade colour
    ColorValue lineColor = ColorValues::clBlack;
    ColorValue shadeColor = ColorValues::fromRgb(0xC0, 0xC0, 0xC0);
    FontValue defaultFont{QStringLiteral("Arial"), 10, 0, 0, ColorValues::clBlack, 1};
    std::vector<HeaderItem> items;

    // Adds an item with a copy of the default font as it is now.
    void add(const QString &text, PrintAlignment alignment, int line);
    void add(const QString &text, const FontValue &font, PrintAlignment alignment, int line);
};

struct PrintMargins {
    double top = 25, bottom = 25, left = 25, right = 15; // millimetres
};

// The print settings besides the saved options (PrintOptions).
struct PrintSettings {
    int copies = 1;
    PrintMargins margins;
    double headerDistance = 15, footerDistance = 15; // from the page edge, mm
    double indentLeft = 2, indentRight = 2;          // of header and footer texts, mm
    double internalMargin = 0.5;                     // inside header and footer frames, mm
    ColorValue pageColor = ColorValues::clWhite;
    HeaderFooter header = [] {
        HeaderFooter h;
        h.line = true;
        return h;
    }();
    HeaderFooter footer;
    bool fullPath = false; // "$TITLE$" is the full name, not the file name
    QString title;         // the value of "$TITLE$"
};

// The values of the five macros on one page.
struct MacroValues {
    QString date, time, title;
    int page = 1, pageCount = 1;
};
MacroValues jobMacros(const QDateTime &start, const QString &title);
// Replaces each macro by its value in one pass: a value that itself looks like
// a macro stays as it is.
QString expandMacros(const QString &text, const MacroValues &values);

// The file-name part of a caption: what follows the last backslash, slash or
// drive colon.
QString fileNamePart(const QString &caption);

// One line of the document as printed: tabs expanded to their columns, other
// control characters shown as a middle dot; `styles` holds one highlighter
// style for each character, or is empty.
struct PrintLine {
    QString text;
    QByteArray styles;
    int number = 1; // its line number in the document
};
// A line of the document (with its styles, one per character, or none) in
// its printed form.
PrintLine printLine(const QString &raw, const QByteArray &styles, int tabWidth, int number);

struct PrintDocument {
    std::vector<PrintLine> lines;
};

struct FontBox {
    double height = 0, ascent = 0;
};

// What the layout asks of the fonts, in layout units.
struct TextMeasure {
    std::function<double(char32_t)> advance; // of a character in the body font
    FontBox body;
    std::function<FontBox(const FontValue &)> box;
    std::function<double(const FontValue &, const QString &)> width;
};

// One printed row: a whole line or, wrapped, a piece of one.
struct PrintRow {
    int line = 0;  // index into PrintDocument::lines
    int start = 0; // first character of the row
    int length = 0;
    bool first = true; // the line's first row, which shows the line number
};

// A header or footer text placed on a page; `x` its left end, `baseline` y.
struct PlacedText {
    QString text;
    FontValue font;
    double x = 0, baseline = 0;
};

struct BandLine {
    int number = 1;
    double top = 0, height = 0, ascent = 0;
};

// The laid-out area of a header or footer on the page.
struct Band {
    QRectF text;     // where the lines stand, empty when there are no items
    QRectF frame;    // text with the internal margin: box and shade
    double rule = 0; // y of the rule
    std::vector<BandLine> lines;
    bool isEmpty() const { return lines.empty(); }
};

class PageLayout {
public:
    // Lays `doc` out on pages of `page` (layout units).
    static PageLayout compute(const PrintDocument &doc, const PrintSettings &settings, bool lineNumbers, bool wrap,
                              const TextMeasure &measure, QSizeF page);

    int pageCount() const { return m_pageCount; }
    int rowsPerPage() const { return m_rowsPerPage; }
    // The rows of page `index` (0-based), at most rowsPerPage().
    std::vector<PrintRow> rowsOf(int index) const;
    const std::vector<PrintRow> &rows() const { return m_rows; }

    QSizeF page() const { return m_page; }
    QRectF body() const { return m_body; } // line numbers and text
    double textLeft() const { return m_textLeft; }
    double rowHeight() const { return m_rowHeight; }
    double rowAscent() const { return m_rowAscent; }
    const Band &header() const { return m_header; }
    const Band &footer() const { return m_footer; }

    // The header's or footer's texts on one page, macros expanded.
    std::vector<PlacedText> place(const HeaderFooter &part, const Band &band, const MacroValues &values,
                                  const TextMeasure &measure) const;

private:
    QSizeF m_page;
    QRectF m_body;
    double m_textLeft = 0;
    double m_rowHeight = 1, m_rowAscent = 0;
    int m_rowsPerPage = 1;
    int m_pageCount = 1;
    std::vector<PrintRow> m_rows;
    Band m_header, m_footer;
    double m_indentLeft = 0, m_indentRight = 0;
};
