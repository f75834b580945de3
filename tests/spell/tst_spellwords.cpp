// The words the spelling checker looks at, and their scripts.
#include "spell/core/SpellWords.h"

#include <QTest>

using SpellWords::Script;

// Checks how text is cut into words worth spell-checking and how a word's script is classed. The
// table rows feed each text to split and compare the words found, joined in order, so a missing,
// extra or reordered word fails the row. A separate test pins start and length to bytes of the
// UTF-8 input, and the last one runs scriptOf on single words. The tests share no state.
class TestSpellWords : public QObject {
    Q_OBJECT
private slots:
    // The words found, joined by "|".
    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("two scripts") << "Превед, world!"
                                     << "Превед|world";
        QTest::newRow("apostrophes inside") << "don't rock’n’roll 'quoted'"
                                            << "don't|rock’n’roll|quoted";
        QTest::newRow("hyphens inside") << "кто-то well-known -dash- a-"
                                        << "кто-то|well-known|dash";
        // A hyphen joins only parts of one script: "e-mail" stays whole, while "адрес" is cut off
        // it. "iPad" then drops out for its capital after a small letter.
        QTest::newRow("hyphen between scripts") << "iPad-чехол e-mail-адрес"
                                                << "чехол|e-mail|адрес";
        // The whole run is dropped, so "abc123def" gives neither "abc" nor "def".
        QTest::newRow("digits and underscores glue") << "mp3 3D abc123def snake_case x2 word"
                                                     << "word";
        QTest::newRow("after a backslash") << "\\nHello \\section text"
                                           << "text";
        QTest::newRow("one letter") << "я и a I ok"
                                    << "ok";
        // Four and five capitals are skipped, nine are kept.
        QTest::newRow("short capitals") << "HTTP ГОСТ ASCII UPPERCASE Ok"
                                        << "UPPERCASE|Ok";
        QTest::newRow("capital after small") << "getValue iPhone McDonald Normal"
                                             << "Normal";
        QTest::newRow("addresses") << "see http://example.org/path, www.Example.com mail a.b@c.ru now"
                                   << "see|mail|now";
        // A dot with letters on both sides drops the whole name; a dot before a space just ends
        // the word.
        QTest::newRow("dotted names") << "os.path.join index.html end. Next"
                                      << "end|Next";
        QTest::newRow("stress mark") << "за\u0301мок"
                                     << "за\u0301мок";
        QTest::newRow("ё") << "ёлка Ёж"
                           << "ёлка|Ёж";
        QTest::newRow("punctuation around") << "(слово) «кавычки» \"q\" end."
                                            << "слово|кавычки|end";
    }
    void words() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QStringList found;
        for (const SpellWords::Word &w : SpellWords::split(text.toUtf8())) found << w.text;
        QCOMPARE(found.join(QLatin1Char('|')), words);
    }

    // Offsets are bytes of the UTF-8 text; bytes that are not UTF-8 part
    // words and shift nothing (offsets worked out by hand: "ж" is 2 bytes).
    void byteOffsets() {
        // Bytes 0-1 are "ab", 3-6 "жж", 8 a lone "x" that is too short to count, 10-11 "yz", 15-16
        // "cd". "cd" is a separate literal because its letters would otherwise be read as more hex
        // digits of \xAF.
        const QByteArray text = QByteArray("ab \xD0\xB6\xD0\xB6 x\xFF") + "yz \xC0\xAF" + "cd";
        const auto words = SpellWords::split(text);
        // A wrong count returns here, before the indexing below can run past the end.
        QCOMPARE(words.size(), size_t(4));
        QCOMPARE(words[0].start, 0);
        QCOMPARE(words[1].start, 3);
        QCOMPARE(words[1].length, 4);
        QCOMPARE(words[1].text, QString::fromUtf8("жж"));
        QCOMPARE(words[2].start, 10); // "yz" after the stray byte 0xFF
        QCOMPARE(words[2].text, QStringLiteral("yz"));
        QCOMPARE(words[3].start, 15); // after an overlong "/"
    }

    void scripts_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("script");
        QTest::newRow("Latin") << "word" << int(Script::Latin);
        QTest::newRow("Cyrillic with ё") << "ёлка" << int(Script::Cyrillic);
        QTest::newRow("Latin p in a Russian word") << "пpивет" << int(Script::Mixed);
        QTest::newRow("Greek") << "λόγος" << int(Script::Other);
        // The hyphen has no script of its own, so it does not make the word Mixed.
        QTest::newRow("apostrophe and hyphen") << "кто-то" << int(Script::Cyrillic);
    }
    void scripts() {
        QFETCH(QString, word);
        QFETCH(int, script);
        QCOMPARE(int(SpellWords::scriptOf(word)), script);
    }
};

QTEST_APPLESS_MAIN(TestSpellWords)
#include "tst_spellwords.moc"
