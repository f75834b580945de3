// Spelling in the main window with the system's Russian and English
// dictionaries: what is underlined in plain, HTML and C++ documents, the
// context menu's suggestions and word lists, the Tools switch, and
// dictionaries or word lists that are missing or damaged.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/core/SettingsStore.h"
#include "spell/DocumentSpeller.h"
#include "spell/SpellService.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Sci = QsciScintillaBase;

TEditFrm *openFile(MainWindowFixture &f, const QString &name, const QByteArray &bytes) {
    MainWindowFixture::writeFile(f.path(name), bytes);
    return f.main().files().openDocument(f.path(name), FileForm::BySetting);
}

// Waits until the dictionaries the text needs are loaded and every line is
// checked.
bool checked(MainWindowFixture &, Editor *e) {
    DocumentSpeller *s = DocumentSpeller::of(e);
    return s && QTest::qWaitFor([&] { return s->isFinished(); }, 20000);
}

// The document position of the n-th occurrence of `word` (UTF-8 bytes).
long positionOf(Editor *e, const QString &word, int n = 0) {
    const QString text = e->textWithLf();
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i) at = text.indexOf(word, at + 1);
    return at < 0 ? -1 : long(text.left(at).toUtf8().size());
}

// Whether exactly that occurrence of the word carries the squiggle.
bool underlined(Editor *e, const QString &word, int n = 0) {
    const long at = positionOf(e, word, n);
    if (at < 0) return false;
    const auto indicator = static_cast<unsigned long>(DocumentSpeller::kIndicator);
    if (!e->SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, at)) return false;
    return e->SendScintilla(Sci::SCI_INDICATORSTART, indicator, at) == at
           && e->SendScintilla(Sci::SCI_INDICATOREND, indicator, at) == at + word.toUtf8().size();
}

int squiggles(Editor *e) {
    const auto indicator = static_cast<unsigned long>(DocumentSpeller::kIndicator);
    int n = 0;
    const long length = e->SendScintilla(Sci::SCI_GETLENGTH);
    for (long at = 0; at < length;) {
        const long end = e->SendScintilla(Sci::SCI_INDICATOREND, indicator, at);
        if (e->SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, at)) ++n;
        if (end <= at) break;
        at = end;
    }
    return n;
}

// Opens the context menu on the occurrence of the word, as a right click
// does, and returns the menu's entries.
QMenu *contextMenuOn(MainWindowFixture &f, Editor *e, const QString &word) {
    const long at = positionOf(e, word) + 1;
    const QPoint p(int(e->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at)),
                   int(e->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at)) + 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, e->viewport()->mapToGlobal(p));
    QCoreApplication::sendEvent(e->viewport(), &event);
    QMenu *menu = f.main().menu(QStringLiteral("popup"));
    menu->hide();
    return menu;
}

QStringList captions(QMenu *menu) {
    QStringList out;
    for (QAction *a : menu->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove('&'));
    return out;
}

QAction *entry(QMenu *menu, const QString &caption) {
    for (QAction *a : menu->actions())
        if (QString(a->text()).remove('&') == caption) return a;
    return nullptr;
}

// The dictionaries' folder, for one test.
class DictionaryFolder {
public:
    explicit DictionaryFolder(const QString &folder) { SpellService::setDictionaryFolderForTesting(folder); }
    ~DictionaryFolder() { SpellService::setDictionaryFolderForTesting(QString()); }
};

