// Template search over PCRE2 in its UTF-16 form, matched against the text
// with one LF per line break; offsets are mapped to the document's (a break
// counting two) only where a match is selected or replaced.
#include "TemplateSearch.h"

#include "SearchErrors.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <mutex>

namespace Search {

namespace {

// Bounds that make a runaway match end with an error instead of hanging or
// exhausting memory.
constexpr uint32_t MatchLimit = 10'000'000;
constexpr uint32_t HeapLimitKiB = 256 * 1024;
constexpr size_t JitStackStart = 32 * 1024;
constexpr size_t JitStackMax = 8 * 1024 * 1024;

struct TablesDeleter {
    void operator()(const uint8_t *tables) const { pcre2_maketables_free(nullptr, tables); }
};

std::unique_ptr<const uint8_t, TablesDeleter> &tablesHolder() {
    static std::unique_ptr<const uint8_t, TablesDeleter> tables;
    return tables;
}

const uint8_t *characterTables() {
    prepareTemplateTables();
    return tablesHolder().get();
}

template <typename T, void (*Free)(T *)> struct PcreDeleter {
    void operator()(T *object) const { Free(object); }
};

using CodePtr = std::unique_ptr<pcre2_code, PcreDeleter<pcre2_code, pcre2_code_free>>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, PcreDeleter<pcre2_match_data, pcre2_match_data_free>>;
using MatchContextPtr =
    std::unique_ptr<pcre2_match_context, PcreDeleter<pcre2_match_context, pcre2_match_context_free>>;
using CompileContextPtr =
    std::unique_ptr<pcre2_compile_context, PcreDeleter<pcre2_compile_context, pcre2_compile_context_free>>;
using JitStackPtr = std::unique_ptr<pcre2_jit_stack, PcreDeleter<pcre2_jit_stack, pcre2_jit_stack_free>>;

PCRE2_SPTR units(QStringView text) { return reinterpret_cast<PCRE2_SPTR>(text.utf16()); }

// Where the search goes on after an empty match at `pos`: past one whole
// character, a surrogate pair counting as one.
qsizetype stepOver(QStringView subject, qsizetype pos) {
    if (pos + 1 < subject.size() && subject.at(pos).isHighSurrogate() && subject.at(pos + 1).isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

// How many start positions may stop at the match limit in one search before
// it gives up.
constexpr int MaxLimitStops = 8;

bool isLimitError(int result) {
    return result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT || result == PCRE2_ERROR_HEAPLIMIT
           || result == PCRE2_ERROR_JIT_STACKLIMIT;
}

// Length of the character class that starts at `pos` (at its '['), up to and
// including its closing ']'; the rest of the pattern when it is not closed.
qsizetype classLength(const QString &pattern, qsizetype pos) {
    qsizetype i = pos + 1;
    if (i < pattern.size() && pattern.at(i) == u'^') ++i;
    if (i < pattern.size() && pattern.at(i) == u']') ++i; // a ']' first in the class is a member
    while (i < pattern.size() && pattern.at(i) != u']') {
        if (pattern.at(i) == u'\\') {
            i += 2;
        } else if (pattern.at(i) == u'[' && i + 1 < pattern.size() && pattern.at(i + 1) == u':') {
            const qsizetype close = pattern.indexOf(QStringLiteral(":]"), i + 2);
            i = close < 0 ? i + 1 : close + 2;
        } else {
            ++i;
        }
    }
    return std::min(i + 1, pattern.size()) - pos;
}

// The pattern for the LF text: a CR LF written in it (the escapes \r\n or
// the two characters) outside a character class becomes the LF that stands
// for a line break there.
QString withLfBreaks(const QString &pattern) {
    QString result;
    result.reserve(pattern.size());
    bool quoted = false; // inside \Q...\E
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(pattern).sliced(i);
        if (rest.startsWith(u"\r\n")) {
            result += u'\n';
            i += 2;
        } else if (quoted) {
            quoted = !rest.startsWith(u"\\E");
            const qsizetype length = quoted ? 1 : 2;
            result += rest.first(length);
            i += length;
        } else if (rest.startsWith(u"\\r\\n")) {
            result += QStringLiteral("\\n");
            i += 4;
        } else if (rest.startsWith(u'\\')) {
            quoted = rest.startsWith(u"\\Q");
            // \c takes the next character whatever it is, a backslash too.
            const qsizetype length = std::min<qsizetype>(rest.startsWith(u"\\c") ? 3 : 2, rest.size());
            result += rest.first(length);
            i += length;
        } else if (rest.startsWith(u'[')) {
            const qsizetype length = classLength(pattern, i);
            result += rest.first(length);
            i += length;
        } else {
            result += rest.first(1);
            ++i;
        }
    }
    return result;
}

CodePtr compilePattern(const QString &pattern, uint32_t options, int &errorCode, PCRE2_SIZE &errorOffset) {
    CompileContextPtr context(pcre2_compile_context_create(nullptr));
    pcre2_set_character_tables(context.get(), characterTables());
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    return CodePtr(pcre2_compile(units(pattern), PCRE2_SIZE(pattern.size()),
                                 PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | options, &errorCode, &errorOffset,
                                 context.get()));
}

MatchContextPtr limitedContext() {
    MatchContextPtr context(pcre2_match_context_create(nullptr));
    if (!context) throw std::bad_alloc();
    pcre2_set_match_limit(context.get(), MatchLimit);
    pcre2_set_depth_limit(context.get(), MatchLimit);
    pcre2_set_heap_limit(context.get(), HeapLimitKiB);
    return context;
}

} // namespace

void prepareTemplateTables() {
    static std::once_flag once;
    std::call_once(once, [] { tablesHolder().reset(pcre2_maketables(nullptr)); });
}

struct TemplatePattern::Compiled {
    QString pattern; // as compiled
    CodePtr code;
    MatchDataPtr matchData;
    MatchContextPtr matchContext;
    JitStackPtr jitStack;
    // The same pattern, compiled on first need to accept an offset limit, for
    // finding the start position at which the match limit stopped a search.
    mutable CodePtr locator;
    mutable MatchContextPtr locatorContext;

