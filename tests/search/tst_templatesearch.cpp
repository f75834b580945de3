// Tests of the template (PCRE2) search over a whole document.
#include "search/core/SearchErrors.h"
#include "search/core/TemplateSearch.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Search;

namespace {

// A document held as one CR LF string with a caret and a selection.
class TextDocument : public TemplateDocument {
public:
    explicit TextDocument(QString text, qsizetype caret = 0) : m_text(std::move(text)), m_caret(caret) {}

    const QString &text() const { return m_text; }
    const TemplateText &templateText() override {
        m_lf = TemplateText(QString(m_text).replace(u"\r\n"_qs, u"\n"_qs));
        return m_lf;
    }
    qsizetype caretOffset() const override { return m_caret; }
    bool hasSelection() const override { return m_selection && m_selection->end > m_selection->start; }
    void select(qsizetype start, qsizetype end) override {
        m_selection = {start, end};
        m_caret = end;
    }
    void replace(qsizetype start, qsizetype end, const QString &text) override {
        QString inserted = text;
        inserted.replace(u"\r\n"_qs, u"\n"_qs).replace(u"\n"_qs, u"\r\n"_qs);
        m_text.replace(start, end - start, inserted);
        m_caret = start + inserted.size();
        m_selection.reset();
        ++replaceCalls;
    }

    std::optional<TemplateMatch> selection() const { return m_selection; }
    int replaceCalls = 0;

private:
    QString m_text;
    TemplateText m_lf;
    qsizetype m_caret;
    std::optional<TemplateMatch> m_selection;
};

TemplateRequest find(const QString &pattern, bool fromCaret = false) { return {pattern, {}, fromCaret, false, false}; }

TemplateRequest replaceAllRequest(const QString &pattern, const QString &replacement) {
    return {pattern, replacement, false, true, true};
}

const TemplateConfirm noQuestion;

} // namespace

class TemplateSearchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepareTemplateTables(); }
    void findSelects_data();
    void findSelects();
    void findNextContinuesAfterTheMatch();
    void findNextMovesPastEmptyMatches_data();
    void findNextMovesPastEmptyMatches();
    void matchLimitAtOnePlaceIsPassed();
    void notFoundLeavesSelectionAndCaret();
    void blankPatternDoesNothing_data();
    void blankPatternDoesNothing();
    void invalidPattern_data();
    void invalidPattern();
    void replaceAll_data();
    void replaceAll();
    void replaceOneAsksFirst();
    void pathologicalPatternEnds();
    void replaceAllStoppedByTheLimitSaysSo();
    void replaceAllIsLinear();
    void offsetsMapAcrossBlocks();
};

void TemplateSearchTest::findSelects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("end");

    QTest::newRow("across a line break") << u"xa\r\nbx"_qs << u"a\\r\\nb"_qs << qsizetype(1) << qsizetype(5);
    QTest::newRow("breaks count two before Cyrillic")
        << u"строка\r\nвторая"_qs << u"вто"_qs << qsizetype(8) << qsizetype(11);
    QTest::newRow("inline caseless Cyrillic") << u"мир ПРИВЕТ"_qs << u"(?i)привет"_qs << qsizetype(4) << qsizetype(10);
    QTest::newRow("word characters include Cyrillic") << u"-- ёжик --"_qs << u"\\w+"_qs << qsizetype(3) << qsizetype(7);
    QTest::newRow("sixth and later groups")
        << u"abcdefgh"_qs << u"(a)(b)(c)(d)(e)(f)(g)"_qs << qsizetype(0) << qsizetype(7);
    QTest::newRow("\\n matches a line break") << u"xa\r\nbx"_qs << u"a\\nb"_qs << qsizetype(1) << qsizetype(5);
    QTest::newRow("CR LF typed into the pattern") << u"xa\r\nbx"_qs << u"a\r\nb"_qs << qsizetype(1) << qsizetype(5);
    QTest::newRow("\\r\\n in a class") << u"xa\r\n\r\nbx"_qs << u"a[\\r\\n]+b"_qs << qsizetype(1) << qsizetype(7);
    QTest::newRow("\\r\\n quoted stays literal")
        << u"a\r\nb \\r\\n"_qs << u"\\Q\\r\\n\\E"_qs << qsizetype(5) << qsizetype(9);
    QTest::newRow("dollar before CR LF") << u"one\r\ntwo"_qs << u"(?m)\\w+$"_qs << qsizetype(0) << qsizetype(3);
    QTest::newRow("outside the BMP") << u"😀x"_qs << u".x"_qs << qsizetype(0) << qsizetype(3);
}

