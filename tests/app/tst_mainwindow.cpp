// The main window over a temporary program folder: start-up, shut-down,
// settings order, the error guard, the frame and its status panels.
#include "app/DocTabs.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"
#include "web/BrowserView.h"

#include <QDir>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// Turns a settings file into a flat list such as "[FORM]Top", in file order. The section line
// keeps its brackets and is put before each key that follows. trimmed() removes the CR that
// splitting at '\n' leaves, and only the first '=' ends a key. Repeated keys stay in the list, so
// a key written twice shows up in a comparison.
QStringList keysInOrder(const QByteArray &ini) {
    QStringList keys;
    QString section;
    for (const QByteArray &raw : ini.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            section = line;
        else if (line.contains('='))
            keys << section + line.left(line.indexOf('='));
    }
    return keys;
}

// The 24 keys expected before the settings of the open document. [EDITOR]Ext has to stay last,
// because firstStartInAnEmptyFolder appends the other [EDITOR] keys behind it and the comparison
// depends on order.
const QStringList kOrderWithoutDocument = {
    "[FORM]Top",          "[FORM]Left",          "[FORM]Width",         "[FORM]Height",        "[GENERAL]Maxf",
    "[GENERAL]Integrate", "[GENERAL]Coolbar",    "[GENERAL]TagToolbar", "[GENERAL]StatusBar1", "[GENERAL]StatusBar2",
    "[GENERAL]Mainbar",   "[GENERAL]Valid",      "[GENERAL]AutoSave",   "[GENERAL]Language",   "[GENERAL]HTMLSymbols",
    "[GENERAL]ASInt",     "[GENERAL]UseUnicode", "[GENERAL]ACFile",     "[PRINT]Colors",       "[PRINT]Numbers",
    "[PRINT]Wrap",        "[PRINT]SelectedOnly", "[PRINT]Highlight",    "[EDITOR]Ext"};

} // namespace

