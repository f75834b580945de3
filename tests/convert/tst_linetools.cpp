// Line and space tools: sorting, removals, "Change String" and "Optimize",
// including the shipped default list.
#include "convert/core/Cp1251.h"
#include "convert/core/LineTools.h"

#include <QFile>
#include <QTest>

#include <functional>

using LineFunction = std::function<QString(QStringView)>;
// Needed for the "convert" column below, whose rows hold functions as values.
Q_DECLARE_METATYPE(LineFunction)

class TestLineTools : public QObject {
    Q_OBJECT

private slots:
    // The tests without a _data partner run once and hold their inputs in their own bodies.
    void textTools_data();
    void textTools();
    void sortingUsesLocaleCollation();
    void sortingKeepsEqualLinesTogether();
    void parseLineWrap_data();
    void parseLineWrap();
    void changeString_data();
    void changeString();
    void optimize_data();
    void optimize();
    void optimizeListFile();
    void shippedOptimizeList();
};

// All the tools here take a text and return a new one, so they share one table, with the function
// as a column.
void TestLineTools::textTools_data() {
    QTest::addColumn<LineFunction>("convert");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const LineFunction spaces = LineTools::deleteSpaces;
    const LineFunction runs = LineTools::deleteNonSingleSpaces;
    const LineFunction enters = LineTools::deleteEnters;
    const LineFunction tire = LineTools::replaceTire;
    const LineFunction asc = LineTools::sortAscending;
    const LineFunction desc = LineTools::sortDescending;

    QTest::newRow("spaces: only code 32") << spaces << u" a b\tc\u00A0d "_qs << u"ab\tc\u00A0d"_qs;
    QTest::newRow("runs: collapse") << runs << u"a   b  c d"_qs << u"a b c d"_qs;
    // The tab splits the spaces into two runs of one, so there is nothing to collapse.
    QTest::newRow("runs: tab between spaces stays") << runs << u"a \t b"_qs << u"a \t b"_qs;
    // Runs at the ends shrink to one space like the others; they are not trimmed away.
    QTest::newRow("runs: leading and trailing") << runs << u"   x   "_qs << u" x "_qs;
    QTest::newRow("enters: every break") << enters << u"a\r\nb\rc\nd\n\r"_qs << u"abcd"_qs;
    // Going left to right, each pair of hyphens becomes one and a leftover hyphen stays: three
    // give 1 + 1 = 2, four give 2, five give 2 + 1 = 3.
    QTest::newRow("tire: three") << tire << u"a---b"_qs << u"a--b"_qs;
    QTest::newRow("tire: four") << tire << u"----"_qs << u"--"_qs;
    QTest::newRow("tire: five") << tire << u"-----"_qs << u"---"_qs;
    QTest::newRow("tire: single stays") << tire << u"a-b-"_qs << u"a-b-"_qs;
    QTest::newRow("sort: break after every line") << asc << u"b\r\nA\r\nc"_qs << u"A\r\nb\r\nc\r\n"_qs;
    // LF, CR and CRLF each end a line on input, and the output uses CRLF throughout. The final
    // break ends "a" and doesn't start an empty fourth line.
    QTest::newRow("sort: mixed breaks") << asc << u"c\nb\ra\r\n"_qs << u"a\r\nb\r\nc\r\n"_qs;
    QTest::newRow("sort: empty line") << asc << u"b\r\n\r\na"_qs << u"\r\na\r\nb\r\n"_qs;
    // Empty input has no lines at all; counting it as one empty line would return a lone CRLF.
    QTest::newRow("sort: empty") << asc << QString() << QString();
    QTest::newRow("sort: non-1251 text kept") << asc << u"x€\r\nb😀"_qs << u"b😀\r\nx€\r\n"_qs;
    QTest::newRow("sort descending") << desc << u"b\r\na\r\nc"_qs << u"c\r\nb\r\na\r\n"_qs;
}

void TestLineTools::textTools() {
    QFETCH(LineFunction, convert);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(convert(input), expected);
}

void TestLineTools::sortingUsesLocaleCollation() {
    // Byte order would put every capital before every small letter.
    const QString lines = u"яблоко\r\nБанан\r\nарбуз\r\nЖук\r\nель"_qs;
    // Letters are compared by alphabet before case, so the small "арбуз" comes ahead of the
    // capital "Банан".
    QCOMPARE(LineTools::sortAscending(lines), u"арбуз\r\nБанан\r\nель\r\nЖук\r\nяблоко\r\n"_qs);
    QCOMPARE(LineTools::sortDescending(lines), u"яблоко\r\nЖук\r\nель\r\nБанан\r\nарбуз\r\n"_qs);
}

void TestLineTools::sortingKeepsEqualLinesTogether() {
    // The sorted text ends with a break, so the count of four below also shows that splitLines
    // adds no empty line after it.
    const QStringList sorted = LineTools::splitLines(LineTools::sortAscending(u"b\r\nA\r\na\r\nB"_qs));
    QCOMPARE(sorted.size(), 4);
    // The order of "A" and "a" between themselves is left open: lowering the case accepts either,
    // as long as the two are neighbours.
    QCOMPARE(sorted.mid(0, 2).join(u'|').toLower(), u"a|a"_qs);
    QCOMPARE(sorted.mid(2, 2).join(u'|').toLower(), u"b|b"_qs);
}

