// Template search over PCRE2 in its UTF-16 form, so that match offsets are
// the editor's character offsets without any mapping.
#include "search/TemplateSearch.h"

#include "search/SearchErrors.h"

// Finds and replaces PCRE2 matches in a document's whole text. templateSearch compiles the
// pattern, cuts the text at its first NUL, then either replaces all matches in one edit or selects
// the next match and asks before replacing it. Offsets stay in UTF-16 units throughout, which is
// why the code unit width must be defined before pcre2.h is included. The character tables are
// shared by all patterns, while each pattern owns the match data its searches write to, so one
// pattern must not be matched from two threads at once.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <mutex>

namespace Search {

namespace {

// Bounds that make a runaway match end with an error instead of hanging or
// exhausting memory.
constexpr uint32_t MatchLimit = 10'000'000;
// Counted in KiB, so 256 * 1024 allows 256 MiB per match.
constexpr uint32_t HeapLimitKiB = 256 * 1024;
constexpr size_t JitStackStart = 32 * 1024;
constexpr size_t JitStackMax = 8 * 1024 * 1024;

struct TablesDeleter
{
    void operator()(const uint8_t *tables) const { pcre2_maketables_free(nullptr, tables); }
};

// A compiled pattern keeps only a pointer to its tables, so they are held in a static and must
// outlive the patterns built with them.
std::unique_ptr<const uint8_t, TablesDeleter> &tablesHolder()
{
    static std::unique_ptr<const uint8_t, TablesDeleter> tables;
    return tables;
}

const uint8_t *characterTables()
{
    prepareTemplateTables();
    return tablesHolder().get();
}

template<typename T, void (*Free)(T *)>
struct PcreDeleter
{
    void operator()(T *object) const { Free(object); }
};

using CodePtr = std::unique_ptr<pcre2_code, PcreDeleter<pcre2_code, pcre2_code_free>>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, PcreDeleter<pcre2_match_data, pcre2_match_data_free>>;
using MatchContextPtr = std::unique_ptr<pcre2_match_context, PcreDeleter<pcre2_match_context, pcre2_match_context_free>>;
using CompileContextPtr = std::unique_ptr<pcre2_compile_context, PcreDeleter<pcre2_compile_context, pcre2_compile_context_free>>;
using JitStackPtr = std::unique_ptr<pcre2_jit_stack, PcreDeleter<pcre2_jit_stack, pcre2_jit_stack_free>>;

// Reinterprets the characters without copying them, so the viewed text must stay alive during the
// PCRE2 call; callers pass the length separately because a view need not end in NUL.
PCRE2_SPTR units(QStringView text)
{
    return reinterpret_cast<PCRE2_SPTR>(text.utf16());
}

// Where the search goes on after an empty match at `pos`: past one whole
// character, a surrogate pair or a CR LF counting as one.
qsizetype stepOver(QStringView subject, qsizetype pos)
{
    // In "a\r\nb" an empty match at 1 continues at 3, not between CR and LF. At the end of the
    // subject the result is size + 1, which ends the loop in replaceAllMatches.
    if (pos + 1 < subject.size()) {
        const QChar first = subject.at(pos);
        const QChar second = subject.at(pos + 1);
        if ((first == u'\r' && second == u'\n') || (first.isHighSurrogate() && second.isLowSurrogate()))
            return pos + 2;
    }
    return pos + 1;
}

} // namespace

void prepareTemplateTables()
{
    static std::once_flag once;
    // call_once lets several threads compile their first pattern together while the tables are
    // built once; they reflect the C locale in force at that moment.
    std::call_once(once, [] { tablesHolder().reset(pcre2_maketables(nullptr)); });
}

// Keeps the PCRE2 types out of the header. The match context refers to the JIT stack, so both live
// equally long.
struct TemplatePattern::Compiled
{
    CodePtr code;
    MatchDataPtr matchData;
    MatchContextPtr matchContext;
    JitStackPtr jitStack;
};

TemplatePattern::TemplatePattern(const QString &pattern) : m_compiled(std::make_unique<Compiled>())
{
    CompileContextPtr context(pcre2_compile_context_create(nullptr));
    pcre2_set_character_tables(context.get(), characterTables());
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // PCRE2_MATCH_INVALID_UTF lets a subject with unpaired surrogates be searched instead of
    // failing with an error.
    m_compiled->code.reset(pcre2_compile(units(pattern), PCRE2_SIZE(pattern.size()),
                                         PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF,
                                         &errorCode, &errorOffset, context.get()));
    if (!m_compiled->code)
        throw InvalidPatternError(qsizetype(errorOffset));
    // JIT is an acceleration only: without it the interpreter matches.
    pcre2_jit_compile(m_compiled->code.get(), PCRE2_JIT_COMPLETE);
    // Sized from the pattern, so a match that sets any group fits.
    m_compiled->matchData.reset(pcre2_match_data_create_from_pattern(m_compiled->code.get(), nullptr));
    m_compiled->matchContext.reset(pcre2_match_context_create(nullptr));
    pcre2_set_match_limit(m_compiled->matchContext.get(), MatchLimit);
    pcre2_set_depth_limit(m_compiled->matchContext.get(), MatchLimit);
    pcre2_set_heap_limit(m_compiled->matchContext.get(), HeapLimitKiB);
    m_compiled->jitStack.reset(pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr));
    // The JIT stack is optional, since PCRE2 falls back to a small default one; the match data and
    // context below are not.
    if (m_compiled->jitStack)
        pcre2_jit_stack_assign(m_compiled->matchContext.get(), nullptr, m_compiled->jitStack.get());
    if (!m_compiled->matchData || !m_compiled->matchContext)
        throw std::bad_alloc();
}

