// Tests of the editor's line-by-line search and replace.
#include "search/core/EditorSearch.h"
#include "search/core/SearchErrors.h"

#include <QTest>

using namespace Search;

// QTest keeps table values in QVariant, so types used in addColumn() and QFETCH must be known to
// Qt's meta-type system. The macro has to stand outside any namespace, with the full type name.
Q_DECLARE_METATYPE(Search::SearchOptions)
Q_DECLARE_METATYPE(Search::TextPoint)
Q_DECLARE_METATYPE(Search::TextRange)

namespace {

// With the entire scope the search starts at the beginning, or at the end when going backwards,
// wherever the caret is.
constexpr SearchOptions FindFromStart = SearchOption::EntireScope;
// Prompt is not set, so every occurrence is replaced without a question. Tests that want questions
// add the flag.
constexpr SearchOptions ReplaceAllNoPrompt =
    SearchOptions(SearchOption::EntireScope) | SearchOption::Replace | SearchOption::ReplaceAll;

// Answers the prompt from a script and records where it was asked.
struct ScriptedPrompt {
    // Used up from the front, one for each question.
    QList<ReplaceAction> answers;
    QList<TextPoint> askedAt;
    // The returned function keeps a pointer to this object, so the object must stay in place until
    // the search has ended. When the answers run out it cancels, which ends a search that asks
    // more often than the script expects.
    ReplacePrompt prompt() {
        return [this](const ReplaceRequest &request) {
            askedAt.append(request.position);
            return answers.isEmpty() ? ReplaceAction::Cancel : answers.takeFirst();
        };
    }
};

} // namespace

// Each test builds a LineListTarget from a string, runs the search on it and checks the count, the
// text, the selection and the caret. No editor widget is needed. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class EditorSearchTest : public QObject {
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void findInSelection();
    void replaceAll_data();
    void replaceAll();
    void promptAnswers_data();
    void promptAnswers();
    void replaceWithoutReplaceAllHandlesOneOccurrence();
    void replaceAllInSelectionFollowsGrowingText();
    void invalidPatternThrows();
    void expandReplacement_data();
    void expandReplacement();
};

