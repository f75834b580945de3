// Template search: Perl-compatible regular expressions over the whole text
// of a document, matches crossing line breaks, the replacement inserted as it
// stands.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Search {

// A match as character offsets into the subject (end exclusive).
struct TemplateMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const TemplateMatch &) const = default;
};

// One compiled template, matched against the document's text with one LF
// per line break. Matching is in Unicode: letters, digits, word characters
// and case-insensitive matching (also when switched on inside the pattern)
// treat Cyrillic and every other script as letters with case. `\n` matches
// a line break, and so does `\r\n` (written as the two escapes, or as the
// two characters), so `$` matches before a break and `.` stops at it. When
// the library's match limit stops the attempt at one start position, the
// search goes on at the next; after too many such positions it gives up with
// TemplateTooComplexError, so a pathological pattern ends instead of hanging.
class TemplatePattern {
public:
    // Compiles the pattern as given. Throws InvalidPatternError with the
    // 0-based position of the error in the pattern.
    explicit TemplatePattern(const QString &pattern);
    ~TemplatePattern();
    TemplatePattern(TemplatePattern &&) noexcept;
    TemplatePattern &operator=(TemplatePattern &&) noexcept;

    enum class Start {
        Anywhere,         // the first match at or after the offset
        NonEmptyAtOffset, // only a non-empty match starting at the offset
    };
    // The first match that starts at or after `startOffset`; nothing when
    // there is none or the offset lies beyond the subject. Throws
    // TemplateTooComplexError.
    std::optional<TemplateMatch> match(QStringView subject, qsizetype startOffset, Start start = Start::Anywhere) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

// The match limit stopped a search for good; offset() is where it stopped.
class TemplateTooComplexError : public std::runtime_error {
public:
    explicit TemplateTooComplexError(qsizetype offset)
        : std::runtime_error("The template is too complex"), m_offset(offset) {}
    qsizetype offset() const { return m_offset; }

private:
    qsizetype m_offset;
};

// The part of a text that template search looks at: everything before the
// first NUL character.
QStringView templateSubject(QStringView text);

// A document's text with one LF per line break, as template search reads it,
// with a count of the line breaks in every block of it: offsets map between
// the subject and the document (where a break counts two) by looking at one
// block, so that a search far down a large text costs no pass over it.
class TemplateText {
public:
    TemplateText() : TemplateText(QString()) {}
    explicit TemplateText(QString textWithLf);

    const QString &text() const { return m_text; }
    // Everything before the first NUL character.
    QStringView subject() const { return QStringView(m_text).first(m_length); }
    // The document offset of a subject offset.
    qsizetype documentOffset(qsizetype subjectOffset) const;
    // The subject offset of a document offset; one inside a break stands for
    // the break's start, one past the end lies past the subject's end.
    qsizetype subjectOffset(qsizetype documentOffset) const;
    // The 1-based line of a subject offset.
    qsizetype lineOf(qsizetype subjectOffset) const;

private:
    static constexpr qsizetype BlockSize = 4096;
    qsizetype breaksBefore(qsizetype subjectOffset) const;

    QString m_text;
    qsizetype m_length = 0;
    std::vector<qsizetype> m_blockBreaks; // breaks before each block, then all of them
};

// Replaces every match from `startOffset` on, left to right, each search
// starting where the previous match ended; after an empty match a non-empty
// match at the same place is tried first, then the search moves one
// character on (as Perl's s///g does). Matches are found in the original
// subject. The result covers the range from the first match's start to the
// last match's end. When the match limit stops the search, `stoppedAt` is
// where, and the result holds the replacements before it.
struct TemplateReplacement {
    int count = 0;
    qsizetype start = 0; // of the replaced range in the subject
    qsizetype end = 0;   // exclusive
    QString text;        // what the range becomes
    std::optional<qsizetype> stoppedAt;
};
TemplateReplacement replaceAllMatches(const TemplatePattern &pattern, QStringView subject, qsizetype startOffset,
                                      const QString &replacement);

// The document a template search works on. Offsets are 0-based character
// offsets into the whole text with a line break counting two (CR LF).
class TemplateDocument {
public:
    virtual ~TemplateDocument() = default;
    // All lines joined by a single LF, no break after the last line. The
    // reference stays valid until the document changes; a document may keep
    // the text between searches while it is unchanged.
    virtual const TemplateText &templateText() = 0;
    virtual qsizetype caretOffset() const = 0;
    // True when text is selected (a non-empty match found last).
    virtual bool hasSelection() const = 0;
    // Selects [start, end) with the caret at end.
    virtual void select(qsizetype start, qsizetype end) = 0;
    // Replaces [start, end) by the text (its LF breaks are line breaks) as
    // one undoable step; the caret then stands after the inserted text and
    // nothing is selected.
    virtual void replace(qsizetype start, qsizetype end, const QString &text) = 0;
};

struct TemplateRequest {
    QString pattern;
    QString replacement;
    // From the dialog: the mode's "from caret" option; for Find Next: true.
    bool fromCaret = false;
    bool replaceMode = false;
    bool replaceAll = false;
};

struct TemplateOutcome {
    int found = 0; // matches selected or replaced
    int replaced = 0;
    QString message; // text for a message box after the search, or empty
};

// Asked before a single replacement with the question text; true for OK.
using TemplateConfirm = std::function<bool(const QString &question)>;

// The whole template search command over a document: a blank pattern does
// nothing; otherwise the next match is selected and, in replace mode,
// replaced after confirmation, or every further match replaced at once for
// replace-all (which then reports that nothing more was found). A find from
// the caret with nothing selected goes past an empty match at the caret, so
// that Find Next moves on. When the match limit stops the search, the
// message says so and names the line (a replace-all keeps the replacements
// before it). Throws InvalidPatternError for a pattern that does not
// compile, before anything changes.
TemplateOutcome templateSearch(TemplateDocument &document, const TemplateRequest &request,
                               const TemplateConfirm &confirm);

QString templateNotFoundMessage(const QString &pattern);
QString templateReplaceQuestion(const QString &pattern, const QString &replacement);
// `line` is 1-based.
QString templateTooComplexMessage(qsizetype line);

// Builds the character tables the templates are compiled with. Called once
// at start-up; later calls do nothing, and the first compilation calls it
// when start-up did not.
void prepareTemplateTables();

} // namespace Search
