/*
 * Turns a document into rows and pages and places header and footer texts. printLine first gives
 * each line its printed form; compute then lays out the two bands, derives the body area from what
 * they leave, cuts the lines into rows and counts the pages. rowsOf and place read that finished
 * layout page by page. Rows refer to lines by index and character range, so the document must stay
 * unchanged while its layout is in use.
 */
#include "PageLayout.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>

void HeaderFooter::add(const QString &text, PrintAlignment alignment, int line) {
    add(text, defaultFont, alignment, line);
}

void HeaderFooter::add(const QString &text, const FontValue &font, PrintAlignment alignment, int line) {
    items.push_back({text, font, alignment, line});
}

// Date and time come from one start moment, so a job that reuses these values shows the same ones
// throughout. Page and page count stay at 1 until the caller sets them.
MacroValues jobMacros(const QDateTime &start, const QString &title) {
    const QLocale locale = QLocale::system();
    MacroValues v;
    v.date = locale.toString(start.date(), QLocale::ShortFormat);
    v.time = locale.toString(start.time(), QLocale::ShortFormat);
    v.title = title;
    return v;
}

QString expandMacros(const QString &text, const MacroValues &values) {
    const std::pair<QLatin1StringView, QString> macros[] = {
        {QLatin1StringView("$DATE$"), values.date},
        {QLatin1StringView("$TIME$"), values.time},
        {QLatin1StringView("$TITLE$"), values.title},
        {QLatin1StringView("$PAGENUM$"), QString::number(values.page)},
        {QLatin1StringView("$PAGECOUNT$"), QString::number(values.pageCount)},
    };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // Names are tried at each dollar sign. In "$$DATE$" the first sign matches nothing and is
        // copied, then the date replaces the rest. Scanning resumes after the name in the source,
        // so inserted values are not searched.
        if (text[i] == QLatin1Char('$'))
            for (const auto &[name, value] : macros)
                if (QStringView(text).sliced(i).startsWith(name)) {
                    out += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
        if (!replaced) out += text[i++];
    }
    return out;
}

QString fileNamePart(const QString &caption) {
    const qsizetype cut = std::max({caption.lastIndexOf(QLatin1Char('\\')), caption.lastIndexOf(QLatin1Char('/')),
                                    caption.lastIndexOf(QLatin1Char(':'))});
    // Without a separator the cut is -1 and the whole caption is returned; a caption ending in a
    // separator gives an empty string.
    return caption.mid(cut + 1);
}

PrintLine printLine(const QString &raw, const QByteArray &styles, int tabWidth, int number) {
    // Styles that do not match the text one for one are dropped altogether, since they could not
    // be kept in step with the expanded tabs.
    const bool styled = styles.size() == raw.size();
    // At least 1, as the tab step below divides by it.
    const int tab = std::max(1, tabWidth);
    PrintLine out;
    out.number = number;
    out.text.reserve(raw.size());
    if (styled) out.styles.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        const char style = styled ? styles[i] : 0;
        if (c == QLatin1Char('\t')) {
            // Columns count characters; a tab runs to the next tab stop.
            const qsizetype spaces = tab - out.text.size() % tab;
            out.text += QString(spaces, QLatin1Char(' '));
            if (styled) out.styles += QByteArray(spaces, style);
            continue;
        }
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        // One character replaces one character, so columns and styles stay aligned.
        out.text += control ? QChar(0x00B7) : c;
        if (styled) out.styles += style;
    }
    return out;
}

