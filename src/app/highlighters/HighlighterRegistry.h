// The main window's highlighters: one shared instance per language, the sorted list, filters and look-up by extension.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AttributeTable;
class CobolLexer;
class GeneralLexer;
class QFont;
class QsciLexer;
class QsciScintilla;
class UriLexer;

struct HighlighterEntry {
    QString name;
    QsciLexer *lexer;
};
using HighlighterList = QList<HighlighterEntry>;

class HighlighterRegistry : public QObject {
    Q_OBJECT

public:
    explicit HighlighterRegistry(QObject *parent = nullptr);
    ~HighlighterRegistry() override;

    // (language name, highlighter) pairs sorted by name, built once at construction.
    const HighlighterList &highlighterList() const { return m_list; }
    // The open dialog filter: the filter of every highlighter that has one, each ended by a bar.
    QString highlighterFilter() const;
    // The highlighter whose current filter claims the extension (".c", with its dot), or nullptr.
    QsciLexer *highlighterForExtension(const QString &extension) const;

    // Look-ups by language name (any letter case) and by component name ("cpp", "gen", ...).
    QsciLexer *byName(const QString &languageName) const;
    QsciLexer *byComponent(const QString &component) const;
    // The language name, or "No highlight" for nullptr and for a highlighter not owned here.
    QString languageName(const QsciLexer *lexer) const;
    QString componentName(const QsciLexer *lexer) const;

    QString filter(const QsciLexer *lexer) const;
    void setFilter(QsciLexer *lexer, const QString &filter);

    AttributeTable *attributes(QsciLexer *lexer) const;

    // Looks that a highlighter takes when it is first used (given to an
    // editor, or its attributes asked for), so that start-up does not read
    // and apply a colour file for each highlighter; a later call replaces
    // one still pending. ensureLooks() applies them now.
    void setPendingLooks(QsciLexer *lexer, std::function<void()> apply);
    void ensureLooks(QsciLexer *lexer) const;

    GeneralLexer *general() const { return m_general; }
    UriLexer *uri() const { return m_uri; }
    CobolLexer *cobol() const { return m_cobol; }

    // Gives every style of every highlighter this family and size, keeping its bold,
    // italic and underline.
    void setBaseFont(const QFont &font);

    // Sets the highlighter (nullptr: none) on the editor and returns the text for the
    // status bar: the language name or "No highlight".
    QString applyHighlighter(QsciScintilla *editor, QsciLexer *lexer) const;

private:
    struct Highlighter {
        QString name;
        QString component;
        QString filter;
        QsciLexer *lexer;
        mutable std::unique_ptr<AttributeTable> attributes; // built on first use
        mutable std::function<void()> pendingLooks;
    };
    void add(const QString &name, const QString &component, const QString &filter, QsciLexer *lexer);
    void applyStartupLooks();
    void collectHighlighters();
    const Highlighter *find(const QsciLexer *lexer) const;

    std::vector<Highlighter> m_highlighters; // in creation order
    HighlighterList m_list;
    GeneralLexer *m_general = nullptr;
    UriLexer *m_uri = nullptr;
    CobolLexer *m_cobol = nullptr;
};

// Sort order of language names: without regard to case, hyphens ignored.
bool languageNameLess(const QString &a, const QString &b);

// The first entry of the list whose filter (in filterOf) has a pattern part, after its
// first bar, in which the first occurrence of the extension ends the part or is followed
// by a semicolon. Later occurrences in the same part are not looked at.
template <typename FilterOf>
QsciLexer *highlighterForExtension(const HighlighterList &list, const QString &extension, FilterOf filterOf) {
    const QString ext = extension.toLower();
    if (ext.isEmpty()) return nullptr;
    for (const HighlighterEntry &entry : list) {
        const QString filter = filterOf(entry.lexer).toLower();
        const int bar = filter.indexOf(QLatin1Char('|'));
        if (bar < 0) continue;
        const QString patterns = filter.mid(bar + 1);
        const int at = patterns.indexOf(ext);
        if (at < 0) continue;
        const int after = at + int(ext.size());
        if (after == patterns.size() || patterns.at(after) == QLatin1Char(';')) return entry.lexer;
    }
    return nullptr;
}
