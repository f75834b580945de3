/*
 * Collects runs as markup in a body buffer and wraps that buffer in a styled block, or a whole
 * page, when the result is asked for. Lines must arrive in document order, since openLine and
 * styledRun append straight to the body. Title, font and page colour are read only in result(),
 * which leaves the buffer untouched and can be called again after more lines.
 */
#include "HtmlExporter.h"

#include <utility>

namespace {

// The CSS sizes that stand for the HTML font sizes 1 to 7.
constexpr const char *kCssSizes[] = {"x-small", "small", "medium", "large", "x-large", "xx-large", "3em"};

} // namespace

HtmlExporter::HtmlExporter(ExportSettings settings, Options options)
    : m_settings(std::move(settings)), m_options(options) {}

QByteArray HtmlExporter::webColour(Rgb colour) {
    // The extra bit 24 forces seven hex digits, and mid(1) drops the leading 1, so zeros survive:
    // 0x0000FF becomes "10000ff", then "#0000FF".
    return '#' + QByteArray::number(colour.value | 0x1000000, 16).mid(1).toUpper();
}

QString HtmlExporter::escaped(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default:
            // A line feed or carriage return counts as a control too and would become U+FFFD, so
            // line breaks must come from openLine, not from run text.
            if (ExportText::isControl(c.unicode()) || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
                out += QChar(0xFFFD);
            } else if (c.isSurrogate()) {
                // A pair is kept; a lone half cannot be written in UTF-8.
                if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                    out += c;
                    // The increment steps over the low half, which the next round would otherwise
                    // take for a lone one.
                    out += text[++i];
                } else {
                    out += QChar(0xFFFD);
                }
            } else {
                out += c;
            }
        }
    }
    return out;
}

void HtmlExporter::openLine() {
    // The break goes before each line but the first, so the block does not end in an additional
    // empty line; inside pre a line feed shows as a line break.
    if (!m_firstLine) m_body += '\n';
    m_firstLine = false;
}

void HtmlExporter::styledRun(const StyledRun &run) {
    if (run.text.isEmpty()) return;
    m_body += "<span style=\"color: " + webColour(run.foreground);
    if (run.bold) m_body += "; font-weight: bold";
    if (run.italic) m_body += "; font-style: italic";
    if (run.underline) m_body += "; text-decoration: underline";
    m_body += "\">";
    m_body += escaped(run.text).toUtf8();
    m_body += "</span>";
}

void HtmlExporter::closeLine() {}

QByteArray HtmlExporter::result() const {
    QByteArray style = "font-family: '" + escaped(m_settings.fontName).toUtf8() + "', monospace; font-size: ";
    // The table starts at size 1, so 3 picks entry 2, "medium"; any value outside 1 to 7 falls
    // back to the point size.
    if (m_options.fontSize >= 1 && m_options.fontSize <= 7)
        style += kCssSizes[m_options.fontSize - 1];
    else
        style += QByteArray::number(m_settings.fontPoints) + "pt";
    style += "; color: " + webColour(m_settings.fontColour);
    // A fragment carries the page colour itself, as no page is written.
    if (m_options.fragment) style += "; background-color: " + webColour(m_settings.pageColour);
    // White space inside pre is text, so nothing is put between the tags and the body.
    const QByteArray block = "<pre style=\"" + style + "\">" + m_body + "</pre>";
    if (m_options.fragment) return block + '\n';
    QByteArray html = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n<title>";
    html += escaped(m_settings.title).toUtf8();
    html += "</title>\n</head>\n<body style=\"background-color: " + webColour(m_settings.pageColour) + "\">\n";
    html += block;
    html += "\n</body>\n</html>\n";
    return html;
}
