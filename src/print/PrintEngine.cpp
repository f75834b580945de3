/*
 * Copies an editor's text into print lines and paints them as pages. load() takes the snapshot:
 * job time, font, style colours and decoded lines. layout() then computes the pages from those
 * lines and the shared settings, and paintPage() paints one of them, bands first and body rows
 * after. Layout and painting take character widths from the same advance() table, which is tied to
 * the font of the last load, so text lands where it was measured. printTo() does all of this for a
 * printer, after load() has run.
 */
#include "PrintEngine.h"

#include "app/ColorMapping.h"
#include "app/Editor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <Qsci/qscilexer.h>
#include <cmath>

namespace {

// A style is one byte, so 256 entries cover every index styleColor() can form.
constexpr int kStyles = 256;

QColor fixedColor(ColorValue c) {
    return ColorValues::isSystem(c) ? QColor(Qt::black)
                                    : QColor(ColorValues::red(c), ColorValues::green(c), ColorValues::blue(c));
}

// The document's bytes (UTF-8) from `start` to `end`, with one style byte
// each when `styled`.
struct StyledBytes {
    QByteArray text, styles;
};

StyledBytes documentBytes(Editor &e, long start, long end, bool styled) {
    StyledBytes out;
    const long length = std::max(0L, end - start);
    if (styled) {
        // Scintilla styles text lazily; without this call, parts not yet shown could come back
        // with outdated styles.
        e.SendScintilla(QsciScintilla::SCI_COLOURISE, static_cast<unsigned long>(start), end);
        // Scintilla returns a character byte and a style byte for each position, then two zero
        // bytes: 3 bytes of text need 2 * 3 + 2 = 8.
        QByteArray pairs(2 * length + 2, '\0');
        e.SendScintilla(QsciScintilla::SCI_GETSTYLEDTEXT, start, end, pairs.data());
        out.text.resize(length);
        out.styles.resize(length);
        for (qsizetype i = 0; i < length; ++i) {
            out.text[i] = pairs[2 * i];
            out.styles[i] = pairs[2 * i + 1];
        }
        return out;
    }
    // The pointer holds only until the editor's buffer changes, so the bytes are copied at once.
    const char *chars = reinterpret_cast<const char *>(e.SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
    out.text = QByteArray(chars + start, length);
    return out;
}

// One line of UTF-8 bytes as text with one style per UTF-16 unit.
void decodeLine(QByteArrayView bytes, QByteArrayView styles, QString &text, QByteArray &unitStyles) {
    text = QString::fromUtf8(bytes);
    unitStyles.clear();
    // Covers an unstyled job as well as an empty line; paintRow() then draws without styles.
    if (styles.isEmpty()) return;
    unitStyles.reserve(text.size());
    // Only the first byte of a sequence adds a style, so a two-byte letter gives one entry and a
    // four-byte character two, matching its UTF-16 units. Malformed bytes can make the counts
    // differ; paintRow() compares them and drops the line's styles if they do.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) == 0x80) continue; // continuation byte
        unitStyles += styles[i];
        if (b >= 0xF0) unitStyles += styles[i]; // a surrogate pair
    }
}

} // namespace

PrintEngine &PrintEngine::of(QObject &owner) {
    auto *engine = owner.findChild<PrintEngine *>(QStringLiteral("PrintEngine"), Qt::FindDirectChildrenOnly);
    // The new engine becomes a child of the owner, which deletes it; later calls find that same
    // child.
    return engine ? *engine : *new PrintEngine(&owner);
}

PrintEngine::PrintEngine(QObject *owner) : QObject(owner), m_state(PrintState::of(*owner)) {
    // of() searches by this name; without it, each call would create another engine.
    setObjectName(QStringLiteral("PrintEngine"));
    m_bodyFont = unitFont(FontValue{});
    // The advances are measured for a job's font from load() on: the table
    // (half a MiB) is made there, not for every main window.
}

PrintEngine::~PrintEngine() = default;

