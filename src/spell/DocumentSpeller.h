// The spelling of one document: misspelt words get a squiggle (an indicator
// of their own). What is shown and what was just edited is checked at the
// next turn of the event loop; the rest of a text of up to a few megabytes
// follows in short slices while the application is idle, so typing never
// waits for it. A larger text is checked where it is shown and edited.
#pragma once

#include "SpellStyles.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

class QsciLexer;
class QsciScintilla;
class SpellService;

class DocumentSpeller : public QObject {
    Q_OBJECT
public:
    // The editor's indicator for misspelt words (the link opener has 20).
    static constexpr int kIndicator = 21;
    // Longer lines are data, not prose, and are not checked.
    static constexpr long kMaxLineBytes = 64 * 1024;

    DocumentSpeller(QsciScintilla &editor, SpellService &service);
    // The speller of an editor, if it has one.
    static DocumentSpeller *of(const QsciScintilla *editor);

    // On or off, as the user switched it or as the highlighter decides.
    bool isOn() {
        followHighlighter();
        return m_on;
    }
    // The user's choice: it stays whatever highlighter the document gets.
    void setOn(bool on);
    // Checks every line again (the dictionaries or word lists changed).
    void recheckAll();
    // A dictionary is in: a document with words that waited for one is
    // checked again; in any other the idle pass goes on.
    void dictionaryArrived();
    // True once every line that will be checked is, with the dictionaries
    // its words need: all of them, or in a large text the lines shown and
    // edited.
    bool isFinished();

    struct Misspelling {
        long start = 0, end = 0; // document positions
        QString word;
    };
    // The underlined word at `position` or ending there.
    std::optional<Misspelling> misspellingAt(long position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QsciScintilla &m_editor;
    SpellService &m_service;
    const QsciLexer *m_lexer = nullptr;
    SpellStyles m_styles;
    bool m_on = true;
    bool m_chosen = false;       // switched by the user
    std::vector<bool> m_checked; // per line: once checked (a bit each: a large text has millions)
    long m_unchecked = 0;        // lines of m_checked still false
    bool m_waited = false;       // a word checked was waiting for its dictionary
    long m_editedFirst = -1, m_editedLast = -1;
    long m_cursor = 0; // where the idle pass goes on
    QTimer m_timer;
    QElapsedTimer m_lastEdit; // since the last change of the text

    void followHighlighter();
    bool checksWholeText() const;
    std::pair<long, long> shownLines() const; // document lines on the screen
    void modified(int position, int type, int length, int linesAdded);
    void schedule(bool soon);
    void work();
    void checkRange(long first, long last);
    bool checkLine(long line, bool styleAsNeeded);
    void markUnchecked(long first, long last);
    long nextUnchecked();
    void syncLines();
    void resetLines();
    void clearIndicators();
    long lineCount() const;
};