namespace {

// Cuts one line into rows no wider than `width`, at the last blank where
// there is one, otherwise after the last character that fits (at least one).
void wrapLine(const PrintLine &l, int index, double width, const TextMeasure &m, std::vector<PrintRow> &out) {
    const QString &t = l.text;
    const int n = int(t.size());
    // An empty line still takes one row, which keeps its height and its line number on the page.
    if (n == 0) {
        out.push_back({index, 0, 0, true});
        return;
    }
    int start = 0;
    while (start < n) {
        double x = 0;
        int i = start;
        int lastBreak = -1;
        while (i < n) {
            const bool pair = t[i].isHighSurrogate() && i + 1 < n && t[i + 1].isLowSurrogate();
            const char32_t c = pair ? QChar::surrogateToUcs4(t[i], t[i + 1]) : t[i].unicode();
            const double a = m.advance(c);
            // The test on the start lets the first character through even when it is too wide;
            // without it the row would be empty and the outer loop would never advance.
            if (x + a > width && i > start) break;
            x += a;
            i += pair ? 2 : 1;
            // The break lies after the blank, so the blank stays at the end of its row.
            if (c == U' ') lastBreak = i;
        }
        // With a width of 5 and characters 1 wide, "ab cdefg" stops before "e" at 5, goes back to
        // the break at 3 and gives "ab " and "cdefg". When the rest of the line fits, the blank is
        // ignored.
        const int end = (i < n && lastBreak > start) ? lastBreak : i;
        out.push_back({index, start, end - start, start == 0});
        start = end;
    }
}

// The lines of a header (downwards from `edge`) or a footer (upwards).
Band layoutBand(const HeaderFooter &part, const TextMeasure &m, double left, double right, double edge, bool header,
                double inner) {
    Band band;
    // The map sorts by line number, so items may be added in any order, and a number without items
    // takes no height. Each line gets the greatest height and ascent among its fonts.
    std::map<int, FontBox> lines;
    for (const HeaderItem &item : part.items) {
        const FontBox b = m.box(item.font);
        FontBox &l = lines[item.line];
        l.height = std::max(l.height, b.height);
        l.ascent = std::max(l.ascent, b.ascent);
    }
    if (lines.empty()) return band;
    double total = 0;
    for (const auto &[number, b] : lines) total += b.height;
    // The edge is the outer side of the frame. A footer with edge 1000, inner margin 10 and lines
    // of 200 and 300 has its text from 490 to 990, its frame from 480 to 1000 and its rule at 480.
    double y = header ? edge + inner : edge - inner - total;
    const double textTop = y;
    for (const auto &[number, b] : lines) {
        band.lines.push_back({number, y, b.height, b.ascent});
        y += b.height;
    }
    band.text = QRectF(QPointF(left, textTop), QPointF(right, textTop + total));
    band.frame = band.text.adjusted(0, -inner, 0, inner);
    band.rule = header ? band.frame.bottom() : band.frame.top();
    return band;
}

int digitsOf(int n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

} // namespace

PageLayout PageLayout::compute(const PrintDocument &doc, const PrintSettings &s, bool lineNumbers, bool wrap,
                               const TextMeasure &m, QSizeF page) {
    using PrintUnits::fromMm;
    PageLayout L;
    L.m_page = page;
    const double left = fromMm(s.margins.left);
    const double right = page.width() - fromMm(s.margins.right);
    const double inner = fromMm(s.internalMargin);
    L.m_indentLeft = fromMm(s.indentLeft);
    L.m_indentRight = fromMm(s.indentRight);
    L.m_header = layoutBand(s.header, m, left, right, fromMm(s.headerDistance), true, inner);
    L.m_footer = layoutBand(s.footer, m, left, right, page.height() - fromMm(s.footerDistance), false, inner);

    // The body keeps its margins, and a gap from a header or footer that
    // reaches into them.
    const double gap = fromMm(1);
    double top = fromMm(s.margins.top);
    double bottom = page.height() - fromMm(s.margins.bottom);
    if (!L.m_header.isEmpty()) top = std::max(top, L.m_header.frame.bottom() + gap);
    if (!L.m_footer.isEmpty()) bottom = std::min(bottom, L.m_footer.frame.top() - gap);
    // Margins larger than the page give a body of zero size instead of a negative one.
    L.m_body = QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));

    // The floor of 1 keeps the division for rows per page valid when the measured height is 0.
    L.m_rowHeight = std::max(1.0, m.body.height);
    L.m_rowAscent = m.body.ascent;
    L.m_textLeft = left;
    if (lineNumbers) {
        // The last line's number sets the column for the whole document, so numbers must ascend.
        // For 120 the text moves right by 3 + 1 widths of "0", the extra one being the gap.
        const int last = doc.lines.empty() ? 1 : doc.lines.back().number;
        L.m_textLeft += (digitsOf(last) + 1) * m.advance(U'0');
    }
    const double width = std::max(0.0, L.m_body.right() - L.m_textLeft);

    L.m_rows.reserve(doc.lines.size());
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        if (wrap)
            wrapLine(doc.lines[i], i, width, m, L.m_rows);
        else
            L.m_rows.push_back({i, 0, int(doc.lines[i].text.size()), true});
    }
    L.m_rowsPerPage = std::max(1, int(std::floor(L.m_body.height() / L.m_rowHeight)));
    const int rows = int(L.m_rows.size());
    // Rounds up: 101 rows at 50 a page give (101 + 49) / 50 = 3 pages. An empty document still has
    // one page, which can carry its header and footer.
    L.m_pageCount = std::max(1, (rows + L.m_rowsPerPage - 1) / L.m_rowsPerPage);
    return L;
}

std::vector<PrintRow> PageLayout::rowsOf(int index) const {
    if (index < 0 || index >= m_pageCount) return {};
    const size_t first = size_t(index) * size_t(m_rowsPerPage);
    const size_t last = std::min(m_rows.size(), first + size_t(m_rowsPerPage));
    // Reached for the single page of a document without rows.
    if (first >= last) return {};
    return {m_rows.begin() + qsizetype(first), m_rows.begin() + qsizetype(last)};
}

std::vector<PlacedText> PageLayout::place(const HeaderFooter &part, const Band &band, const MacroValues &values,
                                          const TextMeasure &m) const {
    std::vector<PlacedText> out;
    const double left = band.text.left() + m_indentLeft;
    const double right = band.text.right() - m_indentRight;
    for (const HeaderItem &item : part.items) {
        const auto line = std::find_if(band.lines.begin(), band.lines.end(),
                                       [&](const BandLine &l) { return l.number == item.line; });
        if (line == band.lines.end()) continue;
        // Macros are expanded before measuring, because alignment depends on the width of the
        // final text. Items on one line share its greatest ascent, so different fonts stand on a
        // common baseline.
        PlacedText t{expandMacros(item.text, values), item.font, left, line->top + line->ascent};
        const double w = m.width(item.font, t.text);
        if (item.alignment == PrintAlignment::Right)
            t.x = right - w;
        else if (item.alignment == PrintAlignment::Center)
            t.x = (left + right - w) / 2;
        out.push_back(std::move(t));
    }
    return out;
}