// Each test builds its own MainWindowFixture, so no settings, logs or documents pass from one test
// to the next. Start-up files have to come from the fixture's callback; files written after the
// constructor only matter to later commands and to closing.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void firstStartInAnEmptyFolder() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        QVERIFY(m.windowTitle().startsWith("Velmora v0.2")); // a maximised document adds its name
        // The position is checked on the outer rectangle, but the size on geometry(), which in Qt
        // leaves out the window frame.
        QCOMPARE(m.outerGeometry().topLeft(), QPoint(195, 127));
        QCOMPARE(m.geometry().size(), QSize(704, 420));
        // isVisible() is true only when the parents are shown as well, so show() has to come
        // before this.
        QVERIFY(m.findChild<QWidget *>("CoolBar")->isVisible() && m.findChild<QStatusBar *>("StatusBar1")->isVisible()
                && m.findChild<QStatusBar *>("StatusBar2")->isVisible());
        QCOMPARE(m.documents().size(), 1);
        QVERIFY(f.edit()->isEmptyText());
        QVERIFY(!f.edit()->modified());
        QCOMPARE(f.doc()->caption(), QString());
        QCOMPARE(m.statusPanel(1), QString("No highlight"));

        // The settings are written while the window closes, so the file can be read only after
        // this call.
        m.close();
        QCOMPARE(f.terminations(), 1);
        QStringList keys = keysInOrder(MainWindowFixture::readFile(f.path("settings.ini")));
        // Keys of one section stay together in the file: compare each
        // section's order with the order of the writes.
        QStringList expected = kOrderWithoutDocument;
        // These names carry no section; the loop below adds it. With the 24 keys above they make
        // 43, and a missing, additional or moved key fails the comparison.
        const QStringList editor = {
            "ReadOnly",         "WordWrap",     "Color",        "LineSpace",     "ActiveLineColor",
            "GutterColor",      "SelColor",     "SelTextColor", "LineNumbers",   "WantTabs",
            "WantReturns",      "Font",         "GutterFont",   "RightEdge",     "TrimTrailingSpaces",
            "ShowSpecialChars", "TabsToSpaces", "SmartTabs",    "ShowScrollHint"};
        for (const QString &k : editor) expected << "[EDITOR]" + k;
        QCOMPARE(keys, expected);
        QVERIFY(MainWindowFixture::readFile(f.path("settings.ini")).contains("Font=Courier New,10,,0,clWindowText,1"));
    }

    // The actExit command ends the program without storing settings or deleting anything. Closing
    // the window takes the other path, which firstStartInAnEmptyFolder and
    // closeRemovesTemporaryFiles check.
    void exitWritesNothing() {
        MainWindowFixture f;
        f.show();
        MainWindowFixture::writeFile(f.path("Test.html"), "x");
        QVERIFY(f.run("actExit"));
        QCOMPARE(f.terminations(), 1);
        QVERIFY(!QFile::exists(f.path("settings.ini")));
        QVERIFY(QFile::exists(f.path("Test.html"))); // temporary files stay
    }

    void closeRemovesTemporaryFiles() {
        MainWindowFixture f;
        f.show();
        MainWindowFixture::writeFile(f.path("Test.html"), "x");
        MainWindowFixture::writeFile(f.path("validator/test.html"), "x");
        f.main().close();
        QVERIFY(!QFile::exists(f.path("Test.html")));
        QVERIFY(!QFile::exists(f.path("validator/test.html")));
    }

    void settingsComeBack() {
        const auto prepare = [](const QString &dir) {
            // The values are chosen to test the reading: a key in the wrong case, numbers outside
            // their range, a font with semicolons and missing parts, and a colour given in words.
            MainWindowFixture::writeFile(dir + "/settings.ini",
                                         "[FORM]\r\nLeft=20\r\nTop=30\r\nWidth=760\r\nHeight=500\r\n"
                                         "[GENERAL]\r\nautosave=1\r\nASInt=-5\r\nMaxf=99999\r\nStatusBar2=0\r\n"
                                         "Kind=300\r\n"
                                         "[EDITOR]\r\nWordWrap=0\r\nFont=Arial;12;BI\r\nSelColor=dark blue\r\n");
        };
        MainWindowFixture f({}, prepare);
        f.show();
        Tmainfrm &m = f.main();
        // Inside the offscreen screen (800 x 600), where edge snapping leaves it.
        QCOMPARE(m.outerGeometry(), QRect(20, 30, 760, 500));
        QVERIFY(m.isAutosaving());
        QCOMPARE(m.autosaveInterval(), 300000); // below the range: the default
        // Clamping differs from cutting off high bits: 99999 becomes 65535 and not 34463, and
        // Kind=300 below becomes 255 and not 44. ASInt=-5 above is not clamped but replaced by its
        // default.
        QCOMPARE(m.run().Maxf, 65535);          // above the range: clamped
        QCOMPARE(m.run().Kind, 255);
        QVERIFY(!m.findChild<QStatusBar *>("StatusBar2")->isVisible());
        const Editor::Settings e = f.edit()->currentSettings();
        QVERIFY(!e.wordWrap);
        // The file gives only three parts, divided by semicolons. The text form has six, divided
        // by commas, so the last three come from defaults.
        QCOMPARE(e.font.toText(), QString("Arial,12,BI,0,clWindowText,1"));
        QCOMPARE(e.selColor, ColorValues::clNavy);
        m.close();
        const QByteArray ini = MainWindowFixture::readFile(f.path("settings.ini"));
        // The key is found whatever its case, and the write replaces the old line "autosave="
        // instead of adding a second one beside it.
        QVERIFY(ini.contains("AutoSave=1\r\n"));
        QVERIFY(!ini.contains("autosave="));
        QVERIFY(ini.contains("Kind=300")); // written only by the project-type dialog
    }

    void garbageSettingsGiveDefaults() {
        MainWindowFixture f({}, [](const QString &dir) {
            QByteArray junk;
            // As 7919 is odd, any 256 steps in a row give every byte value once. The 4096 bytes
            // are thus 16 rounds of all values, including zero, '[', '=' and line breaks, and they
            // are the same on each run.
            for (int i = 0; i < 4096; ++i) junk += char((i * 7919) % 256);
            // The leading line break ends the junk, so that [FORM] stands at the start of its own
            // line. What follows has the right sections but unusable values: a number with no hex
            // digits, a key without '=', and fonts without a name.
            junk += "\n[FORM]\nLeft=$GGGG\nTop\n[EDITOR]\nColor=dark blue\nFont=\nGutterFont=;;;;;\n";
            MainWindowFixture::writeFile(dir + "/settings.ini", junk);
        });
        f.show();
        QCOMPARE(f.main().outerGeometry().topLeft(), QPoint(195, 127));
        const Editor::Settings e = f.edit()->currentSettings();
        QCOMPARE(e.color, ColorValues::clWindow);
        QCOMPARE(e.font.name, QString("Courier New"));
        QCOMPARE(e.gutterFont.name, QString("Terminal"));
    }

    // Kind selects the template: 4 takes My Project.tpl and 0 takes HTML Strict.tpl. Both files
    // exist in every row, so the empty text for kinds 5 and 8 does not come from a missing file.
    void startupTemplate_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("kind 4") << 4 << QStringList() << "my project\r\n";
        QTest::newRow("kind 0") << 0 << QStringList() << "<html>\r\n<head>\r\n</head>\r\n";
        QTest::newRow("kind 5 has none") << 5 << QStringList() << "";
        QTest::newRow("kind 8 has none") << 8 << QStringList() << "";
        QTest::newRow("two arguments are ignored") << 4 << QStringList{"a.txt", "b.txt"} << "my project\r\n";
    }
    void startupTemplate() {
        QFETCH(int, kind);
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        MainWindowFixture f(arguments, [kind](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/settings.ini",
                                         "[GENERAL]\r\nKind=" + QByteArray::number(kind) + "\r\n");
            MainWindowFixture::writeFile(dir + "/templates/My Project.tpl", "my project\n");
            MainWindowFixture::writeFile(dir + "/templates/HTML Strict.tpl", "<html>\n<head>\n</head>\n");
        });
        f.show();
        // The templates are written with LF and arrive with CR LF: the 11 bytes of "my project\n"
        // become 12 characters. textLength() counts both characters of a break. The template text
        // also leaves the document unmodified and unnamed.
        QCOMPARE(f.edit()->wholeText(), text);
        QCOMPARE(f.edit()->textLength(), qint64(text.size()));
        QVERIFY(!f.edit()->modified());
        QCOMPARE(f.doc()->caption(), QString());
    }

    void missingTemplateIsLogged() {
        // The templates folder exists but is empty, so opening the template fails. Start-up has to
        // go on and still give one document.
        MainWindowFixture f({}, [](const QString &dir) { QDir(dir).mkpath("templates"); });
        f.show();
        QCOMPARE(f.main().documents().size(), 1);
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("Cannot open file"));
    }

    void errorInACommandIsLogged() {
        MainWindowFixture f;
        f.main().actions().add(
            {.name = "actFails", .caption = "Fails", .execute = [] { throw std::runtime_error("It broke"); }});
        // run() returns false because the command threw; the exception itself does not get out to
        // the caller.
        QVERIFY(!f.run("actFails"));
        const QList<QByteArray> lines = MainWindowFixture::readFile(f.path("errors.log")).split('\n');
        // A log entry is three lines ended by CR LF: the heading, the message with a full stop
        // added, and a blank one. Splitting at '\n' leaves an empty fourth piece, and the CR stays
        // at the end of the others.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].contains(". Exception std::runtime_error in module "));
        QCOMPARE(lines[1], QByteArray("It broke.\r"));
        QCOMPARE(lines[2], QByteArray("\r"));
    }

    // Closing asks once about modified documents; Cancel keeps everything.
    void unsavedTextIsNeverLostSilently() {
        MainWindowFixture f;
        f.show();
        f.edit()->replaceSelection("work");
        // Answers are queued before the command runs, because the question is asked and answered
        // inside the call. Each Cancel here serves one question, so a second question for the same
        // document would show in messages.size().
        f.dialogs().messageAnswers.push_back(Dialogs::Cancel);
        QVERIFY(f.run("actClose"));
        QCOMPARE(f.terminations(), 0);
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].caption, QString("Velmora v0.2"));
        // The question comes before any writing: a cancelled close leaves no settings file behind.
        QVERIFY(!QFile::exists(f.path("settings.ini")));
        f.dialogs().messageAnswers.push_back(Dialogs::Cancel);
        QVERIFY(f.run("actExit"));
        QCOMPARE(f.terminations(), 0);

        // Yes saves through Save As; the chosen file holds the text.
        f.dialogs().messageAnswers.push_back(Dialogs::Yes);
        // The document has no file name yet, so Yes leads on to a file dialog, which needs its own
        // queued answer.
        f.dialogs().fileAnswers.push_back(f.path("work.txt"));
        f.main().close();
        QCOMPARE(f.terminations(), 1);
        QCOMPARE(MainWindowFixture::readFile(f.path("work.txt")), QByteArray("work"));
    }

    void nothingModifiedAsksNothing() {
        MainWindowFixture f;
        f.show();
        f.main().close();
        QCOMPARE(f.dialogs().messages.size(), 0);
        QCOMPARE(f.terminations(), 1);
    }

    void unwritableSettingsStillClose() {
        // A folder with the name settings.ini makes the file impossible to create. Closing has to
        // report this once, log it and still end the program.
        MainWindowFixture f({}, [](const QString &dir) { QDir(dir).mkpath("settings.ini"); });
        f.show();
        f.main().close();
        QCOMPARE(f.terminations(), 1);
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].icon, Dialogs::Icon::Error);
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("Cannot create file"));
    }

    void statusPanels() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        f.edit()->replaceWholeText("ab\ncd");
        // The line break counts as two characters, so the text is a, b, CR, LF, c, d: 6 in all.
        // Offsets 1 to 5 take in b, CR, LF and c, which gives 4.
        f.edit()->setSelectionOffsets(1, 5);
        // The tick is called directly, so the test does not wait for the timer.
        m.statusTimerTick();
        QCOMPARE(m.statusPanel(3), QString("Sel text length: 4"));
        QCOMPARE(m.statusPanel(4), QString("All text length: 6"));
        QCOMPARE(m.statusPanel(5), QString("Lines count: 2"));
        f.doc()->close();
        QCoreApplication::processEvents();
        m.statusTimerTick(); // with no document the panels are empty
        QCOMPARE(m.statusPanel(4), QString());
        m.resize(900, 500);
        QCoreApplication::processEvents();
        // The panel's limit follows the outer width, frame included, by integer division: an outer
        // width of 900 gives 150.
        QCOMPARE(m.findChild<QStatusBar *>("StatusBar1")->findChild<QWidget *>("StatusBar1Panel2")->maximumWidth(),
                 m.outerGeometry().width() / 6);
    }

    // The tab selection brings its window to the front.
    void tabStrip() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        TEditFrm *second = m.NewDocumentWindow(f.path("two.txt"));
        QCOMPARE(m.docs()->count(), 2);
        QCOMPARE(m.docs()->tabText(1), QString("two.txt"));
        QCOMPARE(m.docs()->currentIndex(), 1);
        // The new document's tab is already current, and selecting it again would signal no
        // change. Going to tab 0 first makes the next call a real change that has to activate the
        // second window.
        m.docs()->setCurrentIndex(0);
        m.docs()->setCurrentIndex(1);
        QCOMPARE(m.activeDocument(), second);
        second->close();
        QCoreApplication::processEvents();
        QCOMPARE(m.docs()->count(), 1);
    }

    // Keys that the editor binds itself go to the commands that own them.
    void commandShortcutsWinInTheEditor() {
        MainWindowFixture f;
        f.show();
        // Key events reach shortcuts only through an active window with a focused widget, so both
        // are set before the key is sent.
        f.main().activateWindow();
        f.edit()->setFocus();
        QTest::keyClick(f.edit(), Qt::Key_Escape);
        QCOMPARE(f.terminations(), 1);
    }

    void browserTabWritesTestHtml() {
        MainWindowFixture f;
        f.show();
        f.edit()->replaceWholeText("<p>hi</p>");
        // Turning to the second page writes the text to Test.html at once and shows that file in
        // the browser. This is no save of the document, and its modified flag is clear afterwards.
        f.doc()->pagec->setCurrentIndex(1);
        QCOMPARE(MainWindowFixture::readFile(f.path("Test.html")), QByteArray("<p>hi</p>"));
        QVERIFY(!f.edit()->modified());
        QCOMPARE(BrowserView::url(f.doc()->browser()), QUrl::fromLocalFile(f.path("Test.html")));
    }
};

VELMORA_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
