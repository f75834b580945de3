/*
 * Collects runs as RTF groups in a body buffer, numbering colours on the way, and writes the font
 * table, colour table and title ahead of that body in result(). The body is kept apart because the
 * colour table must precede it, yet is complete only after the last run. Runs refer to colours by
 * number, so the table's order must not change once a run is written.
 */
#include "RtfExporter.h"

#include "convert/core/Cp1251.h"

#include <utility>

namespace {

void appendUnicode(QByteArray &out, char16_t unit, char fallback) {
    // RTF's N is a signed 16-bit number.
    out += "\\u" + QByteArray::number(int(short(unit)));
    if (fallback == '\\' || fallback == '{' || fallback == '}') out += '\\';
    out += fallback;
}

// The fallback a reader without Unicode shows: the Windows-1251 byte as a
// hex escape, or "?".
void appendFallback(QByteArray &out, QChar c) {
    const int byte = Cp1251::fromUnicode(c);
    // Bytes below 0x80 are not used; such results become "?".
    if (byte >= 0x80) {
        static const char hex[] = "0123456789abcdef";
        out += "\\'";
        out += hex[byte >> 4];
        out += hex[byte & 15];
    } else {
        out += '?';
    }
}

} // namespace

RtfExporter::RtfExporter(ExportSettings settings) : m_settings(std::move(settings)) {
    // Registered before any run, so the default colour is number 1, which the "\cf1" in result()
    // relies on.
    m_colours.indexOf(m_settings.fontColour);
}

QByteArray RtfExporter::escaped(QStringView text) {
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (ExportText::isControl(u)) {
            appendUnicode(out, 0xFFFD, '?');
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Works on UTF-16 units, so a surrogate pair becomes two escapes, each with its own
            // fallback.
            out += "\\u" + QByteArray::number(int(short(u)));
            appendFallback(out, c);
        }
    }
    return out;
}

void RtfExporter::openLine() {
    if (!m_firstLine) m_body += "\\par\n";
    m_firstLine = false;
}

void RtfExporter::styledRun(const StyledRun &run) {
    if (run.text.isEmpty()) return;
    m_body += "{\\cf" + QByteArray::number(m_colours.indexOf(run.foreground));
    if (run.bold) m_body += "\\b";
    if (run.italic) m_body += "\\i";
    if (run.underline) m_body += "\\ul";
    // The blank ends the control word and is not shown; without it a run starting with a digit
    // would extend the colour number.
    m_body += ' ';
    m_body += escaped(run.text);
    m_body += '}';
}

void RtfExporter::closeLine() {}

QByteArray RtfExporter::result() const {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl{\\f0\\fmodern\\fcharset204 ";
    // The empty entry before the first semicolon is colour 0, the reader's default, so table
    // numbers start at 1.
    rtf += escaped(m_settings.fontName) + ";}}\n{\\colortbl;";
    for (const Rgb c : m_colours.colours())
        rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
               + QByteArray::number(c.blue()) + ';';
    rtf += "}\n{\\info{\\title " + escaped(m_settings.title) + "}}\n";
    // "\fs" counts half points: 10 points are written as 20.
    rtf += "\\pard\\plain\\f0\\fs" + QByteArray::number(m_settings.fontPoints * 2) + "\\cf1\n";
    rtf += m_body;
    rtf += "\\par\n}\n";
    return rtf;
}
