// HTML text utilities: escaping, tag stripping, tag case, references and
// colours.
#include "convert/core/HtmlText.h"

#include <QTest>

#include <functional>

using HtmlFunction = std::function<QString(QStringView)>;
// Qt Test keeps each data row in type-erased storage, so the function type has to be known to the
// meta-type system before addColumn and QFETCH can name it.
Q_DECLARE_METATYPE(HtmlFunction)

class TestHtmlText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills the rows, then its partner runs
    // once per row. Renaming one without the other breaks the pair.
    void conversions_data();
    void conversions();
    void codesMatchReplacingRowByRow_data();
    void codesMatchReplacingRowByRow();
    void codesRoundTrip();
};

// Each row carries the function to call, so one test body serves all the converters.
void TestHtmlText::conversions_data() {
    QTest::addColumn<HtmlFunction>("convert");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The variables give every function the exact type of the "convert" column, which the streamed
    // value has to match.
    const HtmlFunction toHtml = HtmlText::textToHtml;
    const HtmlFunction toText = HtmlText::htmlToText;
    const HtmlFunction upper = HtmlText::tagsToUpperCase;
    const HtmlFunction lower = HtmlText::tagsToLowerCase;
    const HtmlFunction toCodes = HtmlText::textToCodes;
    const HtmlFunction fromCodes = HtmlText::codesToText;
    const HtmlFunction color = HtmlText::hexToColor;

    QTest::newRow("to html: escapes") << toHtml << u"a<b & c>d"_qs << u"a&lt;b &amp; c&gt;d"_qs;
    QTest::newRow("to html: line breaks") << toHtml << u"x\r\ny\r\n"_qs << u"x<br />\r\ny<br />\r\n"_qs;
    // The break tag hangs on CR alone: it goes in front of a CR, with or without an LF after it,
    // and a lone LF gets none.
    QTest::newRow("to html: lone CR and LF") << toHtml << u"a\rb\nc"_qs << u"a<br />\rb\nc"_qs;
    // An ampersand is escaped even where it already starts a reference, so converting the same
    // text twice escapes it twice.
    QTest::newRow("to html: quotes and others stay") << toHtml << u"\"ё€&amp;"_qs << u"\"ё€&amp;amp;"_qs;

    QTest::newRow("to text: tags") << toText << u"<p>Hi <b>there</b></p>"_qs << u"Hi there"_qs;
    QTest::newRow("to text: lone >") << toText << u"5 > 3 <i>x</i>"_qs << u"5 > 3 x"_qs;
    QTest::newRow("to text: plain") << toText << u"plain text"_qs << u"plain text"_qs;
    // A tag runs from the first < to the next >, so the second < is swallowed: "<b<c>" goes as one
    // tag and "ad" remains.
    QTest::newRow("to text: < inside a tag") << toText << u"a<b<c>d"_qs << u"ad"_qs;
    QTest::newRow("to text: references and breaks stay") << toText << u"&amp;<br>\r\nx"_qs << u"&amp;\r\nx"_qs;
    // Without a closing > the < counts as text; dropping everything after it would lose the user's
    // words.
    QTest::newRow("to text: unclosed < keeps the rest") << toText << u"a<b>c<d e"_qs << u"ac<d e"_qs;
    QTest::newRow("to text: lone <") << toText << u"<"_qs << u"<"_qs;

    QTest::newRow("upper: attributes too")
        << upper << u"<a href=\"Index.html\">Link</a>"_qs << u"<A HREF=\"INDEX.HTML\">Link</A>"_qs;
    QTest::newRow("upper: comment stays") << upper << u"<!-- <b> --><b>bold</b>"_qs << u"<!-- <b> --><B>bold</B>"_qs;
    // The closing --> may share its dashes with the opening <!--. If the search for the end began
    // after all four opening characters, this comment would look unclosed and <i> would stay
    // small.
    QTest::newRow("upper: shortest comment") << upper << u"<!--><i>"_qs << u"<!--><I>"_qs;
    // Only Latin letters change case here; a plain QString::toUpper over the tag would also turn
    // "мир" into "МИР".
    QTest::newRow("upper: russian in tag stays") << upper << u"<p title=\"мир\">"_qs << u"<P TITLE=\"мир\">"_qs;
    QTest::newRow("upper: unclosed tag stays") << upper << u"<b>x<i y"_qs << u"<B>x<i y"_qs;
    QTest::newRow("upper: unclosed comment stays") << upper << u"<b><!-- <i>"_qs << u"<B><!-- <i>"_qs;
    QTest::newRow("lower") << lower << u"<DIV CLASS=X>TEXT</DIV>"_qs << u"<div class=x>TEXT</div>"_qs;

    QTest::newRow("to codes: letters") << toCodes << u"Да!"_qs << u"&#1044;&#1072;!"_qs;
    QTest::newRow("to codes: ё and Ё") << toCodes << u"Ёё"_qs << u"&#1025;&#1105;"_qs;
    QTest::newRow("to codes: named") << toCodes << u" <>\"™©®§«±№»"_qs
                                     << u"&nbsp;&lt;&gt;&quot;&trade;&copy;&reg;&sect;&laquo;&plusmn;&sup1;&raquo;"_qs;
    // Unlike textToHtml, textToCodes leaves & alone. The emoji takes two UTF-16 units, and both
    // must come through unchanged.
    QTest::newRow("to codes: others stay") << toCodes << u"A&1ў€😀"_qs << u"A&1ў€😀"_qs;

    QTest::newRow("from codes: capitals") << fromCodes << u"&#1040;&#1041;"_qs << u"АБ"_qs;
    QTest::newRow("from codes: nbsp is a space") << fromCodes << u"a&nbsp;b"_qs << u"a b"_qs;
    // Only references from the fixed table are decoded. 1110 is a well-formed number but not in
    // the table, 99999999 is beyond Unicode, and the last one breaks off at the end of the text.
    QTest::newRow("from codes: unknown stay")
        << fromCodes << u"&#1110;&mdash;&#99999999;&#"_qs << u"&#1110;&mdash;&#99999999;&#"_qs;
    QTest::newRow("from codes: case-sensitive") << fromCodes << u"&LT;&Amp;"_qs << u"&LT;&Amp;"_qs;

    QTest::newRow("color: red") << color << u"#FF0000"_qs << u"255"_qs;
    QTest::newRow("color: small letters") << color << u"#ff0000"_qs << u"255"_qs;
    QTest::newRow("color: blue") << color << u"#0000FF"_qs << u"16711680"_qs;
    QTest::newRow("color: white") << color << u"#FFFFFF"_qs << u"16777215"_qs;
    // Red lands in the lowest byte and blue in the highest: 0x56 * 65536 + 0x34 * 256 + 0x12 =
    // 5636096 + 13312 + 18 = 5649426.
    QTest::newRow("color: mixed") << color << u"#123456"_qs << u"5649426"_qs;
    // Malformed input gives "0", which is also the value of black, so the result alone can't tell
    // the two apart.
    QTest::newRow("color: no #") << color << u"FF0000"_qs << u"0"_qs;
    QTest::newRow("color: short") << color << u"#FFF"_qs << u"0"_qs;
    QTest::newRow("color: not hex") << color << u"#GG0000"_qs << u"0"_qs;
    // This has the length of a valid colour, but a parser that accepts signs would read -10000 as
    // a number; each character has to be a hex digit.
    QTest::newRow("color: sign") << color << u"#-10000"_qs << u"0"_qs;
    QTest::newRow("color: empty") << color << QString() << u"0"_qs;
}