void TemplateSearchTest::findSelects() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, end);

    TextDocument document(text, text.size());
    const TemplateOutcome outcome = templateSearch(document, find(pattern), noQuestion);
    QCOMPARE(outcome.found, 1);
    QVERIFY(outcome.message.isEmpty());
    QCOMPARE(document.selection(), (TemplateMatch{start, end}));
    QCOMPARE(document.caretOffset(), end);
}

void TemplateSearchTest::findNextContinuesAfterTheMatch() {
    TextDocument document(u"ab ab"_qs, 3);
    templateSearch(document, find(u"ab"_qs), noQuestion);
    QCOMPARE(document.selection(), (TemplateMatch{0, 2}));
    templateSearch(document, find(u"ab"_qs, true), noQuestion);
    QCOMPARE(document.selection(), (TemplateMatch{3, 5}));
    const TemplateOutcome last = templateSearch(document, find(u"ab"_qs, true), noQuestion);
    QCOMPARE(last.found, 0);
    QCOMPARE(last.message, u"Search with template \"ab\" has not result!"_qs);
}

void TemplateSearchTest::findNextMovesPastEmptyMatches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<qsizetype>>("starts");

    // From perl: while (/.../g) { print $-[0] } over the same texts.
    QTest::newRow("word boundaries") << u"ab cd"_qs << u"\\b"_qs << QList<qsizetype>{0, 2, 3, 5};
    QTest::newRow("line starts") << u"ab\r\ncd"_qs << u"(?m)^"_qs << QList<qsizetype>{0, 4};
    QTest::newRow("empty, then non-empty at one place") << u"ab"_qs << u"|b"_qs << QList<qsizetype>{0, 1, 1, 2};
}

void TemplateSearchTest::findNextMovesPastEmptyMatches() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QList<qsizetype>, starts);

    TextDocument document(text);
    QList<qsizetype> found;
    // The first press from the dialog starts at the top, then Find Next.
    for (bool fromCaret = false; found.size() <= starts.size(); fromCaret = true) {
        if (templateSearch(document, find(pattern, fromCaret), noQuestion).found == 0) break;
        found.append(document.selection()->start);
    }
    QCOMPARE(found, starts);
}

void TemplateSearchTest::matchLimitAtOnePlaceIsPassed() {
    // The first start positions run into the match limit; the library's
    // call ends there, yet the later line holds a match.
    const QString text = QString(26, u'a') + u"b\r\nxyz"_qs;
    TextDocument document(text);
    const TemplateOutcome outcome = templateSearch(document, find(u"(a+)+$|xyz"_qs), noQuestion);
    QVERIFY(outcome.message.isEmpty());
    QCOMPARE(document.selection(), (TemplateMatch{29, 32}));
}

void TemplateSearchTest::notFoundLeavesSelectionAndCaret() {
    // Text after a NUL is not searched.
    TextDocument document(u"abc\0needle"_qs, 1);
    const TemplateOutcome outcome = templateSearch(document, find(u"needle"_qs), noQuestion);
    QCOMPARE(outcome.found, 0);
    QCOMPARE(outcome.message, u"Search with template \"needle\" has not result!"_qs);
    QVERIFY(!document.selection());
    QCOMPARE(document.caretOffset(), qsizetype(1));
}

void TemplateSearchTest::blankPatternDoesNothing_data() {
    QTest::addColumn<QString>("pattern");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"   "_qs;
    QTest::newRow("blanks and controls") << u" \t\r\n "_qs;
}

void TemplateSearchTest::blankPatternDoesNothing() {
    QFETCH(QString, pattern);
    TextDocument document(u"a b"_qs);
    const TemplateOutcome outcome = templateSearch(document, replaceAllRequest(pattern, u"x"_qs), noQuestion);
    QCOMPARE(outcome.found, 0);
    QVERIFY(outcome.message.isEmpty());
    QCOMPARE(document.text(), u"a b"_qs);
}

