// Code folding: the View switch, the fold margin of the highlighters that
// fold, and folding and unfolding from the editor's context menu.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/core/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QMenu>
#include <QTest>

namespace {

const QByteArray kPage = "<html>\n"
                         "<body>\n"
                         "<div>\n"
                         "<p>one</p>\n"
                         "<p>two</p>\n"
                         "</div>\n"
                         "<p>after</p>\n"
                         "</body>\n"
                         "</html>\n";

// Tells whether folding has left the line visible; a line merely scrolled out of view still counts
// as shown.
bool lineShown(Editor *e, int line) {
    return e->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) != 0;
}

// Collects the hidden lines in ascending order, so a result can be compared with a literal list;
// empty means nothing is folded away.
QList<int> hiddenLines(Editor *e) {
    QList<int> out;
    for (int i = 0; i < e->lineCount(); ++i)
        if (!lineShown(e, i)) out << i;
    return out;
}

bool hasFoldHeader(Editor *e) {
    // Fold levels come from styling, which Scintilla otherwise does lazily, so the whole document
    // (0 to -1) is styled before the levels are read. The header flag is one bit of the level,
    // hence the mask.
    e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    for (int i = 0; i < e->lineCount(); ++i)
        if (e->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(i))
            & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
            return true;
    return false;
}

TEditFrm *openFile(MainWindowFixture &f, const QString &name, const QByteArray &bytes) {
    MainWindowFixture::writeFile(f.path(name), bytes);
    return f.main().files().openDocument(f.path(name), FileForm::BySetting);
}

} // namespace

class TestFolding : public QObject {
    Q_OBJECT
private slots:
    // Off at first; switched on, an HTML element's body folds away and
    // comes back, and switched off again nothing stays hidden.
    void foldingHidesAnElementsBody() {
        MainWindowFixture f;
        f.show();
        Editor *e = openFile(f, "page.html", kPage)->Edit;
        QAction *folding = f.main().actions().action("actFolding");
        QVERIFY(folding && !folding->isChecked());
        QVERIFY(!e->foldMarginShown());

        QVERIFY(f.run("actFolding"));
        QVERIFY(folding->isChecked());
        QVERIFY(e->foldMarginShown());
        // The default is the opposite of the expected value, here and after switching off, so a
        // key that was never written fails the check.
        QVERIFY(SettingsStore(f.path("settings.ini")).readBool("VELMORA", "Folding", false));

        e->foldLine(2); // <div>: its paragraphs go, the element after it stays
        QVERIFY(lineShown(e, 2) && !lineShown(e, 3) && !lineShown(e, 4) && lineShown(e, 6));
        QVERIFY(f.run("actUnfoldAll"));
        QCOMPARE(hiddenLines(e), QList<int>());
        QVERIFY(f.run("actFoldAll"));
        QCOMPARE(hiddenLines(e), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));

        // Everything is still folded at this point, so the empty list below shows that switching
        // off also unfolds.
        QVERIFY(f.run("actFolding"));
        QVERIFY(!e->foldMarginShown());
        QCOMPARE(hiddenLines(e), QList<int>());
        QVERIFY(!SettingsStore(f.path("settings.ini")).readBool("VELMORA", "Folding", true));
    }

    // With the switch stored on, each document gets a fold margin exactly
    // when its highlighter folds, and that highlighter does fold.
    void marginForTheHighlightersThatFold_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("folds");
        QTest::newRow("HTML") << "a.html" << kPage << true;
        QTest::newRow("XML") << "a.xml" << QByteArray("<a>\n<b/>\n</a>\n") << true;
        QTest::newRow("C/C++") << "a.cpp" << QByteArray("int f() {\n  return 1;\n}\n") << true;
        QTest::newRow("Java") << "A.java" << QByteArray("class A {\n  int x;\n}\n") << true;
        QTest::newRow("JavaScript") << "a.js" << QByteArray("function f() {\n  return 1;\n}\n") << true;
        QTest::newRow("CSS") << "a.css" << QByteArray("p {\n  color: red;\n}\n") << true;
        QTest::newRow("PHP") << "a.php" << QByteArray("<?php\nfunction f() {\n  return 1;\n}\n?>\n") << true;
        QTest::newRow("Python") << "a.py" << QByteArray("def f():\n    return 1\n\nx = 2\n") << true;
        QTest::newRow("Pascal") << "a.pas" << QByteArray("begin\n  x := 1;\nend.\n") << true;
        // The last two rows expect no margin: one has a highlighter that does not fold, the other
        // has braces but no highlighter.
        QTest::newRow("own INI highlighter") << "a.ini" << QByteArray("[a]\nb=1\n") << false;
        QTest::newRow("no highlighter") << "a.txt" << QByteArray("{\n}\n") << false;
    }
    void marginForTheHighlightersThatFold() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(bool, folds);
        // The callback writes the settings file, so the switch is already on when the document
        // opens, unlike in the first test, which turns it on afterwards.
        MainWindowFixture f({}, [](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/settings.ini", "[VELMORA]\r\nFolding=1\r\n");
        });
        f.show();
        QVERIFY(f.main().actions().action("actFolding")->isChecked());
        Editor *e = openFile(f, name, text)->Edit;
        QCOMPARE(e->foldMarginShown(), folds);
        if (folds) QVERIFY(hasFoldHeader(e));
    }

    // A folded document that loses its highlighter shows all its lines.
    void changingTheHighlighterUnfolds() {
        MainWindowFixture f;
        f.show();
        TEditFrm *doc = openFile(f, "page.html", kPage);
        QVERIFY(f.run("actFolding"));
        QVERIFY(f.run("actFoldAll"));
        // Without this check the final comparison would also pass if nothing had been folded.
        QVERIFY(!hiddenLines(doc->Edit).isEmpty());
        f.main().applyHighlighter(doc, nullptr);
        QVERIFY(!doc->Edit->foldMarginShown());
        QCOMPARE(hiddenLines(doc->Edit), QList<int>());
    }

    // The fold commands are in the editor's context menu and the switch in View.
    void menuPlaces() {
        MainWindowFixture f;
        f.show();
        // Actions are compared by pointer, so a menu must hold the very action the command name
        // gives, not one that looks the same.
        const QList<QAction *> popup = f.main().menu("popup")->actions();
        QVERIFY(popup.contains(f.main().actions().action("actFoldAll")));
        QVERIFY(popup.contains(f.main().actions().action("actUnfoldAll")));
        QVERIFY(f.main().menu("mipView")->actions().contains(f.main().actions().action("actFolding")));
    }
};

VELMORA_TEST_MAIN(TestFolding)
#include "tst_folding.moc"