const QByteArray kRussianPage = "Превед, это ашибка. Здесь ошибка и ёлка, и елка.\n"
                                "Ещё одна строка: English words, and a mistaek.\n";

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    // Words of both languages are checked at once, each in its dictionary;
    // "ё" and "е" spellings both pass; "ошибка" is offered for "ашибка".
    void russianAndEnglishWords() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.txt", kRussianPage)->Edit;
        QVERIFY(checked(f, e));
        QVERIFY(underlined(e, "Превед"));
        QVERIFY(underlined(e, "ашибка"));
        QVERIFY(underlined(e, "mistaek"));
        for (const char *fine : {"ошибка", "ёлка", "елка", "Ещё", "English", "words"})
            QVERIFY2(!underlined(e, fine), fine);
        QCOMPARE(squiggles(e), 3);
        f.main().actions().updateAll();
        QVERIFY(f.main().actions().action("actSpelling")->isChecked());

        QMenu *menu = contextMenuOn(f, e, "ашибка");
        const QStringList shown = captions(menu);
        QVERIFY2(shown.contains("ошибка"), qPrintable(shown.join(',')));
        QCOMPARE(shown.indexOf("Add to Dictionary") - shown.indexOf("-"), 1);
        QVERIFY(shown.indexOf("-") <= 8);
        QVERIFY(shown.contains("Ignore All"));
    }

    // A dictionary is made once a word of its script is met: a Russian text
    // leaves the English one out. A Latin word typed then waits for it
    // unmarked; once it is in, a wrong word is marked and a right one never
    // was.
    void dictionaryComesWithItsFirstWord() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.txt", "Здесь ашибка.\n")->Edit;
        QVERIFY(checked(f, e));
        QVERIFY(underlined(e, "ашибка"));
        const SpellChecker &checker = SpellService::of(f.main()).checker();
        QVERIFY(!checker.hasDictionary(SpellWords::Script::Latin));
        e->SendScintilla(Sci::SCI_GOTOPOS, e->SendScintilla(Sci::SCI_GETLENGTH));
        QTest::keyClicks(e, " Fine words, a mistaek.");
        QElapsedTimer clock;
        clock.start();
        while (!checker.hasDictionary(SpellWords::Script::Latin) && clock.elapsed() < 20000) {
            QVERIFY(!underlined(e, "Fine") && !underlined(e, "words") && !underlined(e, "mistaek"));
            QTest::qWait(1);
        }
        QVERIFY(checked(f, e));
        QVERIFY(underlined(e, "mistaek"));
        QVERIFY(underlined(e, "ашибка"));
        QCOMPARE(squiggles(e), 2);
    }

    // The context menu on a word whose dictionary is not in yet waits for
    // it, and offers the suggestions on this first use.
    void suggestionsBeforeTheDictionaryIsIn() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.txt", "Здесь ашибка.\n")->Edit;
        QVERIFY(checked(f, e));
        e->SendScintilla(Sci::SCI_GOTOPOS, e->SendScintilla(Sci::SCI_GETLENGTH));
        QTest::keyClicks(e, " mistaek");
        QVERIFY(!SpellService::of(f.main()).checker().hasDictionary(SpellWords::Script::Latin));
        const QStringList shown = captions(contextMenuOn(f, e, "mistaek"));
        QVERIFY2(shown.contains("mistake"), qPrintable(shown.join(',')));
        QVERIFY(shown.contains("Add to Dictionary"));
    }

    // Typing checks the edited line at once: a word typed is underlined.
    void typingIsChecked() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.txt", "Fine text.\n")->Edit;
        QVERIFY(checked(f, e));
        QCOMPARE(squiggles(e), 0);
        e->SendScintilla(Sci::SCI_GOTOPOS, e->SendScintilla(Sci::SCI_GETLENGTH));
        QTest::keyClicks(e, " Badd wrdo ");
        QTRY_VERIFY(underlined(e, "wrdo"));
        QVERIFY(underlined(e, "Badd"));
        QVERIFY(!underlined(e, "text"));
    }

    // A suggestion replaces the word in one undo step; nothing of the

    // A large text is checked where it is shown, not whole in the
    // background: a far line is checked once it is scrolled to.
    void largeTextIsCheckedWhereShown() {
        MainWindowFixture f;
        f.show();
        const QByteArray line = "Здесь ашибка в строке текста номер один.\n";
        Editor *e = openFile(f, "large.txt", line.repeated(6 * 1024 * 1024 / line.size()))->Edit;
        QVERIFY(checked(f, e));
        QVERIFY(underlined(e, "ашибка"));
        const long last = e->lineCount() - 2;
        const auto lineStart = [e](long n) { return e->SendScintilla(Sci::SCI_POSITIONFROMLINE, n); };
        const auto marked = [e](long at) {
            return e->SendScintilla(Sci::SCI_INDICATORVALUEAT, static_cast<unsigned long>(DocumentSpeller::kIndicator),
                                    at + long(QByteArray("Здесь ").size()));
        };
        QVERIFY(!marked(lineStart(last)));
        e->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(last - 5));
        QTRY_VERIFY(marked(lineStart(last)));
        QVERIFY(!marked(lineStart(last / 2)));
    }
    // spelling entries is offered on a correct word.
    void suggestionReplacesTheWord() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.txt", kRussianPage)->Edit;
        QVERIFY(checked(f, e));
        const QString before = e->textWithLf();
        QAction *offer = entry(contextMenuOn(f, e, "ашибка"), "ошибка");
        QVERIFY(offer);
        offer->trigger();
        QVERIFY(e->textWithLf().startsWith("Превед, это ошибка. Здесь"));
        QTRY_VERIFY(!underlined(e, "ошибка"));
        e->undo();
        QCOMPARE(e->textWithLf(), before);

        QMenu *menu = contextMenuOn(f, e, "Здесь");
        QVERIFY(!captions(menu).contains("Add to Dictionary"));
        QVERIFY(!f.main().actions().action("actAddToDictionary")->isEnabled());
    }

    // "Add to Dictionary" writes the personal word list, which the next
    // start reads; "Ignore All" lasts until the program closes.
    void addedWordsSurviveARestart() {
        QTemporaryDir folder;
        const auto prepare = [&folder](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/page.txt", kRussianPage);
            QFile::copy(folder.filePath("spelling.dic"), dir + "/spelling.dic");
        };
        {
            MainWindowFixture f({}, prepare);
            f.show();
            Editor *e = f.main().files().openDocument(f.path("page.txt"), FileForm::BySetting)->Edit;
            QVERIFY(checked(f, e));
            entry(contextMenuOn(f, e, "Превед"), "Add to Dictionary")->trigger();
            entry(contextMenuOn(f, e, "mistaek"), "Ignore All")->trigger();
            QVERIFY(checked(f, e));
            QVERIFY(!underlined(e, "Превед") && !underlined(e, "mistaek"));
            QVERIFY(underlined(e, "ашибка"));
            QCOMPARE(MainWindowFixture::readFile(f.path("spelling.dic")), QByteArray("Превед\n"));
            QVERIFY(QFile::copy(f.path("spelling.dic"), folder.filePath("spelling.dic")));
        }
        MainWindowFixture f({}, prepare);
        f.show();
        Editor *e = f.main().files().openDocument(f.path("page.txt"), FileForm::BySetting)->Edit;
        QVERIFY(checked(f, e));
        QVERIFY(!underlined(e, "Превед"));
        QVERIFY(underlined(e, "mistaek"));
        QVERIFY(underlined(e, "ашибка"));
    }

    // HTML: the text between the tags, not tag names, attributes, their
    // values, comments or scripts.
    void htmlTextOnly() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.html",
                             "<html><bodyy clas=\"wrng valu\">\n"
                             "<p titel='Ttitle'>Sommething between tags</p>\n"
                             "<!-- commnet -->\n"
                             "<script>var badd = \"stringg\"; // commentt\n</script>\n"
                             "<b>Misspeled</b>, &nbsp;finne</html>\n")
                        ->Edit;
        QVERIFY(checked(f, e));
        f.main().actions().updateAll();
        QVERIFY(f.main().actions().action("actSpelling")->isChecked());
        QVERIFY(underlined(e, "Sommething"));
        QVERIFY(underlined(e, "Misspeled"));
        QVERIFY(underlined(e, "finne"));
        QCOMPARE(squiggles(e), 3);
    }

    // Text that an edit further up turns into a comment is no longer
    // checked, and comes back when the comment goes.
    void restyledTextIsCheckedAgain() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.html", "<p>first</p>\n<p>second</p>\n<p>Sommething</p>\n")->Edit;
        QVERIFY(checked(f, e));
        QVERIFY(underlined(e, "Sommething"));
        e->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "<!-- ");
        QTRY_VERIFY(!underlined(e, "Sommething"));
        e->undo();
        QTRY_VERIFY(underlined(e, "Sommething"));
    }

    // C++: spelling starts off; switched on, comments and strings are
    // checked and identifiers are not.
    void cppCommentsAndStrings() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "a.cpp",
                             "// A commment on the functoin\n"
                             "int badd_name(int wrng) { return wrng; } /* blokc */\n"
                             "const char *s = \"a strng\";\n"
                             "#include <vectr>\n")
                        ->Edit;
        QAction *spelling = f.main().actions().action("actSpelling");
        f.main().actions().updateAll();
        QVERIFY(!spelling->isChecked());
        QVERIFY(checked(f, e));
        QCOMPARE(squiggles(e), 0);

        QVERIFY(f.run("actSpelling"));
        QVERIFY(spelling->isChecked());
        QVERIFY(checked(f, e));
        for (const char *wrong : {"commment", "functoin", "blokc", "strng"}) QVERIFY2(underlined(e, wrong), wrong);
        QCOMPARE(squiggles(e), 4);

        QVERIFY(f.run("actSpelling"));
        QVERIFY(!spelling->isChecked());
        QCOMPARE(squiggles(e), 0);
    }

    // The user's choice stays when the highlighter changes; without a
    // choice the document follows its highlighter.
    void switchFollowsTheHighlighterUntilChosen() {
        MainWindowFixture f;
        f.show();
        TEditFrm *doc = openFile(f, "a.txt", "wrng\n");
        QVERIFY(checked(f, doc->Edit));
        QVERIFY(underlined(doc->Edit, "wrng"));
        f.main().applyExtensionHighlighter(doc, ".cpp");
        QVERIFY(checked(f, doc->Edit));
        QVERIFY(!DocumentSpeller::of(doc->Edit)->isOn());
        QVERIFY(f.run("actSpelling"));
        f.main().applyExtensionHighlighter(doc, ".java");
        QVERIFY(checked(f, doc->Edit));
        QVERIFY(DocumentSpeller::of(doc->Edit)->isOn());
    }

    // A missing or damaged dictionary is told once, in one message, and its
    // language stays unchecked; the other language works.
    void unusableDictionaries_data() {
        QTest::addColumn<QByteArray>("aff");
        QTest::addColumn<QByteArray>("dic");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << QByteArray() << QByteArray() << "ru_RU.aff\" is missing";
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << "is empty";
        QTest::newRow("garbage") << QByteArray("\x01\x02\0\xFFgarbage", 11) << QByteArray("\xFF\xFE\x01")
                                 << "ru_RU.aff";
        QTest::newRow("garbage word list")
            << QByteArray("SET UTF-8\n") << QByteArray("\x89PNG\r\n\x1A\n\0\0") << "is not a dictionary";
    }
    void unusableDictionaries() {
        QFETCH(QByteArray, aff);
        QFETCH(QByteArray, dic);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        for (const char *ext : {".aff", ".dic"})
            QVERIFY(QFile::copy(QStringLiteral("%1/en_US%2").arg(SpellService::kDictionaryFolder, ext),
                                folder.filePath(QStringLiteral("en_US%1").arg(ext))));
        if (QTest::currentDataTag() != QLatin1String("missing")) {
            MainWindowFixture::writeFile(folder.filePath("ru_RU.aff"), aff);
            MainWindowFixture::writeFile(folder.filePath("ru_RU.dic"), dic);
        }
        const DictionaryFolder use(folder.path());
        QTemporaryDir program;
        for (int run = 0; run < 2; ++run) {
            MainWindowFixture f({}, [&](const QString &dir) {
                if (run == 1) QFile::copy(program.filePath("settings.ini"), dir + "/settings.ini");
            });
            f.show();
            Editor *e = openFile(f, "page.txt", kRussianPage)->Edit;
            QVERIFY(checked(f, e));
            QVERIFY(underlined(e, "mistaek"));
            QCOMPARE(squiggles(e), 1);
            QCOMPARE(f.dialogs().messages.size(), run == 0 ? 1 : 0);
            if (run == 0) {
                QVERIFY2(f.dialogs().messages[0].text.contains(problem), qPrintable(f.dialogs().messages[0].text));
                QVERIFY(f.dialogs().messages[0].text.contains("ru_RU"));
                QVERIFY(!f.dialogs().messages[0].text.contains("en_US"));
                QVERIFY(QFile::copy(f.path("settings.ini"), program.filePath("settings.ini")));
            }
        }
    }

    // A personal word list that is binary is refused with one message and
    // left as it is; added words then last for the run.
    void binaryWordList() {
        const QByteArray binary = QByteArray::fromHex("7f454c46020101000000") + "превед\n";
        MainWindowFixture f({},
                            [&](const QString &dir) { MainWindowFixture::writeFile(dir + "/spelling.dic", binary); });
        f.show();
        Editor *e = openFile(f, "page.txt", kRussianPage)->Edit;
        QVERIFY(checked(f, e));
        QVERIFY(underlined(e, "Превед"));
        QTRY_COMPARE(f.dialogs().messages.size(), 1);
        QVERIFY(f.dialogs().messages[0].text.contains("spelling.dic"));
        entry(contextMenuOn(f, e, "ашибка"), "Add to Dictionary")->trigger();
        QVERIFY(checked(f, e));
        QVERIFY(!underlined(e, "ашибка"));
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(MainWindowFixture::readFile(f.path("spelling.dic")), binary);
    }
};

VELMORA_TEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
