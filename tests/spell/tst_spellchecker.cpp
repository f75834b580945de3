// The checker over small dictionaries of its own, and the personal word list.
#include "spell/core/PersonalWordList.h"
#include "spell/core/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using SpellWords::Script;

namespace {

// Knows its words as written, like the Russian dictionary, which has both
// "ёлка" and "елка" but only "ещё" of some other words.
class WordSet : public SpellDictionary {
public:
    explicit WordSet(QStringList words, QStringList offers = {}) : m_words(words), m_offers(offers) {}
    bool isCorrect(const QString &word) override {
        asked << word;
        return m_words.contains(word);
    }
    QStringList suggestions(const QString &) override { return m_offers; }
    QStringList asked;

private:
    QStringList m_words, m_offers;
};

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

} // namespace

class TestSpellChecker : public QObject {
    Q_OBJECT
private slots:
    void checking_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("correct");
        QTest::newRow("Russian word") << "ошибка" << true;
        QTest::newRow("Russian misspelt") << "ашибка" << false;
        QTest::newRow("ё written е, both in the dictionary") << "елка" << true;
        QTest::newRow("ё where the dictionary has е") << "её" << true;
        QTest::newRow("capital Ё where the dictionary has Е") << "Ёлка" << true;
        QTest::newRow("English word") << "don't" << true;
        QTest::newRow("typographic apostrophe") << "don’t" << true;
        QTest::newRow("stress mark") << "оши\u0301бка" << true;
        QTest::newRow("English misspelt") << "teh" << false;
        QTest::newRow("Latin p in a Russian word") << "oшибка" << false;
        QTest::newRow("a script without a dictionary") << "λάθος" << true;
        QTest::newRow("personal word") << "превед" << true;
        QTest::newRow("personal word capitalised") << "Превед" << true;
        QTest::newRow("personal word in capitals") << "ПРЕВЕД" << true;
        QTest::newRow("personal word, ё for е") << "превёд" << true;
        QTest::newRow("personal capitalised word in small letters") << "velmora" << false;
        QTest::newRow("personal capitalised word") << "Velmora" << true;
    }
    void checking() {
        QFETCH(QString, word);
        QFETCH(bool, correct);
        SpellChecker c;
        c.setDictionary(Script::Cyrillic,
                        std::make_shared<WordSet>(QStringList{"ошибка", "ёлка", "елка", "Елка", "ее"}));
        c.setDictionary(Script::Latin, std::make_shared<WordSet>(QStringList{"don't"}));
        c.accept(QStringList{"превед", "Velmora"});
        QCOMPARE(c.isCorrect(word), correct);
    }

    // Without a dictionary for it, a language is not checked at all; its
    // words are correct, and nothing is suggested for them.
    void missingDictionaryLeavesALanguageOff() {
        SpellChecker c;
        c.setDictionary(Script::Latin, std::make_shared<WordSet>(QStringList{"word"}, QStringList{"word"}));
        QVERIFY(!c.hasDictionary(Script::Cyrillic));
        QVERIFY(c.isCorrect("ашибка"));
        QVERIFY(c.suggestions("ашибка").isEmpty());
        QVERIFY(!c.isCorrect("wrod"));
    }

    // Dictionaries on demand: a word of a script whose dictionary is not in
    // waits, unmarked, and asks for it once; a word mixing scripts is wrong
    // at once, one of another script right. Once given, the dictionary
    // answers; given none, its script is not checked.
    void dictionariesOnDemand() {
        using V = SpellChecker::Verdict;
        SpellChecker c;
        QList<Script> wanted;
        c.setDictionariesOnDemand([&wanted](Script s) { wanted << s; });
        c.accept(QStringLiteral("Velmora"));
        QCOMPARE(c.check("teh"), V::Waiting);
        QCOMPARE(c.check("the"), V::Waiting);
        QVERIFY(c.suggestions("teh").isEmpty());
        QCOMPARE(c.check("Velmora"), V::Correct);
        QCOMPARE(c.check("oшибка"), V::Misspelt);
        QCOMPARE(c.check("λάθος"), V::Correct);
        QCOMPARE(wanted, QList<Script>{Script::Latin});

        c.setDictionary(Script::Latin, std::make_shared<WordSet>(QStringList{"the"}, QStringList{"the"}));
        QCOMPARE(c.check("teh"), V::Misspelt);
        QCOMPARE(c.check("the"), V::Correct);
        QCOMPARE(c.suggestions("teh"), QStringList{"the"});
        QCOMPARE(c.check("ашибка"), V::Waiting);
        QCOMPARE(wanted, (QList<Script>{Script::Latin, Script::Cyrillic}));
        c.setDictionary(Script::Cyrillic, nullptr);
        QCOMPARE(c.check("ашибка"), V::Correct);
        QCOMPARE(wanted.size(), 2);
    }

    // Ignored words need no dictionary look-up, and answers are kept.
    void ignoredAndRepeatedWords() {
        auto d = std::make_shared<WordSet>(QStringList{});
        SpellChecker c;
        c.setDictionary(Script::Latin, d);
        QVERIFY(!c.isCorrect("wrod"));
        QVERIFY(!c.isCorrect("wrod"));
        QCOMPARE(d->asked, QStringList{"wrod"});
        c.accept(QStringLiteral("wrod"));
        QVERIFY(c.isCorrect("wrod"));
        QVERIFY(c.isCorrect("WROD"));
    }

    // At most eight, without the word itself, empty offers or repeats.
    void suggestionsAreBounded() {
        QStringList offers{"wrod", "word", "", "word"};
        for (int i = 0; i < 10; ++i) offers << QStringLiteral("w%1").arg(i);
        SpellChecker c;
        c.setDictionary(Script::Latin, std::make_shared<WordSet>(QStringList{}, offers));
        const QStringList s = c.suggestions("wrod");
        QCOMPARE(s.size(), SpellChecker::kMaxSuggestions);
        QCOMPARE(s.mid(0, 3), (QStringList{"word", "w0", "w1"}));
    }

    void parseWordList_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("refused");
        QTest::newRow("one a line") << QByteArray("превед\nVelmora\n") << QStringList{"превед", "Velmora"} << false;
        QTest::newRow("CR LF, a mark, blanks")
            << QByteArray("\xEF\xBB\xBFone\r\n\r\n  two \r\nthree") << QStringList{"one", "two", "three"} << false;
        QTest::newRow("lines that are no word") << QByteArray("two words\nok\n") << QStringList{"ok"} << false;
        QTest::newRow("overlong line") << QByteArray(200, 'a') + "\nok" << QStringList{"ok"} << false;
        QTest::newRow("NUL bytes") << QByteArray("ok\0zz", 5) << QStringList{} << true;
        QTest::newRow("not UTF-8") << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2\n") << QStringList{} << true;
    }
    void parseWordList() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, words);
        QFETCH(bool, refused);
        QString reason;
        QCOMPARE(PersonalWordList::parse(bytes, &reason), words);
        QCOMPARE(!reason.isEmpty(), refused);
    }

    // Adding appends to the file as it stands, keeping what was there.
    void addAppendsToTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("spelling.dic");
        PersonalWordList list(path);
        QVERIFY(list.load().isEmpty());
        QVERIFY(list.words().isEmpty());
        list.add("превед");
        QCOMPARE(readAll(path), QByteArray("превед\n"));
        writeAll(path, "превед\n# kept\nother"); // another instance, or the user
        list.add("ашибка");
        list.add("ашибка");
        QCOMPARE(readAll(path), QByteArray("превед\n# kept\nother\nашибка\n"));
        QCOMPARE(list.words(), (QStringList{"превед", "other", "ашибка"}));
    }

    // A large list is read; a binary, too large or unreadable one is
    // refused with a reason and left untouched by add().
    void badFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath("spelling.dic");
        QByteArray large;
        for (int i = 0; large.size() < 1024 * 1024; ++i) large += "слово" + QByteArray::number(i) + "\n";
        writeAll(path, large);
        PersonalWordList list(path);
        QVERIFY(list.load().isEmpty());
        QVERIFY(list.words().size() > 50000);

        const auto refusedAndKept = [&](const QByteArray &bytes) {
            writeAll(path, bytes);
            PersonalWordList l(path);
            const QString reason = l.load();
            QVERIFY2(!reason.isEmpty() && !l.writable() && l.words().isEmpty(), qPrintable(reason));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, l.add("word"));
            QCOMPARE(readAll(path), bytes);
        };
        refusedAndKept(QByteArray("word\0\x01\x02", 6));
        refusedAndKept(QByteArray(PersonalWordList::kMaxBytes + 1, 'a'));

        QFile::remove(path);
        QVERIFY(QDir().mkdir(path)); // a folder where the file should be
        PersonalWordList folder(path);
        QVERIFY(!folder.load().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
