// The editor's own search and replace: a regular expression matched line by
// line over any text that offers lines, a caret and a selection.
#pragma once

#include <QFlags>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

#include <compare>
#include <functional>
#include <optional>

namespace Search {

// The option set of a search request; the values are the bits the editor
// control receives.
enum class SearchOption : unsigned {
    MatchCase = 0x01,
    WholeWord = 0x02,
    Backwards = 0x04,
    EntireScope = 0x08,
    SelectedOnly = 0x10,
    Replace = 0x20,
    ReplaceAll = 0x40,
    Prompt = 0x80,
};
Q_DECLARE_FLAGS(SearchOptions, SearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SearchOptions)

// The answer for one occurrence during a prompted replace.
enum class ReplaceAction { Cancel, Skip, Replace, ReplaceAll };

// A place in the text: 0-based line and 0-based character column.
struct TextPoint {
    int line = 0;
    int column = 0;
    auto operator<=>(const TextPoint &) const = default;
};

struct TextRange {
    TextPoint start;
    TextPoint end;
    bool operator==(const TextRange &) const = default;
};

// The text the search works on. The editor widget implements it over its
// control; LineListTarget implements it over a list of strings.
class SearchTarget {
public:
    virtual ~SearchTarget() = default;
    virtual int lineCount() const = 0;
    virtual QString lineText(int line) const = 0;
    // Replaces `length` characters of one line from `column` on.
    virtual void replaceInLine(int line, int column, int length, const QString &text) = 0;
    // Replaces the text of lines first..last (the breaks between them
    // included, the last line's own break not) by `lines`, lines joined by
    // LF, as one edit: a replace-all writes its changes back through it.
    virtual void replaceLines(int first, int last, const QString &lines) = 0;
    virtual TextPoint caret() const = 0;
    // Moves the caret and clears the selection.
    virtual void setCaret(TextPoint caret) = 0;
    // The selection with start <= end, or nothing when none is made.
    virtual std::optional<TextRange> selection() const = 0;
    // Selects the range and puts the caret at `caret` (one of its ends).
    virtual void select(const TextRange &range, TextPoint caret) = 0;
};

// A SearchTarget over lines held in memory.
class LineListTarget : public SearchTarget {
public:
    // Splits the text at CR LF, CR or LF; an empty text is one empty line.
    explicit LineListTarget(const QString &text = {});
    explicit LineListTarget(QStringList lines);

    QString text() const; // lines joined by CR LF
    const QStringList &lines() const { return m_lines; }

    int lineCount() const override { return int(m_lines.size()); }
    QString lineText(int line) const override { return m_lines.at(line); }
    void replaceInLine(int line, int column, int length, const QString &text) override;
    void replaceLines(int first, int last, const QString &lines) override;
    TextPoint caret() const override { return m_caret; }
    void setCaret(TextPoint caret) override;
    std::optional<TextRange> selection() const override { return m_selection; }
    void select(const TextRange &range, TextPoint caret) override;

private:
    QStringList m_lines;
    TextPoint m_caret;
    std::optional<TextRange> m_selection;
};

// What the replace prompt is asked about: the request's texts and the
// occurrence, which is selected while the prompt runs.
struct ReplaceRequest {
    QString searchText;
    QString replacement;
    TextPoint position;
    int length = 0;
};
using ReplacePrompt = std::function<ReplaceAction(const ReplaceRequest &)>;

// Searches (and with Replace, replaces) the regular expression `searchText`
// in the target and returns the number of occurrences found. A find selects
// the first occurrence in the search direction that lies wholly after the
// caret (before it, backwards), also one that overlaps the occurrence just
// before the caret. A replace handles the first occurrence, or with
// ReplaceAll every one, asking `prompt` first when Prompt is set; once no
// more questions are asked, the remaining replacements are written back as
// one edit of the changed lines. Matching ignores case unless MatchCase;
// WholeWord accepts only matches with no word character on either side.
// `$n`, `${n}` and `${name}` in the replacement stand for groups, `$$` for a
// dollar sign. An empty search text is found nowhere. Throws
// InvalidPatternError when the expression does not compile.
int searchReplace(SearchTarget &target, const QString &searchText, const QString &replacement, SearchOptions options,
                  const ReplacePrompt &prompt = {});

// The replacement with its group references filled in from the match.
QString expandReplacement(const QString &replacement, const QRegularExpressionMatch &match);

} // namespace Search