// Points are line and column, both counted from 0, and a range ends behind its last character. In
// rows with count 0 the range is not compared.
void EditorSearchTest::find_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<TextPoint>("caret");
    QTest::addColumn<int>("count");
    QTest::addColumn<TextRange>("selected");

    const TextPoint home{0, 0};
    QTest::newRow("case-insensitive Cyrillic")
        << u"один\r\nПРИВЕТ мир"_qs << u"привет"_qs << FindFromStart << home << 1 << TextRange{{1, 0}, {1, 6}};
    // The first word takes columns 0 to 6 and differs in its capital letter, so the match is the
    // second one, from 7 to 13.
    QTest::newRow("match case skips other case")
        << u"Привет привет"_qs << u"привет"_qs << (FindFromStart | SearchOption::MatchCase) << home << 1
        << TextRange{{0, 7}, {0, 13}};
    QTest::newRow("whole word skips a word's part")
        << u"котёнок кот"_qs << u"кот"_qs << (FindFromStart | SearchOption::WholeWord) << home << 1
        << TextRange{{0, 8}, {0, 11}};
    // The lazy pattern would be content with "ab" inside "abc", which is not a whole word. The
    // word limit takes part in the matching, so the match grows to "abc". Rejecting "ab"
    // afterwards would wrongly lead to the last word, at column 4.
    QTest::newRow("whole word finds the word a longer match hides")
        << u"abc ab"_qs << u"ab\\w*?"_qs << (FindFromStart | SearchOption::WholeWord) << home << 1
        << TextRange{{0, 0}, {0, 3}};
    QTest::newRow("from caret") << u"ab ab ab"_qs << u"ab"_qs << SearchOptions() << TextPoint{0, 1} << 1
                                << TextRange{{0, 3}, {0, 5}};
    QTest::newRow("entire scope ignores caret")
        << u"ab ab ab"_qs << u"ab"_qs << FindFromStart << TextPoint{0, 4} << 1 << TextRange{{0, 0}, {0, 2}};
    QTest::newRow("backwards from caret")
        << u"ab\r\nab ab\r\nab"_qs << u"ab"_qs << SearchOptions(SearchOption::Backwards) << TextPoint{1, 4} << 1
        << TextRange{{1, 0}, {1, 2}};
    QTest::newRow("backwards entire scope starts at the end")
        << u"ab\r\nab ab"_qs << u"ab"_qs << (FindFromStart | SearchOption::Backwards) << home << 1
        << TextRange{{1, 3}, {1, 5}};
    QTest::newRow("plain text ignores case")
        << u"x LaZy dog"_qs << u"lazy DOG"_qs << FindFromStart << home << 1 << TextRange{{0, 2}, {0, 10}};
    // "ana" occurs at columns 1 and 3, and the two overlap. Going through the line from its start
    // in steps of whole matches would take the first and miss the second.
    QTest::newRow("overlapping occurrence after the caret")
        << u"banana"_qs << u"ana"_qs << SearchOptions() << TextPoint{0, 2} << 1 << TextRange{{0, 3}, {0, 6}};
    QTest::newRow("backwards: overlapping last occurrence")
        << u"banana"_qs << u"ana"_qs << SearchOptions(SearchOption::Backwards) << TextPoint{0, 6} << 1
        << TextRange{{0, 3}, {0, 6}};
    // The occurrence at 3 ends at 6, behind the caret at 5, so the one from 1 to 4 is the answer.
    QTest::newRow("backwards: the last one that ends before the caret")
        << u"banana"_qs << u"ana"_qs << SearchOptions(SearchOption::Backwards) << TextPoint{0, 5} << 1
        << TextRange{{0, 1}, {0, 4}};
    // The pattern's white space could cover CR LF, but the text is searched line by line and the
    // break is in none of the lines.
    QTest::newRow("no match across a line break")
        << u"a\r\nb"_qs << u"a\\s*b"_qs << FindFromStart << home << 0 << TextRange{};
    QTest::newRow("empty search text is found nowhere")
        << u"abc"_qs << QString() << FindFromStart << home << 0 << TextRange{};
}

void EditorSearchTest::find() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QFETCH(TextPoint, caret);
    QFETCH(int, count);
    QFETCH(TextRange, selected);

    LineListTarget target(text);
    target.setCaret(caret);
    QCOMPARE(searchReplace(target, pattern, {}, options), count);
    // A failed search leaves the target as it was: nothing becomes selected and the caret does not
    // move.
    if (count == 0) {
        QVERIFY(!target.selection());
        QCOMPARE(target.caret(), caret);
        return;
    }
    QCOMPARE(target.selection(), selected);
    const bool backwards = options.testFlag(SearchOption::Backwards);
    // The caret goes to the end of the match that lies in the direction of the search, so a
    // repeated search carries on from there.
    QCOMPARE(target.caret(), backwards ? selected.start : selected.end);
    QCOMPARE(target.text(), text);
}

void EditorSearchTest::findInSelection() {
    LineListTarget target(u"x1 x2\r\nx3 x4"_qs);
    // The selection holds "x2" and "x3", with the caret at its end. A search starting at the caret
    // would find nothing, so the scope option must lead back to the start of the selection.
    target.select({{0, 3}, {1, 2}}, {1, 2});
    const SearchOptions options = FindFromStart | SearchOption::SelectedOnly;
    QCOMPARE(searchReplace(target, u"x\\d"_qs, {}, options), 1);
    QCOMPARE(target.selection(), (TextRange{{0, 3}, {0, 5}}));
    // Whatever lies outside the selection is out of reach.
    target.select({{0, 4}, {1, 1}}, {1, 1});
    // The selection now cuts both candidates in two: it holds the "2" of the first and the "x" of
    // the second, so neither lies wholly inside.
    QCOMPARE(searchReplace(target, u"x\\d"_qs, {}, options), 0);
}