QPrinter &PrintEngine::printer() {
    // Made on first use, which may be a mere layout() call, and kept for later jobs.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QFont PrintEngine::unitFont(const FontValue &f) const {
    QFont font = toQFont(f);
    // The size is in layout units, not device pixels. The lower limit of 1 is there because Qt
    // rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(f.size * PrintUnits::kPerPoint))));
    // Hinting would fit glyph widths to one pixel grid, and they would no longer scale evenly to
    // another device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void PrintEngine::load(Editor &editor) {
    m_jobStart = QDateTime::currentDateTime();
    m_bodyFont = unitFont(editor.currentSettings().font);
    // -1 marks a width not yet measured. The table is reset on each load because the widths belong
    // to the font set just above.
    m_advances.assign(0x10000, -1);
    const int tabWidth = editor.tabWidth();

    QsciLexer *lexer = editor.highlighter();
    m_styled = lexer && m_state.options.highlight && m_state.options.colors;
    m_styleColors.assign(kStyles, QColor(Qt::black));
    if (m_styled)
        for (int s = 0; s < kStyles; ++s) m_styleColors[s] = lexer->color(s);

    long start = 0;
    long end = long(editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
    // With the option on but nothing selected, the whole document is taken.
    if (m_state.options.selectedOnly && editor.hasSelectedText()) {
        start = long(editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
        end = long(editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
    }
    int number = int(editor.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start))) + 1;
    const StyledBytes bytes = documentBytes(editor, start, end, m_styled);

    m_doc.lines.clear();
    QString text;
    QByteArray styles;
    qsizetype from = 0;
    // Splits at LF and drops one CR before it. For "a\r\nb" the first pass finds LF at 2, stops at
    // 1 and yields "a"; the second starts at 3 and yields "b". Empty text gives one empty line,
    // and a final LF gives an empty last line.
    while (true) {
        qsizetype to = bytes.text.indexOf('\n', from);
        const bool last = to < 0;
        if (last) to = bytes.text.size();
        qsizetype stop = to;
        if (stop > from && bytes.text[stop - 1] == '\r') --stop;
        decodeLine(QByteArrayView(bytes.text).sliced(from, stop - from),
                   m_styled ? QByteArrayView(bytes.styles).sliced(from, stop - from) : QByteArrayView(), text, styles);
        m_doc.lines.push_back(printLine(text, styles, tabWidth, number++));
        if (last) break;
        from = to + 1;
    }
}

double PrintEngine::advance(char32_t c) {
    // Characters above U+FFFF are measured on every call, as is everything before the first load,
    // when the table is still empty.
    const bool tabled = c < m_advances.size();
    if (tabled && m_advances[c] >= 0) return m_advances[c];
    const QFontMetricsF fm(m_bodyFont);
    const double a =
        c < 0x10000 ? fm.horizontalAdvance(QChar(char16_t(c))) : fm.horizontalAdvance(QString::fromUcs4(&c, 1));
    if (tabled) m_advances[c] = a;
    return a;
}

TextMeasure PrintEngine::measure() {
    const QFontMetricsF body(m_bodyFont);
    TextMeasure m;
    // The functions capture this engine, so the result must not outlive it. They read the current
    // body font, while the body box is fixed here: take a new measure after a load.
    m.advance = [this](char32_t c) { return advance(c); };
    m.body = {body.height(), body.ascent()};
    m.box = [this](const FontValue &f) {
        const QFontMetricsF fm(unitFont(f));
        return FontBox{fm.height(), fm.ascent()};
    };
    m.width = [this](const FontValue &f, const QString &text) {
        return QFontMetricsF(unitFont(f)).horizontalAdvance(text);
    };
    return m;
}

QSizeF PrintEngine::pageSize(const QPrinter &printer) {
    // The full sheet in layout units, independent of the printer's resolution; printTo() scales to
    // device pixels.
    return printer.pageLayout().fullRectPoints().size().toSizeF() * PrintUnits::kPerPoint;
}

PageLayout PrintEngine::layout() {
    // Computed anew on each call, so a caller should keep the result for the length of a job.
    return PageLayout::compute(m_doc, m_state.settings, m_state.options.numbers, m_state.options.wrap, measure(),
                               pageSize(printer()));
}

MacroValues PrintEngine::macros(int page, int pageCount) const {
    // The time of the load is used, so that all pages of a job carry the same moment; the current
    // time stands in before any load.
    MacroValues v = jobMacros(m_jobStart.isValid() ? m_jobStart : QDateTime::currentDateTime(), m_state.settings.title);
    v.page = page;
    v.pageCount = pageCount;
    return v;
}

QColor PrintEngine::styleColor(char style) const {
    // A plain char may be signed: style 200 would otherwise index at -56.
    return m_styled ? m_styleColors[static_cast<unsigned char>(style)] : QColor(Qt::black);
}

void PrintEngine::paintBand(QPainter &p, const HeaderFooter &part, const Band &band, const PageLayout &layout,
                            const MacroValues &values, const TextMeasure &m) {
    if (band.isEmpty()) return;
    const bool colors = m_state.options.colors;
    const QColor lineColor = colors ? fixedColor(part.lineColor) : QColor(Qt::black);
    const QColor shadeColor = colors ? fixedColor(part.shadeColor) : QColor(Qt::lightGray);
    const QPen pen(lineColor, PrintUnits::kPerPoint / 2);
    // The shade is painted first so that the box, the rule and the text lie on top of it.
    if (part.shade) p.fillRect(band.frame, shadeColor);
    if (part.box) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(band.frame);
    }
    if (part.line) {
        p.setPen(pen);
        p.drawLine(QPointF(band.frame.left(), band.rule), QPointF(band.frame.right(), band.rule));
    }
    for (const PlacedText &t : layout.place(part, band, values, m)) {
        p.setFont(unitFont(t.font));
        p.setPen(colors ? fixedColor(t.font.color) : QColor(Qt::black));
        p.drawText(QPointF(t.x, t.baseline), t.text);
    }
}

