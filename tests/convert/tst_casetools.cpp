// Case conversions: the fixed table, the random generator and the
// capitalisation styles.
#include "convert/core/CaseTools.h"

#include <QTest>

#include <functional>

using CaseFunction = std::function<QString(QStringView)>;
// QTest keeps column values in QVariant, which needs the function type to be known as a metatype
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(CaseFunction)

class TestCaseTools : public QObject {
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void utf8FormsKeepMalformedBytes_data();
    void utf8FormsKeepMalformedBytes();
    void randomCaseFirstUse_data();
    void randomCaseFirstUse();
    void randomCaseContinuesSequence();
};

void TestCaseTools::conversions_data() {
    QTest::addColumn<CaseFunction>("convert");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Each variable wraps a plain function pointer. conversions() relies on that: it reads the
    // pointer back to find the matching UTF-8 form, and a lambda here would skip that comparison
    // without failing.
    const CaseFunction upper = CaseTools::upperCase;
    const CaseFunction lower = CaseTools::lowerCase;
    const CaseFunction invert = CaseTools::invertCase;
    const CaseFunction firstUp = CaseTools::fromFirstUp;
    const CaseFunction word = CaseTools::everyWordFirstUp;
    const CaseFunction fraze = CaseTools::everyFrazeFirstUp;

    QTest::newRow("upper: both alphabets") << upper << u"Привет, world ёж 42!"_qs << u"ПРИВЕТ, WORLD ЁЖ 42!"_qs;
    // The table covers the English and Russian alphabets alone. Here ў stays small, although the
    // word style below does raise it.
    QTest::newRow("upper: letters outside the table stay") << upper << u"ўєäµ"_qs << u"ўєäµ"_qs;
    // The emoji takes two UTF-16 units, and both have to come through unchanged.
    QTest::newRow("upper: non-1251 characters stay") << upper << u"a€😀ñb"_qs << u"A€😀ñB"_qs;
    QTest::newRow("lower: both alphabets") << lower << u"ПРИВЕТ WORLD Ё"_qs << u"привет world ё"_qs;
    QTest::newRow("lower: letters outside the table stay") << lower << u"ЎЄÄ"_qs << u"ЎЄÄ"_qs;
    QTest::newRow("invert") << invert << u"ёЁaA"_qs << u"ЁёAa"_qs;
    QTest::newRow("invert: mixed") << invert << u"Hello, Мир!"_qs << u"hELLO, мИР!"_qs;
    QTest::newRow("first up") << firstUp << u"пРИВЕТ МИР"_qs << u"Привет мир"_qs;
    // The first character is the space, so it uses up the capital, and the rest of the text is
    // lower-cased.
    QTest::newRow("first up: leading space") << firstUp << u" привет МИР"_qs << u" привет мир"_qs;
    QTest::newRow("first up: capital first stays") << firstUp << u"AbC"_qs << u"Abc"_qs;
    QTest::newRow("first up: empty") << firstUp << QString() << QString();

    QTest::newRow("word: spaces") << word << u"one two  three"_qs << u"One Two  Three"_qs;
    // Only a space starts a new word. The t follows \n and so belongs to the word that began with
    // o.
    QTest::newRow("word: line break separates nothing") << word << u"one\r\ntwo"_qs << u"One\r\ntwo"_qs;
    QTest::newRow("word: tab and punctuation") << word << u"a\tb,c d"_qs << u"A\tb,c D"_qs;
    QTest::newRow("word: leading spaces") << word << u"  мир дом"_qs << u"  Мир Дом"_qs;
    QTest::newRow("word: only spaces") << word << u"   "_qs << u"   "_qs;
    QTest::newRow("word: empty") << word << QString() << QString();
    // This style raises the first letter of each word and leaves the others as they are, unlike
    // fromFirstUp, which lowers the rest.
    QTest::newRow("word: nothing lower-cased") << word << u"aBC dEF"_qs << u"ABC DEF"_qs;
    QTest::newRow("word: locale pairs beyond the table") << word << u"ўиш єва іди"_qs << u"Ўиш Єва Іди"_qs;
    // The capital of µ is a Greek letter that Windows-1251 lacks, and ä is not in that code page
    // at all. In the last word the emoji is the first character, so x is not raised.
    QTest::newRow("word: no 1251 upper case stays") << word << u"µ ä 😀x"_qs << u"µ ä 😀x"_qs;

    // The spaces after a stop are skipped, one or several, until the next character takes the
    // capital.
    QTest::newRow("fraze: spaces after stop") << fraze << u"end. next.  third"_qs << u"End. Next.  Third"_qs;
    // The text ends right after a stop, so a capital is still pending with no character left to
    // take it.
    QTest::newRow("fraze: stop at the end") << fraze << u"one. two."_qs << u"One. Two."_qs;
    QTest::newRow("fraze: only spaces follow") << fraze << u"a.   "_qs << u"A.   "_qs;
    QTest::newRow("fraze: only stop ends a phrase") << fraze << u"a! b? c. d"_qs << u"A! b? c. D"_qs;
    // After the stop, \r is the first character that is not a space. It uses up the capital, so b
    // stays small.
    QTest::newRow("fraze: line break takes the upper-casing") << fraze << u"a.\r\nb"_qs << u"A.\r\nb"_qs;
    // The second stop takes the capital meant for the next phrase and does not start another one,
    // so b stays small.
    QTest::newRow("fraze: stop right after a stop") << fraze << u"a..b"_qs << u"A..b"_qs;
    QTest::newRow("fraze: russian") << fraze << u"да. нет"_qs << u"Да. Нет"_qs;
    QTest::newRow("fraze: single stop") << fraze << u"."_qs << u"."_qs;
    QTest::newRow("fraze: only spaces") << fraze << u"  "_qs << u"  "_qs;
}

