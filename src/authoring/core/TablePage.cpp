// The table page builder.
#include "TablePage.h"

#include "convert/core/Cp1251.h"

#include <QRegularExpression>
#include <stdexcept>

namespace TablePage {

namespace {

// Ends each header line, table row and footer line, and is used again by fileBytes when it
// rebuilds the line ends.
const QString kCrLf = QStringLiteral("\r\n");

// Default leaves the switch and gives an empty string, so the attribute is absent and the browser
// decides. Each other result starts with a space, so callers can append it straight after a tag
// name or another attribute.
QString alignAttribute(Align a) {
    switch (a) {
    case Align::Default: break;
    case Align::Left: return QStringLiteral(" Align=\"left\"");
    case Align::Right: return QStringLiteral(" Align=\"right\"");
    case Align::Center: return QStringLiteral(" Align=\"center\"");
    }
    return {};
}

QString captionAlignAttribute(CaptionAlign a) {
    switch (a) {
    case CaptionAlign::Default: break;
    case CaptionAlign::Top: return QStringLiteral(" Align=\"top\"");
    case CaptionAlign::Bottom: return QStringLiteral(" Align=\"bottom\"");
    }
    return {};
}

QString vAlignAttribute(VAlign a) {
    switch (a) {
    case VAlign::Default: break;
    case VAlign::Top: return QStringLiteral(" VAlign=\"top\"");
    case VAlign::Middle: return QStringLiteral(" VAlign=\"middle\"");
    case VAlign::Bottom: return QStringLiteral(" VAlign=\"bottom\"");
    case VAlign::Baseline: return QStringLiteral(" VAlign=\"baseline\"");
    }
    return {};
}

// A text as HTML element content.
void appendText(QString &out, const QString &text) {
    // Each source character is looked at once, so the "&" of a reference just written is not
    // escaped again. Quotes stay as they are, which suits element content but not attribute
    // values.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
}

void appendLines(QString &out, const QStringList &lines) {
    for (const QString &line : lines) out += line + kCrLf;
}

void appendTableStart(QString &out, const Options &o) {
    out += QLatin1String("<Table");
    if (o.width > 0) out += QStringLiteral(" Width=\"%1%\"").arg(o.width);
    out += alignAttribute(o.tableAlign);
    // Zero is a real setting for these three and is written; only a negative number leaves the
    // attribute out. Width differs: there 0 also means absent.
    if (o.cellSpacing >= 0) out += QStringLiteral(" CellSpacing=%1").arg(o.cellSpacing);
    if (o.cellPadding >= 0) out += QStringLiteral(" CellPadding=%1").arg(o.cellPadding);
    if (o.border >= 0) out += QStringLiteral(" Border=%1").arg(o.border);
    out += QLatin1String(" BgColor=\"White\">");
    if (!o.caption.isEmpty())
        out += QLatin1String("<Caption") + captionAlignAttribute(o.captionAlign) + QLatin1Char('>') + o.caption
               + QLatin1String("</Caption>");
    out += kCrLf;
}

void appendTitleRow(QString &out, const DataPacket &packet) {
    out += QLatin1String("<TR BgColor=\"Silver\">");
    for (const DataPacketField &f : packet.fields) {
        out += QLatin1String("<TH>");
        appendText(out, f.name);
        out += QLatin1String("</TH>");
    }
    out += QLatin1String("</TR>") + kCrLf;
}

void appendRecords(QString &out, const DataPacket &packet, const Options &o) {
    // The alignments are the same for each record, so the row's start tag is put together once,
    // before the loop.
    const QString rowStart = QLatin1String("<TR") + alignAttribute(o.rowAlign) + vAlignAttribute(o.rowVAlign)
                             + QLatin1String(" BgColor=\"Silver\">");
    // With 3 records, a maxRows of 10 gives 3 rows, 2 gives 2, 0 leaves just the title row and -1
    // gives all 3.
    const qsizetype count = o.maxRows < 0 ? packet.rows.size() : std::min<qsizetype>(o.maxRows, packet.rows.size());
    for (qsizetype r = 0; r < count; ++r) {
        out += rowStart;
        // The number of cells follows the record, not packet.fields, so a record must hold one
        // text per field to line up with the titles.
        for (const QString &cell : packet.rows.at(r)) {
            out += QLatin1String("<TD>");
            appendText(out, cell);
            out += QLatin1String("</TD>");
        }
        out += QLatin1String("</TR>") + kCrLf;
    }
}

} // namespace

QString build(const DataPacket &packet, const Options &options) {
    QString out;
    appendLines(out, options.header);
    appendTableStart(out, options);
    appendTitleRow(out, packet);
    appendRecords(out, packet, options);
    // No CR LF follows the closing tag, so the first footer line continues on the same line.
    out += QLatin1String("</Table>");
    appendLines(out, options.footer);
    return out;
}

QByteArray fileBytes(const QString &page) {
    // CR LF comes first among the alternatives; otherwise it would match as two breaks and add an
    // empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = page.split(lineBreak);
    // A break at the end closes the last line; it starts no new one.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    QString text;
    text.reserve(page.size() + lines.size());
    // A page of "a", LF, LF splits into "a" and two empty texts; the last is dropped, leaving two
    // lines. An empty page gives no line and no bytes.
    for (const QString &line : std::as_const(lines)) text += line + kCrLf;
    bool lossless = false;
    QByteArray bytes = Cp1251::encode(text, &lossless);
    // The encoder's result is used only if it reports no loss; otherwise the whole text is written
    // as UTF-8.
    return lossless ? bytes : text.toUtf8();
}

int toInteger(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // The message quotes the text as given, before trimming. Empty text ends up here too, since it
    // holds no digits.
    if (!ok) throw std::runtime_error(QStringLiteral("\"%1\" is not a valid integer value").arg(text).toStdString());
    return value;
}

} // namespace TablePage