void EditorSearchTest::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");

    QTest::newRow("groups") << u"ann@home bob@work"_qs << u"(\\w+)@(\\w+)"_qs << u"$2:$1"_qs << ReplaceAllNoPrompt << 2
                            << u"home:ann work:bob"_qs;
    // After the first replacement the second "a" has moved from column 2 to 4, so later positions
    // must allow for the growth.
    QTest::newRow("longer replacements shift the rest of the line")
        << u"a a a\r\na"_qs << u"a"_qs << u"bbb"_qs << ReplaceAllNoPrompt << 4 << u"bbb bbb bbb\r\nbbb"_qs;
    QTest::newRow("shorter replacements")
        << u"xyz xyz"_qs << u"xyz"_qs << u"-"_qs << ReplaceAllNoPrompt << 2 << u"- -"_qs;
    QTest::newRow("backwards") << u"a1 a2\r\na3"_qs << u"a(\\d)"_qs << u"<$1>"_qs
                               << (ReplaceAllNoPrompt | SearchOption::Backwards) << 3 << u"<1> <2>\r\n<3>"_qs;
    // The middle line has nothing to replace, and the search must pass over it to reach the first
    // one.
    QTest::newRow("backwards over a line without a match")
        << u"a1\r\nx\r\na2 a3"_qs << u"a"_qs << u"bb"_qs << (ReplaceAllNoPrompt | SearchOption::Backwards) << 3
        << u"bb1\r\nx\r\nbb2 bb3"_qs;
    // Each of the two letters is replaced once. If the search went on inside the inserted text, it
    // would find a new "a" each time and not come to an end.
    QTest::newRow("inserted text is not searched again")
        << u"aa"_qs << u"a"_qs << u"aa"_qs << ReplaceAllNoPrompt << 2 << u"aaaa"_qs;
    QTest::newRow("whole word Cyrillic") << u"Кот котёнок кот"_qs << u"кот"_qs << u"пёс"_qs
                                         << (ReplaceAllNoPrompt | SearchOption::WholeWord) << 2
                                         << u"пёс котёнок пёс"_qs;
}

void EditorSearchTest::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(SearchOptions, options);
    QFETCH(int, count);
    QFETCH(QString, result);

    LineListTarget target(text);
    QCOMPARE(searchReplace(target, pattern, replacement, options), count);
    QCOMPARE(target.text(), result);
}

