// Base of the highlighters written for this editor: one instance styles many editors, line by line.
#pragma once

#include "TokenStyle.h"

#include <QByteArray>
#include <QPointer>

#include <Qsci/qscilexercustom.h>

class QsciScintilla;

// Scintilla asks a container lexer to style a document through SCN_STYLENEEDED. The
// base QsciLexerCustom listens to one editor only, but the main window shares one
// highlighter between all documents, so this class listens to every editor it has
// been attached to and styles the one that asks, as long as it is still its lexer.
//
// Styling restarts at the beginning of the first line not yet styled; the state at
// the end of each line (for constructs spanning lines) is kept in Scintilla's line
// state, so an edit only costs the lines from the edit to the end of the visible area.
class OwnLexer : public QsciLexerCustom {
    Q_OBJECT

public:
    OwnLexer(const char *language, TokenStyles styles, QObject *parent);

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    bool defaultEolFill(int style) const override;

    void setEditor(QsciScintilla *editor) override;
    void styleText(int start, int end) override;

    // Styles the lines of the editor from the first unstyled one up to the line holding position.
    void styleUpTo(QsciScintilla *editor, int position);
    // Restyles every editor showing this highlighter, after a change of its rules.
    void restyleAll();

protected:
    // Styles one line (line end included) starting in state; writes one style per byte
    // into styles and returns the state at the end of the line.
    virtual int styleLine(const char *text, int length, int state, char *styles) const = 0;

    QList<QsciScintilla *> attachedEditors() const;
    void styleLines(QsciScintilla *editor, int firstLine, int lastLine);

private:
    QByteArray m_language;
    TokenStyles m_styles;
    QList<QPointer<QsciScintilla>> m_editors;
};