void TestHtmlText::conversions() {
    QFETCH(HtmlFunction, convert);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(convert(input), expected);
}

// The reference: every row of the table as its own replace-all over the
// whole text, in table order.
static QString codesToTextRowByRow(QString text) {
    QList<std::pair<QString, QString>> rows;
    rows << std::pair{u"&#1025;"_qs, u"Ё"_qs};
    for (int c = 0x410; c <= 0x42F; ++c) {
        rows << std::pair{u"&#%1;"_qs.arg(c), QString(QChar(c))};
        if (c == 0x415) std::swap(rows.last(), rows[rows.size() - 2]); // Ё after Е
    }
    const char16_t *named[][2] = {{u" ", u"&nbsp;"},  {u"<", u"&lt;"},     {u">", u"&gt;"},   {u"\"", u"&quot;"},
                                  {u"™", u"&trade;"}, {u"©", u"&copy;"},   {u"®", u"&reg;"},  {u"§", u"&sect;"},
                                  {u"«", u"&laquo;"}, {u"±", u"&plusmn;"}, {u"№", u"&sup1;"}, {u"»", u"&raquo;"}};
    // The array lists the character first and the reference second, so the two are swapped here to
    // match the other rows.
    for (const auto &row : named) rows << std::pair{QString::fromUtf16(row[1]), QString::fromUtf16(row[0])};
    // The place of this row decides the results. An & it uncovers can still complete a
    // small-letter reference below, but no capital or named one, since those passes are over:
    // "&amp;#1072;" becomes "а", while "&amp;#1040;" stops at "&#1040;".
    rows << std::pair{u"&amp;"_qs, u"&"_qs};
    for (int c = 0x430; c <= 0x44F; ++c) {
        rows << std::pair{u"&#%1;"_qs.arg(c), QString(QChar(c))};
        if (c == 0x435) rows << std::pair{u"&#1105;"_qs, u"ё"_qs};
    }
    // Each pass works on the output of the one before, but a single replace doesn't rescan what it
    // has just inserted, so "&amp;amp;" ends as "&amp;".
    for (const auto &[reference, character] : rows) text.replace(reference, character);
    return text;
}