void TemplateSearchTest::invalidPattern_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("position");
    QTest::newRow("unclosed group") << u"ab(c"_qs << 4;
    QTest::newRow("nothing to repeat") << u"a|*b"_qs << 2;
    QTest::newRow("Cyrillic before the fault") << u"ёж)"_qs << 2;
}

void TemplateSearchTest::invalidPattern() {
    QFETCH(QString, pattern);
    QFETCH(int, position);
    TextDocument document(u"abc"_qs);
    try {
        templateSearch(document, replaceAllRequest(pattern, u"x"_qs), noQuestion);
        QFAIL("no exception");
    } catch (const InvalidPatternError &error) {
        QCOMPARE(QString::fromStdString(error.what()),
                 QStringLiteral("Invalid regular expression! Position: %1").arg(position));
    }
    QCOMPARE(document.text(), u"abc"_qs);
}

void TemplateSearchTest::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<bool>("fromCaret");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");

    QTest::newRow("a to bb") << u"a a a"_qs << qsizetype(0) << false << u"a"_qs << u"bb"_qs << 3 << u"bb bb bb"_qs;
    QTest::newRow("from the caret") << u"a a a"_qs << qsizetype(1) << true << u"a"_qs << u"b"_qs << 2 << u"a b b"_qs;
    QTest::newRow("replacement is literal")
        << u"k=v"_qs << qsizetype(0) << false << u"(\\w)=(\\w)"_qs << u"$2\\1"_qs << 1 << u"$2\\1"_qs;
    QTest::newRow("empty matches advance")
        << u"abc"_qs << qsizetype(0) << false << u"x*"_qs << u"-"_qs << 4 << u"-a-b-c-"_qs;
    QTest::newRow("empty matches step over CR LF")
        << u"a\r\nb"_qs << qsizetype(0) << false << u"(?m)$"_qs << u";"_qs << 2 << u"a;\r\nb;"_qs;
    QTest::newRow("joins lines") << u"one\r\ntwo\r\nthree"_qs << qsizetype(0) << false << u"\\r\\n"_qs << u" "_qs << 2
                                 << u"one two three"_qs;
    // Perl: s/|a/-/g and s/a??/-/g on "baaa" give "-b-------", s/\b/|/g on "ab cd" "|ab| |cd|".
    QTest::newRow("empty alternative first")
        << u"baaa"_qs << qsizetype(0) << false << u"|a"_qs << u"-"_qs << 8 << u"-b-------"_qs;
    QTest::newRow("lazy optional") << u"baaa"_qs << qsizetype(0) << false << u"a??"_qs << u"-"_qs << 8
                                   << u"-b-------"_qs;
    QTest::newRow("word boundaries") << u"ab cd"_qs << qsizetype(0) << false << u"\\b"_qs << u"|"_qs << 4
                                     << u"|ab| |cd|"_qs;
    QTest::newRow("\\n joins lines") << u"two\r\nzero\r\nx"_qs << qsizetype(0) << false << u"o\\n"_qs << u"o "_qs << 2
                                     << u"two zero x"_qs;
    QTest::newRow("nothing found") << u"abc"_qs << qsizetype(0) << false << u"z"_qs << u"y"_qs << 0 << u"abc"_qs;
}

void TemplateSearchTest::replaceAll() {
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(bool, fromCaret);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, count);
    QFETCH(QString, result);

    TextDocument document(text, caret);
    TemplateRequest request = replaceAllRequest(pattern, replacement);
    request.fromCaret = fromCaret;
    const TemplateOutcome outcome = templateSearch(document, request, noQuestion);
    QCOMPARE(outcome.replaced, count);
    QCOMPARE(document.text(), result);
    // A replace-all ends with the not-found message, as one editing step.
    QCOMPARE(outcome.message, templateNotFoundMessage(pattern));
    QCOMPARE(document.replaceCalls, count > 0 ? 1 : 0);
}

