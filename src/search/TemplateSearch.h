// Template search: Perl-compatible regular expressions over the whole text
// of a document, matches crossing line breaks, the replacement inserted as it
// stands.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace Search {

// A match as character offsets into the subject (end exclusive).
struct TemplateMatch
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const TemplateMatch &) const = default;
};

// One compiled template. Matching is in Unicode: letters, digits, word
// characters and case-insensitive matching (also when switched on inside the
// pattern) treat Cyrillic and every other script as letters with case. Line
// ends are CR, LF or CR LF, so `$` matches before a CR LF and `.` stops at
// it. A match that runs into the library's match limit counts as no match,
// so a pathological pattern ends instead of hanging.
class TemplatePattern
{
public:
    // Compiles the pattern as given. Throws InvalidPatternError with the
    // 0-based position of the error in the pattern.
    explicit TemplatePattern(const QString &pattern);
    ~TemplatePattern();
    TemplatePattern(TemplatePattern &&) noexcept;
    TemplatePattern &operator=(TemplatePattern &&) noexcept;

    // The first match that starts at or after `startOffset`; nothing when
    // there is none or the offset lies beyond the subject.
    std::optional<TemplateMatch> match(QStringView subject, qsizetype startOffset) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

// The part of a text that template search looks at: everything before the
// first NUL character.
QStringView templateSubject(const QString &text);

// Replaces every match from `startOffset` on, left to right, each search
// starting where the previous match ended (one character further after an
// empty match). Matches are found in the original subject. The result covers
// the range from the first match's start to the last match's end.
struct TemplateReplacement
{
    int count = 0;
    qsizetype start = 0;  // of the replaced range in the subject
    qsizetype end = 0;    // exclusive
    QString text;         // what the range becomes
};
TemplateReplacement replaceAllMatches(const TemplatePattern &pattern, QStringView subject,
                                      qsizetype startOffset, const QString &replacement);

// The document a template search works on. Offsets are 0-based character
// offsets into the whole text, a line break counting two.
class TemplateDocument
{
public:
    virtual ~TemplateDocument() = default;
    // All lines joined by CR LF, no break after the last line.
    virtual QString text() const = 0;
    virtual qsizetype caretOffset() const = 0;
    // Selects [start, end) with the caret at end.
    virtual void select(qsizetype start, qsizetype end) = 0;
    // Replaces [start, end) by the text as one undoable step; the caret then
    // stands after the inserted text and nothing is selected.
    virtual void replace(qsizetype start, qsizetype end, const QString &text) = 0;
};

struct TemplateRequest
{
    QString pattern;
    QString replacement;
    // From the dialog: the mode's "from caret" option; for Find Next: true.
    bool fromCaret = false;
    bool replaceMode = false;
    bool replaceAll = false;
};

struct TemplateOutcome
{
    int found = 0;     // matches selected or replaced
    int replaced = 0;
    QString message;   // text for a message box after the search, or empty
};

// Asked before a single replacement with the question text; true for OK.
using TemplateConfirm = std::function<bool(const QString &question)>;

// The whole template search command over a document: a blank pattern does
// nothing; otherwise the next match is selected and, in replace mode,
// replaced after confirmation, or every further match replaced at once for
// replace-all (which then reports that nothing more was found). Throws
// InvalidPatternError for a pattern that does not compile, before anything
// changes.
TemplateOutcome templateSearch(TemplateDocument &document, const TemplateRequest &request,
                               const TemplateConfirm &confirm);

QString templateNotFoundMessage(const QString &pattern);
QString templateReplaceQuestion(const QString &pattern, const QString &replacement);

// Builds the character tables the templates are compiled with. Called once
// at start-up; later calls do nothing, and the first compilation calls it
// when start-up did not.
void prepareTemplateTables();

} // namespace Search