void TestLineTools::parseLineWrap_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("tag pair") << u"li~/li"_qs << true << u"li"_qs << u"/li"_qs;
    // Since the first tilde splits, a suffix may contain tildes but a prefix can't.
    QTest::newRow("first tilde splits") << u"a~b~c"_qs << true << u"a"_qs << u"b~c"_qs;
    // Two empty halves are still a valid answer, unlike a text without a tilde, which gives no
    // wrap at all.
    QTest::newRow("tilde only") << u"~"_qs << true << QString() << QString();
    QTest::newRow("no tilde") << u"abc"_qs << false << QString() << QString();
    QTest::newRow("empty") << QString() << false << QString() << QString();
}

void TestLineTools::parseLineWrap() {
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    const auto wrap = LineTools::parseLineWrap(answer);
    QCOMPARE(wrap.has_value(), accepted);
    // For rejected answers the prefix and suffix columns are only fillers and are not read.
    if (wrap) {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QCOMPARE(wrap->prefix, prefix);
        QCOMPARE(wrap->suffix, suffix);
    }
}

void TestLineTools::changeString_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    // The halves are inserted literally, with no angle brackets added: "li" + "a" + "/li" gives
    // "lia/li".
    QTest::newRow("two lines") << u"a\r\nb"_qs << u"li~/li"_qs << u"lia/li\r\nlib/li\r\n"_qs;
    // The empty middle line is wrapped like the others, but the LF after "b" only ends that line
    // and makes no extra "<>".
    QTest::newRow("empty lines wrapped too") << u"a\r\n\r\nb\n"_qs << u"<~>"_qs << u"<a>\r\n<>\r\n<b>\r\n"_qs;
    QTest::newRow("suffix only") << u"x"_qs << u"~;"_qs << u"x;\r\n"_qs;
    QTest::newRow("empty selection") << QString() << u"a~b"_qs << QString();
}

void TestLineTools::changeString() {
    QFETCH(QString, input);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    // Every answer in the table needs a tilde, because the parse result is dereferenced without a
    // check.
    QCOMPARE(LineTools::changeString(input, *LineTools::parseLineWrap(answer)), expected);
}

void TestLineTools::optimize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every occurrence") << u"<img border=0><table border=0>"_qs << QStringList{u" border=0"_qs}
                                      << u"<img><table>"_qs;
    QTest::newRow("case-sensitive") << u"Border=0 border=0"_qs << QStringList{u"border=0"_qs} << u"Border=0 "_qs;
    QTest::newRow("no overlap, no rescan") << u"aaaaa"_qs << QStringList{u"aa"_qs} << u"a"_qs;
    // Entries are applied in list order, each to the result of the one before. Deleting <b> first
    // creates the "<i></i>" that the second entry removes; in the reverse order "<i></i>" would
    // remain.
    QTest::newRow("later entries see earlier deletions")
        << u"<i><b></i>"_qs << QStringList{u"<b>"_qs, u"<i></i>"_qs} << QString();
    // An empty string matches at every position, so such an entry must have no effect.
    QTest::newRow("empty entry deletes nothing") << u"abc"_qs << QStringList{QString()} << u"abc"_qs;
    // Deleting <br> first joins "table" and "Table". Then each "tableTable" becomes "table" in a
    // single pass, so "tableTableTable" ends as "tableTable" and isn't shortened again.
    QTest::newRow("tableTable after the deletions")
        << u"table<br>Table tableTableTable"_qs << QStringList{u"<br>"_qs} << u"table tableTable"_qs;
    QTest::newRow("non-1251 text stays") << u"😀<o:p></o:p>€"_qs << QStringList{u"<o:p></o:p>"_qs} << u"😀€"_qs;
}

void TestLineTools::optimize() {
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);
    QCOMPARE(LineTools::optimize(text, entries), expected);
}

void TestLineTools::optimizeListFile() {
    // Spaces around an entry are kept because entries are matched literally; an attribute such as
    // " border=0" has to take its leading space with it.
    QCOMPARE(LineTools::parseOptimizeList(u" a \r\nb\nc\rd\r\n"_qs),
             (QStringList{u" a "_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
    QStringList many;
    // The entries are the numbers 0 to 299, more than the limit. The first 256 are kept, so the
    // last one is "255"; a new limit needs a new number here and must stay below 300 for the test
    // to mean anything.
    for (int i = 0; i < 300; ++i) many << QString::number(i);
    const QStringList entries = LineTools::parseOptimizeList(many.join(u"\r\n"));
    QCOMPARE(entries.size(), LineTools::kMaxOptimizeEntries);
    QCOMPARE(entries.last(), u"255"_qs);
}

void TestLineTools::shippedOptimizeList() {
    // If the environment variable isn't set, the path starts at /data, the file most likely fails
    // to open, and the message below shows the path that was tried.
    QFile file(qEnvironmentVariable("VELMORA_SOURCE_DIR") + u"/data/combos/optim.lst"_qs);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    // The file is opened without text mode, so line ends arrive untranslated and the CRLF test
    // sees the real bytes.
    QVERIFY(!bytes.contains('\n') || bytes.contains("\r\n"));
    const QStringList entries = LineTools::parseOptimizeList(Cp1251::decode(bytes));
    QVERIFY(!entries.isEmpty());
    QVERIFY(entries.size() <= LineTools::kMaxOptimizeEntries);
    QVERIFY(!entries.contains(QString()));

    const QString page =
        u"<p class=MsoNormal>Text<o:p></o:p></p>\r\n<p class=MsoNormal><b></b>More <span></span>words</p>"_qs;
    // This ties the test to the contents of the list: removing an entry that the sample page
    // relies on makes it fail. The words and the line break between the paragraphs must survive.
    QCOMPARE(LineTools::optimize(page, entries), u"<p>Text</p>\r\n<p>More words</p>"_qs);
}

QTEST_GUILESS_MAIN(TestLineTools)
#include "tst_linetools.moc"
