// Base of the highlighters written for this editor: one instance styles many editors, line by line.
#include "OwnLexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

// Answers questions about styles from a table and feeds document text to the derived class one
// line at a time. setEditor links an editor's styling request to styleUpTo, which turns positions
// into lines; styleLines then copies the text, passes the state from line to line through
// styleLine and writes all styles back together. The list of editors serves to connect each one
// once and to reach them all in restyleAll.
OwnLexer::OwnLexer(const char *language, TokenStyles styles, QObject *parent)
    : QsciLexerCustom(parent), m_language(language), m_styles(std::move(styles)) {}

const char *OwnLexer::language() const { return m_language.constData(); }

QString OwnLexer::description(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    return s ? s->name : QString();
}

QColor OwnLexer::defaultColor(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    // A table entry without a colour falls back to the base class, as does an unknown style.
    return s && s->colour.isValid() ? s->colour : QsciLexerCustom::defaultColor(style);
}

QFont OwnLexer::defaultFont(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    const QFont font = QsciLexerCustom::defaultFont(style);
    return s ? withFontStyle(font, s->fontStyle) : font;
}

QColor OwnLexer::defaultPaper(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    return s && s->paper.isValid() ? s->paper : QsciLexerCustom::defaultPaper(style);
}

bool OwnLexer::defaultEolFill(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    return s ? s->eolFill : QsciLexerCustom::defaultEolFill(style);
}

void OwnLexer::setEditor(QsciScintilla *editor) {
    // QsciLexer keeps one editor; skip QsciLexerCustom's single-editor connection.
    QsciLexer::setEditor(editor);
    if (!editor) return;
    const bool known = std::any_of(m_editors.cbegin(), m_editors.cend(),
                                   [editor](const QPointer<QsciScintilla> &e) { return e == editor; });
    // A second connection would run the styling twice for each request, so an editor already
    // listed is not connected again.
    if (!known) {
        m_editors.removeAll(nullptr);
        m_editors.append(editor);
        connect(editor, &QsciScintillaBase::SCN_STYLENEEDED, this,
                [this, editor](int position) { styleUpTo(editor, position); });
    }
    // Moves the end of the styled text back to 0, so the whole document counts as unstyled under
    // this lexer.
    editor->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
}

// The start is ignored, because styleUpTo takes it from the editor's own end of styled text.
void OwnLexer::styleText(int, int end) {
    if (editor()) styleUpTo(editor(), end);
}

QList<QsciScintilla *> OwnLexer::attachedEditors() const {
    QList<QsciScintilla *> result;
    for (const auto &e : m_editors)
        if (e && e->lexer() == this) result.append(e.data());
    return result;
}

void OwnLexer::styleUpTo(QsciScintilla *editor, int position) {
    // The connection outlives a change of lexer, so a request from an editor that now uses another
    // one is dropped here.
    if (!editor || editor->lexer() != this) return;
    const long endStyled = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    // Goes back to a line start: with styling ended at 25 in a line that begins at 20, work
    // resumes at 20.
    const int firstLine = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, endStyled));
    const int lastLine = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(position)));
    styleLines(editor, firstLine, lastLine);
}

void OwnLexer::restyleAll() {
    for (QsciScintilla *editor : attachedEditors()) {
        // Scintilla asks again for the visible lines when it next paints.
        editor->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
        editor->viewport()->update();
    }
}

void OwnLexer::styleLines(QsciScintilla *editor, int firstLine, int lastLine) {
    using Base = QsciScintillaBase;
    const int lineCount = int(editor->SendScintilla(Base::SCI_GETLINECOUNT));
    lastLine = std::min(lastLine, lineCount - 1);
    if (firstLine > lastLine) return;
    const long docLength = editor->SendScintilla(Base::SCI_GETLENGTH);
    const auto lineStart = [&](int line) {
        // The line after the last has no start of its own; the document's end closes the last
        // line.
        return line >= lineCount ? docLength : editor->SendScintilla(Base::SCI_POSITIONFROMLINE, long(line));
    };
    const long start = lineStart(firstLine);
    const long end = lineStart(lastLine + 1);
    if (end <= start) return;
    const auto *raw = reinterpret_cast<const char *>(
        editor->SendScintilla(Base::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    // The pointer leads into Scintilla's own buffer, so the text is copied before further messages
    // are sent.
    const QByteArray text(raw, end - start);
    QByteArray styles(text.size(), '\0');

    // The first line has no predecessor and starts in state 0.
    int state = firstLine > 0 ? int(editor->SendScintilla(Base::SCI_GETLINESTATE, long(firstLine - 1))) : 0;
    for (int line = firstLine; line <= lastLine; ++line) {
        const long from = lineStart(line) - start;
        const long to = lineStart(line + 1) - start;
        state = styleLine(text.constData() + from, int(to - from), state, styles.data() + from);
        editor->SendScintilla(Base::SCI_SETLINESTATE, static_cast<unsigned long>(line), long(state));
    }
    // Sets where the styles go; the next message writes from there and moves the styled end along.
    editor->SendScintilla(Base::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    editor->SendScintilla(Base::SCI_SETSTYLINGEX, static_cast<uintptr_t>(styles.size()), styles.constData());
}