// The count includes every occurrence the search stopped at, also those answered with no or
// cancel. In the first row one is skipped and three replaced, which makes 4; in the second one is
// replaced and one cancelled, which makes 2.
void EditorSearchTest::promptAnswers_data() {
    QTest::addColumn<QList<ReplaceAction>>("answers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("count");

    using A = ReplaceAction;
    QTest::newRow("no, yes, yes to all") << QList<A>{A::Skip, A::Replace, A::ReplaceAll} << u"a B B\r\nB"_qs << 3 << 4;
    QTest::newRow("cancel keeps what was replaced") << QList<A>{A::Replace, A::Cancel} << u"B a a\r\na"_qs << 2 << 2;
    QTest::newRow("yes to all at once") << QList<A>{A::ReplaceAll} << u"B B B\r\nB"_qs << 1 << 4;
}

void EditorSearchTest::promptAnswers() {
    QFETCH(QList<ReplaceAction>, answers);
    QFETCH(QString, result);
    QFETCH(int, asked);
    QFETCH(int, count);

    LineListTarget target(u"a a a\r\na"_qs);
    ScriptedPrompt script{answers, {}};
    const SearchOptions options = ReplaceAllNoPrompt | SearchOption::Prompt;
    QCOMPARE(searchReplace(target, u"a"_qs, u"B"_qs, options, script.prompt()), count);
    QCOMPARE(target.text(), result);
    QCOMPARE(script.askedAt.size(), asked);
    // Each question is about the occurrence at its place in the text as it then is.
    QCOMPARE(script.askedAt.first(), (TextPoint{0, 0}));
    // "B" is as long as "a", so the second occurrence is at column 2 whether the first was
    // replaced or skipped. The row with a single question has no second place to check.
    if (asked > 1) QCOMPARE(script.askedAt.at(1), (TextPoint{0, 2}));
}

void EditorSearchTest::replaceWithoutReplaceAllHandlesOneOccurrence() {
    const SearchOptions options =
        SearchOptions(SearchOption::EntireScope) | SearchOption::Replace | SearchOption::Prompt;
    LineListTarget target(u"a a a"_qs);
    ScriptedPrompt yes{{ReplaceAction::Replace}, {}};
    QCOMPARE(searchReplace(target, u"a"_qs, u"bb"_qs, options, yes.prompt()), 1);
    QCOMPARE(target.text(), u"bb a a"_qs);
    // The caret stands behind the inserted text, two columns long, not behind the old match.
    QCOMPARE(target.caret(), (TextPoint{0, 2}));

    // "No" leaves it and stops; "Yes to all" goes on through the text.
    ScriptedPrompt no{{ReplaceAction::Skip}, {}};
    // The occurrence was found and asked about, so it counts as 1 although the text stays the
    // same.
    QCOMPARE(searchReplace(target, u"a"_qs, u"bb"_qs, options, no.prompt()), 1);
    QCOMPARE(target.text(), u"bb a a"_qs);
    ScriptedPrompt all{{ReplaceAction::ReplaceAll}, {}};
    // The answer widens a single replacement to all that follow. The two letters left are both
    // replaced, hence 2.
    QCOMPARE(searchReplace(target, u"a"_qs, u"c"_qs, options, all.prompt()), 2);
    QCOMPARE(target.text(), u"bb c c"_qs);
}

void EditorSearchTest::replaceAllInSelectionFollowsGrowingText() {
    LineListTarget target(u"a a\r\na a a"_qs);
    // The selection ends after the second a of the last line.
    target.select({{0, 2}, {1, 3}}, {1, 3});
    const SearchOptions options = ReplaceAllNoPrompt | SearchOption::SelectedOnly;
    QCOMPARE(searchReplace(target, u"a"_qs, u"xyz"_qs, options), 3);
    QCOMPARE(target.text(), u"a xyz\r\nxyz xyz a"_qs);
}

void EditorSearchTest::invalidPatternThrows() {
    LineListTarget target(u"abc"_qs);
    try {
        searchReplace(target, u"ab(c"_qs, {}, FindFromStart);
        QFAIL("no exception");
    } catch (const InvalidPatternError &error) {
        // The message is compared with one built from the error's own position, so the test ties
        // the two together without fixing the number.
        QCOMPARE(QString::fromStdString(error.what()),
                 QStringLiteral("Invalid regular expression! Position: %1").arg(error.position()));
    }
    // The pattern fails before anything is replaced, so the text must be whole.
    QCOMPARE(target.text(), u"abc"_qs);
}

void EditorSearchTest::expandReplacement_data() {
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    // Matched against "key=value" by (?<k>\w+)=(\w+).
    QTest::newRow("numbered") << u"$2=$1"_qs << u"value=key"_qs;
    QTest::newRow("whole match") << u"[$0]"_qs << u"[key=value]"_qs;
    QTest::newRow("braces and names") << u"${2}1 ${k}"_qs << u"value1 key"_qs;
    // There is no group 12, so the reference is read as group 1, "key", followed by the plain
    // digit 2.
    QTest::newRow("two digits fall back to one") << u"$12"_qs << u"key2"_qs;
    // A doubled sign gives one "$" and is then done with, so the 1 behind it is not read as a
    // group. A single sign at the end stands for itself.
    QTest::newRow("dollar sign") << u"$$1 costs $"_qs << u"$1 costs $"_qs;
    QTest::newRow("missing group is empty") << u"<$7>"_qs << u"<>"_qs;
}

void EditorSearchTest::expandReplacement() {
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    // The pattern is fixed for all rows: group 1, also named k, is "key" and group 2 is "value".
    const auto match = QRegularExpression(u"(?<k>\\w+)=(\\w+)"_qs).match(u"key=value"_qs);
    QVERIFY(match.hasMatch());
    QCOMPARE(Search::expandReplacement(replacement, match), expected);
}

// Only a core application is started, so the tests run without a display.
QTEST_GUILESS_MAIN(EditorSearchTest)
#include "tst_editorsearch.moc"
