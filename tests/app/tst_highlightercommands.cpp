// The highlighter commands: each sets its highlighter and the status panel,
// the "Highlighting" drop-down menu and its button, and no document.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Runs the highlighter commands in a main window and checks the active editor, the status panel
// and the Highlighting menu. A table ties each command to its caption and to the language name
// under which the registry knows the highlighter; the test then compares the editor's highlighter
// with that registry object. Further tests cover a second open document, the menu order, the
// toolbar button and a window with no document. The tests share no state: each builds its own
// MainWindowFixture, whose run triggers a command by name and tells whether it could be run.
class TestHighlighterCommands : public QObject {
    Q_OBJECT

private slots:
    void commandSetsItsHighlighter_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("language"); // empty: none
        // The caption of a command and the registry's language name often differ: actDFMH reads
        // DFM but selects Borland Forms.
        const QList<std::array<const char *, 3>> rows = {
            {"actNoH", "No Highlighting", ""},
            {"actAWKH", "AWK", "AWK"},
            {"actDFMH", "DFM", "Borland Forms"},
            {"actCS", "C# .NET", "C#"},
            {"actCPP", "C++", "C/C++"},
            {"actClipperH", "Clipper", "CA-Clipper"},
            {"actCSSH", "CSS", "Cascading Style Sheet"},
            {"actCobolH", "Cobol", "COBOL"},
            {"actIDLH", "IDL", "CORBA IDL"},
            {"actFortranH", "Fortran", "Fortran"},
            {"actFoxH", "FoxPro", "Foxpro"},
            {"actHTMLH", "HTML", "HTML"},
            {"actIniH", "Ini-files", "INI File"},
            {"actJava", "Java", "Java"},
            {"actJS", "JavaScript", "JavaScript"},
            {"actM3H", "Modula", "Modula 3"},
            {"actVBS", "VBScript", "MS VBScript"},
            {"actBatH", "Bat-files", "MS-DOS Batch"},
            {"actPasH", "Pascal", "Object Pascal"},
            {"actPerl", "Perl", "Perl"},
            {"actPHP", "PHP", "PHP"},
            {"actPython", "Python", "Python"},
            {"actRuby", "Ruby", "Ruby"},
            {"actSQL", "SQL", "SQL"},
            {"actTclH", "Tcl/Tk", "Tcl/Tk"},
            {"actTexH", "TeX", "TeX"},
            {"actUnixH", "Unix Shell", "UNIX Shell Script"},
            {"actURLH", "URL", "URI"},
            {"actBasicH", "Basic", "Visual Basic"},
            {"actVRML", "VRML", "Vrml97"},
            {"actASMH", "Assembler", "x86 Assembly"},
            {"actXML", "XML", "XML"},
        };
        // The command doubles as the row name, so a failure names it.
        for (const auto &[command, caption, language] : rows) QTest::newRow(command) << command << caption << language;
    }

    void commandSetsItsHighlighter() {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(QString, language);
        MainWindowFixture f;
        f.show();
        HighlighterRegistry *registry = f.main().highlighters();
        QAction *a = f.main().actions().action(command);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        // Start from a highlighter other than the expected one.
        const QString other = language == "XML" ? "actCPP" : "actXML";
        QVERIFY(f.run(other));
        QVERIFY(f.run(command));
        QsciLexer *expected = language.isEmpty() ? nullptr : registry->byName(language);
        // Null is right only for the row with no language; for the others it would mean that the
        // registry does not know the name.
        QVERIFY(language.isEmpty() || expected);
        QCOMPARE(f.edit()->highlighter(), expected);
        // The panel says "No highlight", not the command's caption "No Highlighting".
        QCOMPARE(f.main().statusPanel(1), language.isEmpty() ? QString("No highlight") : language);
    }

    void onlyTheActiveDocumentChanges() {
        MainWindowFixture f;
        f.show();
        TEditFrm *first = f.doc();
        QsciLexer *before = first->Edit->highlighter();
        f.main().NewDocumentWindow(QString());
        // The new document must be the active one, or the command below would prove nothing about
        // the first.
        QVERIFY(f.doc() != first);
        QVERIFY(f.run("actPython"));
        QCOMPARE(f.edit()->highlighter(), f.main().highlighters()->byName("Python"));
        QCOMPARE(first->Edit->highlighter(), before);
    }

    void menuInItsOrder() {
        MainWindowFixture f;
        QMenu *menu = f.main().menu("highMenu");
        QVERIFY(menu);
        QStringList items;
        // Separators become a dash, so their place is compared too.
        for (QAction *a : menu->actions()) items << (a->isSeparator() ? QString("-") : a->objectName());
        const QStringList expected = {
            "actNoH",  "-",         "actHTMLH", "actPasH",     "actCSSH",   "actJS",     "actVBS",  "actXML",
            "actPHP",  "actPerl",   "actCPP",   "actSQL",      "actJava",   "actPython", "actCS",   "actVRML",
            "actRuby", "actBasicH", "actURLH",  "actASMH",     "actCobolH", "actBatH",   "actIniH", "actClipperH",
            "actDFMH", "actIDLH",   "actUnixH", "actFortranH", "actFoxH",   "actTexH",   "actTclH", "actM3H"};
        QCOMPARE(items, expected);
        // AWK has a command but no menu item.
        QVERIFY(!items.contains("actAWKH"));
        QVERIFY(f.main().actions().action("actAWKH"));
    }

    void dropDownButtonOnTheMainBar() {
        MainWindowFixture f;
        f.show();
        QAction *high = f.main().actions().action("actHigh");
        QVERIFY(high);
        QCOMPARE(high->toolTip(), QString("Highlighting"));
        QCOMPARE(high->menu(), f.main().menu("highMenu"));
        auto *button = qobject_cast<QToolButton *>(f.main().toolBar("MainBar")->widgetForAction(high));
        QVERIFY(button);
        // DelayedPopup opens the menu only while the button is held down; the other modes open it
        // on a click of the button or its arrow.
        QVERIFY(button->popupMode() != QToolButton::DelayedPopup);
        QVERIFY(f.run("actHigh"));
        // The menu may open only once the event loop runs, so this polls instead of checking at
        // once.
        QTRY_VERIFY(f.main().menu("highMenu")->isVisible());
        // Hidden again so that no popup is left open when the fixture goes.
        f.main().menu("highMenu")->hide();
    }

    void withoutDocumentNothingHappens() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.run("actCloseAll"));
        QVERIFY(f.main().documents().isEmpty());
        // A marker text: a command that still wrote to the panel would replace it.
        f.main().setStatusPanel(1, "unchanged");
        // These commands still run with no document open and just find nothing to change, unlike
        // actHigh below, which is refused.
        for (const char *command : {"actNoH", "actHTMLH", "actAWKH", "actXML"}) QVERIFY(f.run(command));
        QCOMPARE(f.main().statusPanel(1), QString("unchanged"));
        QVERIFY(!QFile::exists(f.path("errors.log")));
        // The drop-down button follows whether a document is open.
        QVERIFY(!f.run("actHigh"));
        QVERIFY(!f.main().actions().action("actHigh")->isEnabled());
        f.main().NewDocumentWindow(QString());
        // Enabled states are refreshed explicitly rather than waited for.
        f.main().actions().updateAll();
        QVERIFY(f.main().actions().action("actHigh")->isEnabled());
    }
};

VELMORA_TEST_MAIN(TestHighlighterCommands)
#include "tst_highlightercommands.moc"