void TestCaseTools::conversions() {
    QFETCH(CaseFunction, convert);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(convert(input), expected);
    // The editor's UTF-8 form gives the same text, where it has one.
    using Utf8 = QByteArray (*)(QByteArrayView);
    // Pairs each conversion with its UTF-8 counterpart. The word and phrase styles have no entry,
    // so their rows end with the comparison above.
    const std::pair<CaseFunction, Utf8> forms[] = {{CaseTools::upperCase, CaseTools::upperCaseUtf8},
                                                   {CaseTools::lowerCase, CaseTools::lowerCaseUtf8},
                                                   {CaseTools::invertCase, CaseTools::invertCaseUtf8},
                                                   {CaseTools::fromFirstUp, CaseTools::fromFirstUpUtf8}};
    using Text = QString (*)(QStringView);
    // target() gives a pointer to the wrapped function pointer, or null if something else is
    // wrapped. std::function objects cannot be compared with each other, so the loop compares the
    // addresses inside them.
    const Text *function = convert.target<Text>();
    for (const auto &[text, utf8] : forms)
        if (function && *text.target<Text>() == *function) QCOMPARE(QString::fromUtf8(utf8(input.toUtf8())), expected);
}

// Bytes that are no character pass through the UTF-8 forms, and so do the
// letters behind them; the length never changes.
void TestCaseTools::utf8FormsKeepMalformedBytes_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("upper");
    QTest::addColumn<QByteArray>("lower");
    // The literal is split because a is a hex digit and would be read as part of the \xd0 escape.
    // 0xD0 announces a two-byte letter, but a cannot continue it: the lead byte stays and a is
    // still converted to A. The final 0xD1 has nothing after it and must not cause a read past the
    // end.
    QTest::newRow("lone lead byte") << QByteArray("\xd0"
                                                  "a\xd1")
                                    << QByteArray("\xd0"
                                                  "A\xd1")
                                    << QByteArray("\xd0"
                                                  "a\xd1");
    // The first 0xB0 has no lead byte and stays. The pair 0xD0 0xB0 behind it is а and becomes
    // 0xD0 0x90, А.
    QTest::newRow("lone continuation") << QByteArray("\xb0\xd0\xb0") << QByteArray("\xb0\xd0\x90")
                                       << QByteArray("\xb0\xd0\xb0");
    // 0xE2 0x82 opens a three-byte character that never gets its last byte. Both bytes stay, and
    // reading resumes at 0xD1 0x80, so р still becomes Р.
    QTest::newRow("cut three-byte sequence")
        << QByteArray("\xe2\x82\xd1\x80") << QByteArray("\xe2\x82\xd0\xa0") << QByteArray("\xe2\x82\xd1\x80");
    // Capitalising р, я and ё changes both bytes: 0xD1 0x80 becomes 0xD0 0xA0. Adjusting the
    // second byte alone would give the wrong letter.
    QTest::newRow("r to R changes the lead byte")
        << QByteArray("\xd1\x80\xd1\x8f\xd1\x91") << QByteArray("\xd0\xa0\xd0\xaf\xd0\x81")
        << QByteArray("\xd1\x80\xd1\x8f\xd1\x91");
}

void TestCaseTools::utf8FormsKeepMalformedBytes() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, upper);
    QFETCH(QByteArray, lower);
    QCOMPARE(CaseTools::upperCaseUtf8(input), upper);
    // Lower-casing starts from the upper-cased bytes, not from the input. In these four rows the
    // lower column equals the input, so the check is a round trip.
    QCOMPARE(CaseTools::lowerCaseUtf8(upper), lower);
}

void TestCaseTools::randomCaseFirstUse_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The first twelve bits of a fresh generator are 0 0 1 0 0 1 0 0 0 0 0 0.
    QTest::newRow("small letters") << u"abcdefghijkl"_qs << u"ABcDEfGHIJKL"_qs;
    // The result matches the row of small letters, because a drawn bit sets the case and does not
    // flip it: 0 gives a capital, 1 a small letter.
    QTest::newRow("capitals") << u"ABCDEFGHIJKL"_qs << u"ABcDEfGHIJKL"_qs;
    // Digits and punctuation use up a bit too. The 1 takes the second bit, so b gets the third,
    // which is 1, and stays small; the hyphen takes the fourth, and d gets the sixth.
    QTest::newRow("every character draws") << u"a1b-cdeЖ"_qs << u"A1b-CdEЖ"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestCaseTools::randomCaseFirstUse() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Each row needs a new generator, since the expected text starts at the first bit of the
    // sequence.
    CaseTools::RandomCaseGenerator generator;
    QCOMPARE(CaseTools::randomCase(input, generator), expected);
    // A new generator has state 0. Converting some text has to move it on, while empty text draws
    // nothing and leaves it at 0.
    QCOMPARE(generator.state() == 0, input.isEmpty());
}

void TestCaseTools::randomCaseContinuesSequence() {
    // One generator serves both calls, so the second carries on at the seventh bit. If the
    // sequence started again, the second half would read GHiJKl.
    CaseTools::RandomCaseGenerator split;
    const QString firstHalf = CaseTools::randomCase(u"abcdef", split);
    const QString secondHalf = CaseTools::randomCase(u"ghijkl", split);
    QCOMPARE(firstHalf + secondHalf, u"ABcDEfGHIJKL"_qs);
}

QTEST_GUILESS_MAIN(TestCaseTools)
#include "tst_casetools.moc"