    int run(QStringView subject, qsizetype start, uint32_t options) const {
        int result = pcre2_match(code.get(), units(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(start), options,
                                 matchData.get(), matchContext.get());
        if (result == PCRE2_ERROR_JIT_STACKLIMIT)
            result = pcre2_match(code.get(), units(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(start),
                                 options | PCRE2_NO_JIT, matchData.get(), matchContext.get());
        return result;
    }

    // An attempt at the start positions from `start` to `last` only.
    int runLimited(QStringView subject, qsizetype start, qsizetype last, uint32_t options) const {
        if (!locator) {
            int errorCode = 0;
            PCRE2_SIZE errorOffset = 0;
            locator = compilePattern(pattern, PCRE2_USE_OFFSET_LIMIT, errorCode, errorOffset);
            locatorContext = limitedContext();
            if (!locator) throw std::bad_alloc();
            pcre2_jit_compile(locator.get(), PCRE2_JIT_COMPLETE);
            if (jitStack) pcre2_jit_stack_assign(locatorContext.get(), nullptr, jitStack.get());
        }
        pcre2_set_offset_limit(locatorContext.get(), PCRE2_SIZE(last));
        return pcre2_match(locator.get(), units(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(start), options,
                           matchData.get(), locatorContext.get());
    }

    // The first start position from `start` on at which the match limit
    // stops the attempt (the end of the subject when none does). The
    // positions before it end without a match, so the limit is reached within
    // an offset limit exactly when the offset limit includes that position:
    // a doubling step brackets it, halving narrows it down.
    qsizetype limitStop(QStringView subject, qsizetype start, uint32_t options) const {
        qsizetype clear = start - 1; // every position up to here ends
        qsizetype stops = subject.size();
        for (qsizetype step = 1; start + step - 1 < subject.size(); step *= 2) {
            const qsizetype last = start + step - 1;
            if (isLimitError(runLimited(subject, start, last, options))) {
                stops = last;
                break;
            }
            clear = last;
        }
        while (stops - clear > 1) {
            const qsizetype middle = clear + (stops - clear) / 2;
            (isLimitError(runLimited(subject, start, middle, options)) ? stops : clear) = middle;
        }
        return stops;
    }
};

TemplatePattern::TemplatePattern(const QString &pattern) : m_compiled(std::make_unique<Compiled>()) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    CodePtr code = compilePattern(pattern, 0, errorCode, errorOffset);
    if (!code) throw InvalidPatternError(qsizetype(errorOffset));
    // The error position above is the pattern's own; the form for the LF
    // text compiles whenever the pattern does.
    m_compiled->pattern = withLfBreaks(pattern);
    if (m_compiled->pattern != pattern) {
        code = compilePattern(m_compiled->pattern, 0, errorCode, errorOffset);
        if (!code) throw InvalidPatternError(0);
    }
    m_compiled->code = std::move(code);
    // JIT is an acceleration only: without it the interpreter matches.
    pcre2_jit_compile(m_compiled->code.get(), PCRE2_JIT_COMPLETE);
    // Sized from the pattern, so a match that sets any group fits.
    m_compiled->matchData.reset(pcre2_match_data_create_from_pattern(m_compiled->code.get(), nullptr));
    m_compiled->matchContext = limitedContext();
    m_compiled->jitStack.reset(pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr));
    if (m_compiled->jitStack)
        pcre2_jit_stack_assign(m_compiled->matchContext.get(), nullptr, m_compiled->jitStack.get());
    if (!m_compiled->matchData) throw std::bad_alloc();
}

TemplatePattern::~TemplatePattern() = default;
TemplatePattern::TemplatePattern(TemplatePattern &&) noexcept = default;
TemplatePattern &TemplatePattern::operator=(TemplatePattern &&) noexcept = default;

std::optional<TemplateMatch> TemplatePattern::match(QStringView subject, qsizetype startOffset, Start start) const {
    if (startOffset < 0 || startOffset > subject.size()) return std::nullopt;
    const uint32_t options = start == Start::NonEmptyAtOffset ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    int result = m_compiled->run(subject, startOffset, options);
    // A limit reached at one start position ends the library's whole call:
    // find that position and go on after it.
    for (int stops = 0; isLimitError(result) && start == Start::Anywhere;) {
        const qsizetype stop = m_compiled->limitStop(subject, startOffset, options);
        if (++stops >= MaxLimitStops) throw TemplateTooComplexError(stop);
        startOffset = stepOver(subject, stop);
        if (startOffset > subject.size()) return std::nullopt;
        result = m_compiled->run(subject, startOffset, options);
    }
    // No match, a limit reached for a match at the offset only, or any other
    // error: nothing found.
    if (result < 0) return std::nullopt;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_compiled->matchData.get());
    // \K in a lookahead can put the start after the end; select nothing odd.
    const auto matchStart = qsizetype(ovector[0]);
    const auto matchEnd = qsizetype(ovector[1]);
    return TemplateMatch{std::min(matchStart, matchEnd), matchEnd};
}

QStringView templateSubject(QStringView text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.first(nul);
}

TemplateText::TemplateText(QString textWithLf)
    : m_text(std::move(textWithLf)), m_length(templateSubject(m_text).size()) {
    const QStringView all = subject();
    m_blockBreaks.reserve(size_t(m_length / BlockSize + 2));
    qsizetype breaks = 0;
    for (qsizetype start = 0; start < m_length; start += BlockSize) {
        m_blockBreaks.push_back(breaks);
        breaks += all.sliced(start, std::min(BlockSize, m_length - start)).count(u'\n');
    }
    m_blockBreaks.push_back(breaks);
}

qsizetype TemplateText::breaksBefore(qsizetype subjectOffset) const {
    const qsizetype offset = std::clamp<qsizetype>(subjectOffset, 0, m_length);
    const qsizetype block = offset / BlockSize;
    return m_blockBreaks[size_t(block)] + subject().sliced(block * BlockSize, offset - block * BlockSize).count(u'\n');
}

qsizetype TemplateText::documentOffset(qsizetype subjectOffset) const {
    return subjectOffset + breaksBefore(subjectOffset);
}

qsizetype TemplateText::lineOf(qsizetype subjectOffset) const { return breaksBefore(subjectOffset) + 1; }

qsizetype TemplateText::subjectOffset(qsizetype documentOffset) const {
    const auto blocks = qsizetype(m_blockBreaks.size()) - 1;
    if (blocks == 0) return documentOffset;
    // The last block that starts at or before the offset in the document.
    qsizetype low = 0, high = blocks - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (middle * BlockSize + m_blockBreaks[size_t(middle)] <= documentOffset)
            low = middle;
        else
            high = middle - 1;
    }
    // Every break of the blocks before it lies before the offset; of this
    // block's breaks, those whose CR comes before it.
    qsizetype breaks = m_blockBreaks[size_t(low)];
    const QStringView all = subject();
    const qsizetype end = std::min(m_length, (low + 1) * BlockSize);
    for (qsizetype at = all.indexOf(u'\n', low * BlockSize); at >= 0 && at < end && at + breaks < documentOffset;
         at = all.indexOf(u'\n', at + 1))
        ++breaks;
    return documentOffset - breaks;
}

TemplateReplacement replaceAllMatches(const TemplatePattern &pattern, QStringView subject, qsizetype startOffset,
                                      const QString &replacement) {
    TemplateReplacement result;
    qsizetype previousEnd = -1;
    auto take = [&](const TemplateMatch &match) {
        if (result.count == 0)
            result.start = match.start;
        else
            result.text += subject.sliced(previousEnd, match.start - previousEnd);
        result.text += replacement;
        ++result.count;
        previousEnd = match.end;
    };
    try {
        auto match = pattern.match(subject, startOffset);
        while (match) {
            take(*match);
            if (match->end > match->start) {
                match = pattern.match(subject, match->end);
                continue;
            }
            // After an empty match: a non-empty one at the same place, else
            // the next match one character further on.
            const qsizetype at = match->end;
            match = pattern.match(subject, at, TemplatePattern::Start::NonEmptyAtOffset);
            if (!match && at < subject.size()) match = pattern.match(subject, stepOver(subject, at));
        }
    } catch (const TemplateTooComplexError &error) {
        result.stoppedAt = error.offset();
    }
    result.end = result.count > 0 ? previousEnd : result.start;
    return result;
}

QString templateNotFoundMessage(const QString &pattern) {
    return QStringLiteral("Search with template \"%1\" has not result!").arg(pattern);
}

QString templateReplaceQuestion(const QString &pattern, const QString &replacement) {
    return QStringLiteral("Replace \"%1\" with \"%2\"?").arg(pattern, replacement);
}

QString templateTooComplexMessage(qsizetype line) {
    return QStringLiteral("The template is too complex; the search stopped at line %1").arg(line);
}

namespace {

bool isBlank(const QString &pattern) {
    return std::all_of(pattern.cbegin(), pattern.cend(), [](QChar ch) { return ch.unicode() <= 0x20; });
}

TemplateMatch documentRange(const TemplateText &text, const TemplateMatch &range) {
    return {text.documentOffset(range.start), text.documentOffset(range.end)};
}

TemplateOutcome replaceAll(TemplateDocument &document, const TemplatePattern &pattern, const TemplateText &text,
                           qsizetype start, const TemplateRequest &request) {
    TemplateOutcome outcome;
    const TemplateReplacement replacement = replaceAllMatches(pattern, text.subject(), start, request.replacement);
    outcome.message = replacement.stoppedAt ? templateTooComplexMessage(text.lineOf(*replacement.stoppedAt))
                                            : templateNotFoundMessage(request.pattern);
    if (replacement.count > 0) {
        const TemplateMatch range = documentRange(text, {replacement.start, replacement.end});
        document.replace(range.start, range.end, replacement.text);
        outcome.found = outcome.replaced = replacement.count;
    }
    return outcome;
}

// The match a find selects: from the caret with nothing selected, an empty
// match right at the caret is the one found last time, so the search goes
// past it.
std::optional<TemplateMatch> nextMatch(const TemplatePattern &pattern, QStringView subject, qsizetype start,
                                       bool pastEmptyAtStart) {
    auto match = pattern.match(subject, start);
    if (!pastEmptyAtStart || !match || match->start != start || match->end != start) return match;
    match = pattern.match(subject, start, TemplatePattern::Start::NonEmptyAtOffset);
    if (!match && start < subject.size()) match = pattern.match(subject, stepOver(subject, start));
    return match;
}

} // namespace

TemplateOutcome templateSearch(TemplateDocument &document, const TemplateRequest &request,
                               const TemplateConfirm &confirm) {
    TemplateOutcome outcome;
    if (isBlank(request.pattern)) return outcome;
    const TemplatePattern pattern(request.pattern);
    const TemplateText &text = document.templateText();
    const QStringView subject = text.subject();
    const qsizetype start = request.fromCaret ? text.subjectOffset(document.caretOffset()) : 0;

    if (request.replaceMode && request.replaceAll) return replaceAll(document, pattern, text, start, request);

    std::optional<TemplateMatch> match;
    try {
        match =
            nextMatch(pattern, subject, start, request.fromCaret && !request.replaceMode && !document.hasSelection());
    } catch (const TemplateTooComplexError &error) {
        outcome.message = templateTooComplexMessage(text.lineOf(error.offset()));
        return outcome;
    }
    if (!match) {
        outcome.message = templateNotFoundMessage(request.pattern);
        return outcome;
    }
    outcome.found = 1;
    const TemplateMatch range = documentRange(text, *match);
    document.select(range.start, range.end);
    if (request.replaceMode && confirm && confirm(templateReplaceQuestion(request.pattern, request.replacement))) {
        document.replace(range.start, range.end, request.replacement);
        outcome.replaced = 1;
    }
    return outcome;
}

} // namespace Search