void PrintEngine::paintRow(QPainter &p, const PageLayout &layout, const PrintRow &row, double top) {
    const PrintLine &line = m_doc.lines[size_t(row.line)];
    const double baseline = top + layout.rowAscent();
    p.setFont(m_bodyFont);
    // A wrapped line shows its number on its first row only. The number ends one digit's width
    // before the text: with the text at 500, a digit 60 wide and "12" 120 wide, it starts at 320.
    if (m_state.options.numbers && row.first) {
        const QString number = QString::number(line.number);
        const double w = QFontMetricsF(m_bodyFont).horizontalAdvance(number);
        p.setPen(Qt::black);
        p.drawText(QPointF(layout.textLeft() - advance(U'0') - w, baseline), number);
    }
    // Runs of one style, each at the position the layout measured; what
    // lies beyond the right margin (no wrap) is not drawn.
    const double right = layout.body().right();
    const bool styled = line.styles.size() == line.text.size();
    double x = layout.textLeft();
    int i = row.start;
    const int end = row.start + row.length;
    // Each run starts at the sum of the measured advances, not where the previous drawText ended,
    // so rounding in drawing cannot build up. A character that begins before the right margin is
    // still drawn; the clip set in paintPage() cuts off what sticks out.
    while (i < end && x < right) {
        const char style = styled ? line.styles[i] : 0;
        const int runStart = i;
        const double runX = x;
        while (i < end && x < right && (!styled || line.styles[i] == style)) {
            const QChar c = line.text[i];
            // A surrogate pair is measured as one character and both its units stay in one run,
            // under the style of the first.
            if (c.isHighSurrogate() && i + 1 < end) {
                x += advance(QChar::surrogateToUcs4(c, line.text[i + 1]));
                i += 2;
            } else {
                x += advance(c.unicode());
                ++i;
            }
        }
        p.setPen(styleColor(style));
        p.drawText(QPointF(runX, baseline), line.text.mid(runStart, i - runStart));
    }
}

void PrintEngine::paintPage(QPainter &p, const PageLayout &layout, int index) {
    const TextMeasure m = measure();
    const PrintSettings &s = m_state.settings;
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), layout.page()), fixedColor(s.pageColor));
    // The index counts from 0, the printed page number from 1.
    const MacroValues values = macros(index + 1, layout.pageCount());
    paintBand(p, s.header, layout.header(), layout, values, m);
    paintBand(p, s.footer, layout.footer(), layout, values, m);
    // Set after the bands, which would otherwise be clipped to the body. The restore below lifts
    // it again, as the next page uses the same painter.
    p.setClipRect(layout.body());
    double top = layout.body().top();
    for (const PrintRow &row : layout.rowsOf(index)) {
        paintRow(p, layout, row, top);
        top += layout.rowHeight();
    }
    p.restore();
}

bool PrintEngine::printTo(QPrinter &printer) {
    // Puts the origin at the corner of the sheet, which the layout's full-page coordinates assume.
    printer.setFullPage(true);
    // The loop below makes the copies itself; a printer count of 3 on top of 3 copies would give
    // 9.
    printer.setCopyCount(1);
    const PageLayout pages = layout();
    const QSizeF page = pageSize(printer);
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // Maps layout units to device pixels: a page 8000 units wide on paper 4000 pixels wide is
    // painted at 0.5.
    p.scale(paper.width() / page.width(), paper.height() / page.height());
    // Copies are collated: the whole document once per copy.
    const int copies = std::max(1, m_state.settings.copies);
    for (int copy = 0; copy < copies; ++copy)
        for (int i = 0; i < pages.pageCount(); ++i) {
            // begin() has already opened the first sheet, so two copies of three pages need five
            // calls.
            if (copy > 0 || i > 0) printer.newPage();
            paintPage(p, pages, i);
        }
    return p.end();
}