void TestHtmlText::codesMatchReplacingRowByRow_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amp before lt") << u"&amp;lt;"_qs << u"&lt;"_qs;
    QTest::newRow("amp before small letter") << u"&amp;#1072;"_qs << u"а"_qs;
    QTest::newRow("amp before capital") << u"&amp;#1040;"_qs << u"&#1040;"_qs;
    QTest::newRow("amp amp") << u"&amp;amp;"_qs << u"&amp;"_qs;
    // The &amp; pass leaves "&&#1105;"; the later ё pass then takes the second & and leaves the
    // first.
    QTest::newRow("amp twice then letter") << u"&amp;&amp;#1105;"_qs << u"&ё"_qs;
    QTest::newRow("amp amp then letter") << u"&amp;amp;#1072;"_qs << u"&amp;#1072;"_qs;
    QTest::newRow("amp then unknown") << u"&amp;#1110;"_qs << u"&#1110;"_qs;
    QTest::newRow("nested ampersands") << u"&&#1072;&&amp;;"_qs << u"&а&&;"_qs;
    QTest::newRow("amp at the end") << u"x&amp;"_qs << u"x&"_qs;
    // With no semicolon the reference is incomplete, and a decoder that looks ahead has to stop at
    // the end of the text.
    QTest::newRow("amp then short tail") << u"&amp;#10"_qs << u"&#10"_qs;
}

void TestHtmlText::codesMatchReplacingRowByRow() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The reference is checked against the handwritten result first, so a mistake in it shows up
    // here and not as a failure of codesToText.
    QCOMPARE(codesToTextRowByRow(input), expected);
    QCOMPARE(HtmlText::codesToText(input), expected);
}

void TestHtmlText::codesRoundTrip() {
    QString all;
    // Values from 0xC0 up are shifted to the Russian letters, 0xC0 to U+0410 and 0xFF to U+044F;
    // lower ones keep their number, including zero at the start. & is left out because textToCodes
    // doesn't escape it: a literal "&lt;" would come back as "<".
    for (int b = 0; b < 256; ++b)
        if (b != '&') all += QChar(b < 0xC0 ? b : 0x410 + b - 0xC0);
    all += u"Ёё№™😀€"_qs;
    QCOMPARE(HtmlText::codesToText(HtmlText::textToCodes(all)), all);

    // Random mixes of reference fragments against the row-by-row reference.
    const QStringList pieces{u"&"_qs,      u"amp;"_qs, u"&amp;"_qs,  u"#1072;"_qs, u"&#1040;"_qs, u"lt;"_qs,
                             u"#1105;"_qs, u";"_qs,    u"&nbsp;"_qs, u"x"_qs,      u"#10"_qs,     u"&#1025;"_qs};
    // The fixed seed gives the same 2000 texts on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    quint32 seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after short
            // cycles. Neighbouring pieces can join into references, such as "&", "amp;" and
            // "#1072;".
            text += pieces[(seed >> 16) % pieces.size()];
        }
        QCOMPARE(HtmlText::codesToText(text), codesToTextRowByRow(text));
    }
}

// Only a QCoreApplication is created, so the test runs without a display. The .moc include below
// is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