void TemplateSearchTest::replaceOneAsksFirst() {
    QStringList questions;
    bool answer = false;
    const TemplateConfirm confirm = [&](const QString &question) {
        questions.append(question);
        return answer;
    };
    TextDocument document(u"x a a"_qs);
    const TemplateRequest request{u"a"_qs, u"\"b\""_qs, false, true, false};

    TemplateOutcome outcome = templateSearch(document, request, confirm);
    QCOMPARE(questions, QStringList{u"Replace \"a\" with \"\"b\"\"?"_qs});
    QCOMPARE(outcome.replaced, 0);
    QCOMPARE(document.text(), u"x a a"_qs);
    QCOMPARE(document.selection(), (TemplateMatch{2, 3}));

    answer = true;
    outcome = templateSearch(document, request, confirm);
    QCOMPARE(outcome.replaced, 1);
    QCOMPARE(document.text(), u"x \"b\" a"_qs);
    QCOMPARE(document.caretOffset(), qsizetype(5));
}

void TemplateSearchTest::pathologicalPatternEnds() {
    // Each start position among the first a's runs into the match limit.
    TextDocument document(u"x\r\n"_qs.repeated(10) + QString(40, u'a') + u'b');
    QElapsedTimer timer;
    timer.start();
    const TemplateOutcome outcome = templateSearch(document, find(u"(a+)+$"_qs), noQuestion);
    QCOMPARE(outcome.found, 0);
    QCOMPARE(outcome.message, u"The template is too complex; the search stopped at line 11"_qs);
    QVERIFY2(timer.elapsed() < 30'000, "the match limit did not stop the match");
}

void TemplateSearchTest::replaceAllStoppedByTheLimitSaysSo() {
    // The digit before is replaced; the run of a's on line 2 stops the search.
    TextDocument document(u"a1\r\n"_qs + QString(40, u'a') + u"b\r\n2"_qs);
    const TemplateOutcome outcome = templateSearch(document, replaceAllRequest(u"(a+)+$|\\d"_qs, u"#"_qs), noQuestion);
    QCOMPARE(outcome.replaced, 1);
    QCOMPARE(outcome.message, u"The template is too complex; the search stopped at line 2"_qs);
    QVERIFY(document.text().startsWith(u"a#\r\naaa"_qs));
    QVERIFY(document.text().endsWith(u"b\r\n2"_qs));
}

void TemplateSearchTest::replaceAllIsLinear() {
    // Copying the text for each match would take minutes here.
    const QString line = u"word1 word2 word3 word4\r\n"_qs;
    TextDocument document(line.repeated(50'000));
    QElapsedTimer timer;
    timer.start();
    const TemplateOutcome outcome = templateSearch(document, replaceAllRequest(u"\\d"_qs, u"#"_qs), noQuestion);
    QCOMPARE(outcome.replaced, 200'000);
    QVERIFY2(timer.elapsed() < 10'000, "replace-all took too long");
    QVERIFY(document.text().startsWith(u"word# word# word# word#\r\nword#"_qs));
}

// Against a plain count over the text: lines of every length, across many
// blocks of the break index, and a NUL that ends the subject.
void TemplateSearchTest::offsetsMapAcrossBlocks() {
    QString lf;
    for (int line = 0; lf.size() < 20'000; ++line) lf += QString(line * 37 % 301, u'x') + u'\n';
    lf += u"tail"_qs;
    const QString withNul = lf + QChar(u'\0') + u"after\nthe NUL"_qs;
    const TemplateText text(withNul);
    QCOMPARE(text.subject(), QStringView(lf));
    const QString crlf = QString(lf).replace(u"\n"_qs, u"\r\n"_qs);
    qsizetype breaks = 0;
    for (qsizetype s = 0; s <= lf.size(); ++s) {
        QCOMPARE(text.documentOffset(s), s + breaks);
        QCOMPARE(text.lineOf(s), breaks + 1);
        // Each document offset of this character, and of the CR LF it may
        // be, stands for it.
        QCOMPARE(text.subjectOffset(s + breaks), s);
        if (s < lf.size() && lf.at(s) == u'\n') {
            QCOMPARE(crlf.mid(s + breaks, 2), u"\r\n"_qs);
            QCOMPARE(text.subjectOffset(s + breaks + 1), s);
            ++breaks;
        }
    }
    QCOMPARE(text.subjectOffset(crlf.size() + 5), lf.size() + 5);
    QCOMPARE(TemplateText().subjectOffset(3), 3);
    QCOMPARE(TemplateText().documentOffset(0), 0);
}

QTEST_GUILESS_MAIN(TemplateSearchTest)
#include "tst_templatesearch.moc"
