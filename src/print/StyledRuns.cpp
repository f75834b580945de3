/*
 * Turns the editor's text into runs of equal look. feed has the whole text coloured first, then
 * gives feedLine the byte range of one line after another. feedLine reads the style at each
 * character, gets its look from a cache shared by all lines, and sends a run to the exporter
 * whenever the look changes. Positions are byte offsets, and the text is taken as UTF-8.
 */
#include "StyledRuns.h"

#include "core/Exporter.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <array>
#include <optional>

namespace {

// The looks of the highlighter's styles, each read once.
class StyleLooks {
public:
    explicit StyleLooks(const QsciLexer &lexer) : m_lexer(lexer) {}

    const StyledRun &look(int style) {
        // The mask keeps the index within the 256 slots. A filled slot is not rewritten, so
        // feedLine may hold a pointer to it.
        std::optional<StyledRun> &slot = m_looks[style & 0xFF];
        if (!slot) {
            const QFont font = m_lexer.font(style);
            slot = StyledRun{.foreground = Rgb(m_lexer.color(style).rgb()),
                             .background = Rgb(m_lexer.paper(style).rgb()),
                             .bold = font.bold(),
                             .italic = font.italic(),
                             .underline = font.underline()};
        }
        return *slot;
    }

private:
    const QsciLexer &m_lexer;
    std::array<std::optional<StyledRun>, 256> m_looks;
};

// The background is not compared: styles differing only there share a run, which carries the first
// one's.
bool sameLook(const StyledRun &a, const StyledRun &b) {
    return a.foreground == b.foreground && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

// The bytes of one UTF-8 character starting with `lead`.
int utf8Length(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

void feedLine(QsciScintilla &editor, StyleLooks &looks, const char *text, long start, long end, Exporter &out) {
    out.openLine();
    long runStart = start;
    const StyledRun *runLook = nullptr;
    auto flush = [&](long until) {
        // Nothing is pending before the first character, so an empty line is opened and closed
        // without a run.
        if (!runLook || until <= runStart) return;
        StyledRun run = *runLook;
        run.text = QString::fromUtf8(text + runStart, until - runStart);
        out.styledRun(run);
    };
    for (long pos = start; pos < end;) {
        const int style = int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
        const StyledRun &look = looks.look(style);
        if (!runLook || !sameLook(*runLook, look)) {
            flush(pos);
            runStart = pos;
            runLook = &look;
        }
        // Steps over whole characters (lead byte 0xE2 moves on by 3) so that no run splits one,
        // and stops at the line's end.
        pos = std::min(end, pos + utf8Length(static_cast<unsigned char>(text[pos])));
    }
    flush(end);
    out.closeLine();
}

} // namespace

namespace StyledRuns {

bool canExport(const QsciScintilla &editor) { return editor.lexer() && editor.length() > 0; }

bool feed(QsciScintilla &editor, Exporter &exporter) {
    if (!canExport(editor)) return false;
    // Scintilla styles text lazily; without this, lines not yet shown could lack their styles.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    StyleLooks looks(*editor.lexer());
    const auto *text = reinterpret_cast<const char *>(editor.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long lines = editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const long start = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long end = editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        feedLine(editor, looks, text, start, end, exporter);
    }
    return true;
}

} // namespace StyledRuns