// Defaulted here because unique_ptr can delete Compiled only where the type is complete. A
// moved-from pattern holds nullptr and must not be matched.
TemplatePattern::~TemplatePattern() = default;
TemplatePattern::TemplatePattern(TemplatePattern &&) noexcept = default;
TemplatePattern &TemplatePattern::operator=(TemplatePattern &&) noexcept = default;

std::optional<TemplateMatch> TemplatePattern::match(QStringView subject, qsizetype startOffset) const
{
    if (startOffset < 0 || startOffset > subject.size())
        return std::nullopt;
    auto run = [&](uint32_t options) {
        return pcre2_match(m_compiled->code.get(), units(subject), PCRE2_SIZE(subject.size()),
                           PCRE2_SIZE(startOffset), options, m_compiled->matchData.get(),
                           m_compiled->matchContext.get());
    };
    // JIT code runs first. If it outgrows its 8 MiB stack, the interpreter repeats the search
    // using heap memory, bounded by the heap limit.
    int result = run(0);
    if (result == PCRE2_ERROR_JIT_STACKLIMIT)
        result = run(PCRE2_NO_JIT);
    // No match, a limit reached, or any other error: nothing found.
    if (result < 0)
        return std::nullopt;
    // The offsets live in the match data and are overwritten by the next match, so they are copied
    // out here.
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_compiled->matchData.get());
    // \K in a lookahead can put the start after the end; select nothing odd.
    const auto start = qsizetype(ovector[0]);
    const auto end = qsizetype(ovector[1]);
    // Offsets 2 and 0 give the empty match 0 to 0.
    return TemplateMatch{std::min(start, end), end};
}

// The result points into the argument, which must therefore outlive it.
QStringView templateSubject(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? QStringView(text) : QStringView(text).first(nul);
}

// Collects one text for the whole range instead of separate edits. Replacing "b" by "X" in "abcb"
// matches at 1 and 3 and yields "XcX" for the range 1 to 4; the leading "a" stays outside.
TemplateReplacement replaceAllMatches(const TemplatePattern &pattern, QStringView subject,
                                      qsizetype startOffset, const QString &replacement)
{
    TemplateReplacement result;
    qsizetype pos = startOffset;
    qsizetype previousEnd = -1;
    // The end position itself is included, so that an empty match there, such as that of "$", is
    // still found.
    while (pos <= subject.size()) {
        const auto match = pattern.match(subject, pos);
        if (!match)
            break;
        if (result.count == 0)
            result.start = match->start;
        else
            result.text += subject.sliced(previousEnd, match->start - previousEnd);
        result.text += replacement;
        ++result.count;
        previousEnd = match->end;
        pos = match->end > match->start ? match->end : stepOver(subject, match->end);
    }
    result.end = result.count > 0 ? previousEnd : result.start;
    return result;
}

QString templateNotFoundMessage(const QString &pattern)
{
    return QStringLiteral("Search with template \"%1\" has not result!").arg(pattern);
}

QString templateReplaceQuestion(const QString &pattern, const QString &replacement)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the pattern is left
    // as typed.
    return QStringLiteral("Replace \"%1\" with \"%2\"?").arg(pattern, replacement);
}

namespace {

bool isBlank(const QString &pattern)
{
    // An empty pattern counts as blank too, and so does one made only of spaces or tabs.
    return std::all_of(pattern.cbegin(), pattern.cend(), [](QChar ch) { return ch.unicode() <= 0x20; });
}

} // namespace

TemplateOutcome templateSearch(TemplateDocument &document, const TemplateRequest &request,
                               const TemplateConfirm &confirm)
{
    TemplateOutcome outcome;
    if (isBlank(request.pattern))
        return outcome;
    // Compiled before the document is touched, so a pattern error leaves text and selection as
    // they were.
    const TemplatePattern pattern(request.pattern);
    // Kept in a local variable because the subject is a view into it.
    const QString text = document.text();
    const QStringView subject = templateSubject(text);
    // A caret beyond the first NUL lies outside the subject, so both branches then report nothing
    // found.
    const qsizetype start = request.fromCaret ? document.caretOffset() : 0;

    if (request.replaceMode && request.replaceAll) {
        const TemplateReplacement replacement = replaceAllMatches(pattern, subject, start, request.replacement);
        if (replacement.count > 0) {
            document.replace(replacement.start, replacement.end, replacement.text);
            outcome.found = outcome.replaced = replacement.count;
        }
        outcome.message = templateNotFoundMessage(request.pattern);
        return outcome;
    }

    const auto match = pattern.match(subject, start);
    if (!match) {
        outcome.message = templateNotFoundMessage(request.pattern);
        return outcome;
    }
    outcome.found = 1;
    // Selected before the question, so the match in doubt is already marked when confirm is
    // called.
    document.select(match->start, match->end);
    // With an empty confirm function nothing is replaced and the match stays selected.
    if (request.replaceMode && confirm && confirm(templateReplaceQuestion(request.pattern, request.replacement))) {
        document.replace(match->start, match->end, request.replacement);
        outcome.replaced = 1;
    }
    return outcome;
}

} // namespace Search
