/*
 * Builds a LaTeX source in memory from lines of styled text. For each line the caller uses
 * openLine(), styledRun() for its pieces, then closeLine(); these append to m_body, while
 * m_column, m_lineEmpty and m_lineStart carry the line's state between them. Colours go into the
 * body as names made from their numbers in m_colours. result() comes last: it defines those names
 * in the preamble and puts the body after them.
 */
#include "TexExporter.h"

#include <utility>

namespace {

// A source line of the .tex file is ended with "%" after this many bytes:
// TeX reads a source line whole into a buffer of limited size.
constexpr qsizetype kSourceLine = 200;

QByteArray number(double v) { return QByteArray::number(v, 'f', 3); }

QByteArray colourName(int index) {
    // TeX names take letters only.
    QByteArray name = "vc";
    // Writes the index in base 26, lowest digit first, with a to z as 0 to 25: 1 gives "vcb", 26
    // gives "vcab". The last letter of a positive index is never "a", so no two indexes share a
    // name.
    for (; index > 0; index /= 26) name += char('a' + index % 26);
    return name;
}

// The TeX form of one typeset character other than a space or a tab.
QByteArray texChar(char16_t c) {
    switch (c) {
    case u'\\': return "\\textbackslash{}";
    case u'{': return "\\{";
    case u'}': return "\\}";
    case u'$': return "\\$";
    case u'&': return "\\&";
    case u'#': return "\\#";
    case u'%': return "\\%";
    case u'_': return "\\_";
    case u'^': return "\\textasciicircum{}";
    case u'~': return "\\textasciitilde{}";
    // Braced so that the font's ligatures ("--", "<<", ",,", "!`") stay apart.
    case u'-':
    case u'<':
    case u'>':
    case u',':
    case u'\'':
    case u'`':
    case u'"': return QByteArray("{") + char(c) + '}';
    default: break;
    }
    if (!TexExporter::isTypeset(c)) return "?";
    return QString(QChar(c)).toUtf8();
}

} // namespace

TexExporter::TexExporter(ExportSettings settings) : m_settings(std::move(settings)) {
    m_fontColour = m_colours.indexOf(m_settings.fontColour);
    m_pageColour = m_colours.indexOf(m_settings.pageColour);
}

bool TexExporter::isTypeset(char16_t c) {
    if (c >= 0x20 && c < 0x7F) return true;
    // Cyrillic letters of the T2A encoding.
    if (c >= 0x0400 && c <= 0x045F) return c != 0x040D && c != 0x045D;
    return c == 0x0490 || c == 0x0491 || c == 0x2116; // Ґ ґ №
}

void TexExporter::breakSourceLine() {
    if (m_body.size() - m_lineStart < kSourceLine) return;
    // The "%" comments out the line break, which TeX would otherwise read as a space. Callers get
    // here only between whole characters or after a run's closing braces, so no command is cut in
    // two.
    m_body += "%\n";
    m_lineStart = m_body.size();
}

void TexExporter::appendText(QStringView text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ' || c == u'\t') {
            const int spaces = c == u' ' ? 1 : ExportText::tabSpaces(m_column);
            // A control space, because TeX merges plain spaces in a row into one and skips them at
            // the start of a line.
            for (int i = 0; i < spaces; ++i) m_body += "\\ ";
            m_column += spaces;
        } else {
            // A surrogate pair is one character and gives one "?".
            if (ch.isLowSurrogate()) continue;
            m_body += ExportText::isControl(c) ? QByteArray("?") : texChar(c);
            ++m_column;
        }
        breakSourceLine();
    }
}

void TexExporter::openLine() {
    m_column = 0;
    m_lineEmpty = true;
}

void TexExporter::styledRun(const StyledRun &run) {
    // Returning before m_lineEmpty is cleared lets a line of empty runs still get its \mbox{} from
    // closeLine().
    if (run.text.isEmpty()) return;
    m_lineEmpty = false;
    m_body += "\\textcolor{" + colourName(m_colours.indexOf(run.foreground)) + "}{";
    // Collects one brace per command opened: a bold italic run ends in "}}}".
    QByteArray close = "}";
    if (run.bold) m_body += "\\textbf{", close += '}';
    if (run.italic) m_body += "\\textit{", close += '}';
    if (run.underline) m_body += "\\underline{", close += '}';
    appendText(run.text);
    m_body += close;
    breakSourceLine();
}

void TexExporter::closeLine() {
    // An empty line still takes its height.
    m_body += m_lineEmpty ? "\\mbox{}\\par\n" : "\\par\n";
    m_lineStart = m_body.size();
}

QByteArray TexExporter::result() const {
    QByteArray tex = "\\documentclass[" + QByteArray::number(m_settings.fontPoints)
                     + "pt]{article}\n"
                       "\\usepackage[T2A]{fontenc}\n"
                       "\\usepackage[utf8]{inputenc}\n"
                       "\\usepackage{color}\n";
    const QList<Rgb> &colours = m_colours.colours();
    for (int i = 0; i < colours.size(); ++i) {
        const Rgb c = colours[i];
        // Names start at i + 1, so the first colour is "vcb". Channels go from 0..255 to the 0..1
        // of the rgb model: 128 is written as 0.502.
        tex += "\\definecolor{" + colourName(i + 1) + "}{rgb}{" + number(c.red() / 255.0) + ','
               + number(c.green() / 255.0) + ',' + number(c.blue() / 255.0) + "}\n";
    }
    QByteArray title;
    for (const QChar c : m_settings.title) title += texChar(c.unicode());
    tex += "\\title{" + title
           + "}\n"
             "\\begin{document}\n"
             "\\pagecolor{"
           + colourName(m_pageColour)
           + "}\n"
             "\\color{"
           + colourName(m_fontColour)
           + "}\n"
             "\\ttfamily\\raggedright\\frenchspacing\n"
             "\\setlength{\\parindent}{0pt}\\setlength{\\parskip}{0pt}\\hbadness=10000\\hfuzz=\\maxdimen\n";
    tex += m_body;
    tex += "\\end{document}\n";
    return tex;
}
