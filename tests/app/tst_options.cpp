// The Options dialog through the main window: what it shows, what OK applies
// and in which order, where a bad field stops, and what Cancel keeps.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/TOptFrm.h"
#include "app/core/ColorValue.h"
#include "app/core/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Both the object name and the widget type have to match, or findChild gives null. The helpers
// below use the result at once, so the warning is what tells which control was asked for.
template <typename W> W *field(QDialog &d, const char *name) {
    W *w = d.findChild<W *>(QLatin1String(name));
    if (!w) qWarning("no control %s", name);
    return w;
}

void check(QDialog &d, const char *name, bool on) { field<QCheckBox>(d, name)->setChecked(on); }
void type(QDialog &d, const char *name, const QString &text) { field<QLineEdit>(d, name)->setText(text); }
// The name has to be in the list: findText gives -1 for an unknown one, and setting that index
// leaves the combo box with no selection.
void pick(QDialog &d, const char *name, const QString &colorName) {
    auto *list = field<QComboBox>(d, name);
    list->setCurrentIndex(list->findText(colorName));
}

ColorValue named(const char *name) {
    // Starting at 0 keeps the result defined even if fromText were to leave it untouched.
    ColorValue c = 0;
    ColorValues::fromText(QLatin1String(name), &c);
    return c;
}

// One setting in the order OK applies them, and whether it has the value
// the dialog was given (every one differs from its default).
struct Probe {
    const char *name;
    std::function<bool(Tmainfrm &, const Editor::Settings &)> changed;
};

// The position in this list is what the tests count by. A field that fails at index n leaves the
// probes 0 to n-1 true and the others false, so adding or moving a probe changes the "applied"
// numbers in okAppliesInOrderUpToABadField_data. Program-wide settings are read from the main
// window, the editor's from the settings passed in.
const QList<Probe> &applyOrder() {
    using S = const Editor::Settings &;
    static const QList<Probe> probes = {
        {"ASInt", [](Tmainfrm &m, S) { return m.autosaveInterval() == 60000; }},
        {"HTMLSymbols", [](Tmainfrm &m, S) { return m.run().HTMLSymbols; }},
        {"ReadOnly", [](Tmainfrm &, S e) { return e.readOnly; }},
        {"WordWrap", [](Tmainfrm &, S e) { return !e.wordWrap; }},
        {"AutoSave", [](Tmainfrm &m, S) { return m.isAutosaving(); }},
        {"UseUnicode", [](Tmainfrm &m, S) { return m.run().UseUnicode; }},
        {"Integrate", [](Tmainfrm &m, S) { return m.run().Integrate; }},
        {"Maxf", [](Tmainfrm &m, S) { return m.run().Maxf == 25; }},
        {"RightEdge", [](Tmainfrm &, S e) { return e.rightEdge == 80; }},
        {"TrimTrailingSpaces", [](Tmainfrm &, S e) { return !e.trimTrailingSpaces; }},
        {"ShowSpecialChars", [](Tmainfrm &, S e) { return e.showSpecialChars; }},
        {"TabsToSpaces", [](Tmainfrm &, S e) { return !e.tabsToSpaces; }},
        {"SmartTabs", [](Tmainfrm &, S e) { return !e.smartTabs; }},
        {"ShowScrollHint", [](Tmainfrm &, S e) { return !e.showScrollHint; }},
        {"ActiveLineColor", [](Tmainfrm &, S e) { return e.activeLineColor == named("clYellow"); }},
        {"Color", [](Tmainfrm &, S e) { return e.color == named("clCream"); }},
        {"GutterColor", [](Tmainfrm &, S e) { return e.gutterColor == named("clSilver"); }},
        {"SelColor", [](Tmainfrm &, S e) { return e.selColor == named("clMaroon"); }},
        {"SelTextColor", [](Tmainfrm &, S e) { return e.selTextColor == named("clWhite"); }},
        {"LineSpace", [](Tmainfrm &, S e) { return e.lineSpace == 3; }},
        {"WantReturns", [](Tmainfrm &, S e) { return !e.wantReturns; }},
        {"WantTabs", [](Tmainfrm &, S e) { return !e.wantTabs; }},
        {"LineNumbers", [](Tmainfrm &, S e) { return !e.lineNumbers; }},
    };
    return probes;
}

// Gives every control a value off its default.
void changeEverything(QDialog &d) {
    // Each value here has to be the one its probe in applyOrder() looks for. The compiler fields
    // and cbReopenLast have no probe and are left out; tests that need them set them on their own.
    type(d, "edtASInt", "60000");
    check(d, "cbHTMLSym", true);
    check(d, "cbReadOnly", true);
    check(d, "cbWWrap", false);
    check(d, "cbAutoSave", true);
    check(d, "cbUseUnicode", true);
    check(d, "cbIntReg", true);
    type(d, "edtMaxFCount", "25");
    type(d, "edtRightEdge", "80");
    check(d, "cbTrimTrailingSpaces", false);
    check(d, "cbSpecChars", true);
    check(d, "cbTabToSpaces", false);
    check(d, "cbSmartTabs", false);
    check(d, "cbShowScrollHint", false);
    pick(d, "cbALColor", "clYellow");
    pick(d, "cbPageColor", "clCream");
    pick(d, "cbGutterColor", "clSilver");
    pick(d, "cbSelColor", "clMaroon");
    pick(d, "cbSelTextColor", "clWhite");
    type(d, "edtLineSp", "3");
    check(d, "cbWantR", false);
    check(d, "cbWantT", false);
    check(d, "cbEdLineNum", false);
}

// click() runs the button's handler before it returns, so result() already tells how the dialog
// ended. The onExec callbacks hand this value back as the outcome of the dialog.
int press(QDialog &d, const char *button) {
    field<QPushButton>(d, button)->click();
    return d.result();
}

} // namespace

// A test sets onExec before it runs actOptions. The callback then works the controls while the
// dialog exists, and the effects are checked after run() returns.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    // The dialog shows the settings as they stand; the compiler fields come
    // from settings.ini, an absent key giving an empty field.
    void showsTheCurrentSettings() {
        MainWindowFixture f({}, [](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/settings.ini",
                                         "[GENERAL]\r\nComp=/usr/bin/cc\r\nMaxf=7\r\nASInt=1500\r\n"
                                         "[EDITOR]\r\nSelColor=$00123456\r\nRightEdge=72\r\n");
        });
        f.show();
        // The callback only collects, and the checks follow after run(). The controls exist just
        // while the dialog does, and a failing QCOMPARE leaves its function without a value, which
        // does not fit a callback that returns an int.
        QMap<QString, QString> shown;
        bool fixedSize = false;
        QStringList tabs;
        QString caption;
        int pageColors = 0;
        f.dialogs().onExec = [&](QDialog &d) {
            caption = d.windowTitle();
            // Equal minimum and maximum sizes mean that the user cannot resize the dialog. The
            // width and height have only lower bounds, so a larger dialog passes too.
            fixedSize = d.minimumSize() == d.maximumSize() && d.width() >= 398 && d.height() >= 261;
            auto *pc = field<QTabWidget>(d, "pc");
            for (int i = 0; i < pc->count(); ++i) tabs << pc->tabText(i);
            // One map serves three kinds of control, keyed by object name; check boxes are stored
            // as "1" or "0" so that they fit in with the texts.
            for (auto *e : d.findChildren<QLineEdit *>()) shown[e->objectName()] = e->text();
            for (auto *c : d.findChildren<QComboBox *>()) shown[c->objectName()] = c->currentText();
            for (auto *c : d.findChildren<QCheckBox *>()) shown[c->objectName()] = c->isChecked() ? "1" : "0";
            pageColors = field<QComboBox>(d, "cbPageColor")->count();
            return press(d, "btnCancel");
        };
        QVERIFY(f.run("actOptions"));
        QCOMPARE(caption, QString("Options"));
        QCOMPARE(tabs, QStringList({"General", "Editor"}));
        QVERIFY(fixedSize);
        QCOMPARE(shown["edtComp"], QString("/usr/bin/cc"));
        QCOMPARE(shown["edtCompParam"], QString());
        QCOMPARE(shown["edtMaxFCount"], QString("7"));
        QCOMPARE(shown["edtASInt"], QString("1500"));
        QCOMPARE(shown["edtRightEdge"], QString("72"));
        // From here on, apart from cbSelColor, the values are defaults, as the prepared file has
        // no keys for them.
        QCOMPARE(shown["edtLineSp"], QString("0"));
        QCOMPARE(shown["cbPageColor"], QString("clWindow"));
        QCOMPARE(shown["cbALColor"], QString("clInactiveCaptionText"));
        QCOMPARE(shown["cbGutterColor"], QString("clBtnFace"));
        QCOMPARE(shown["cbSelTextColor"], QString("clWindow"));
        // A colour without a name is shown as its number.
        QCOMPARE(shown["cbSelColor"], QString("$00123456"));
        QCOMPARE(shown["cbWWrap"], QString("1"));
        QCOMPARE(shown["cbAutoSave"], QString("0"));
        QCOMPARE(shown["cbReopenLast"], QString("0"));
        // 20 fixed and 30 system colours: the table without clNone and clDefault.
        QCOMPARE(pageColors, 50);
    }

    // OK applies the fields in a fixed order; a bad numeric field stops the
    // applying there, and the error goes to the log.
    void okAppliesInOrderUpToABadField_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("applied"); // settings of applyOrder() that get the new value
        // 23 is the full length of applyOrder(), so every probe has to report its new value.
        QTest::newRow("all good") << QString() << QString() << 23;
        // The interval is the first field applied, so a bad one leaves all the others as they
        // were.
        QTest::newRow("negative interval") << "edtASInt"
                                           << "-5" << 0;
        QTest::newRow("interval in letters") << "edtASInt"
                                             << "often" << 0;
        // 65536 is one above the limit and is refused here, not clamped. Maxf has index 7 in
        // applyOrder(), so the seven settings before it, ASInt to Integrate, are applied.
        QTest::newRow("history count above 65535") << "edtMaxFCount"
                                                   << "65536" << 7;
        // The second character is the letter O, not a zero. RightEdge has index 8, so Maxf is the
        // last setting applied.
        QTest::newRow("right edge not a number") << "edtRightEdge"
                                                 << "8O" << 8;
        // LineSpace has index 19: the colours before it are applied, while WantReturns, WantTabs
        // and LineNumbers keep their old values.
        QTest::newRow("letters as line space") << "edtLineSp"
                                               << "abc" << 19;
    }
    void okAppliesInOrderUpToABadField() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(int, applied);
        MainWindowFixture f;
        f.show();
        f.dialogs().onExec = [&](QDialog &d) {
            changeEverything(d);
            type(d, "edtComp", "gcc");
            // The bad text has to go in after changeEverything(), which would otherwise overwrite
            // it with a good value.
            if (!control.isEmpty()) type(d, qPrintable(control), text);
            return press(d, "btnOK");
        };
        const bool ran = f.run("actOptions");
        // A field that cannot be applied makes the whole command report failure, even when earlier
        // fields have taken effect.
        QCOMPARE(ran, control.isEmpty());
        const Editor::Settings e = f.edit()->currentSettings();
        for (int i = 0; i < applyOrder().size(); ++i) {
            const Probe &p = applyOrder()[i];
            // This checks both sides of the stop. With applied at 8, Maxf at index 7 must have
            // changed and RightEdge at index 8 must not.
            QVERIFY2(p.changed(f.main(), e) == (i < applied), p.name);
        }
        const QByteArray log = MainWindowFixture::readFile(f.path("errors.log"));
        QCOMPARE(log.isEmpty(), control.isEmpty());
        // The log entry has to quote the text that was typed, such as "8O", so that the user can
        // find the field.
        if (!control.isEmpty()) QVERIFY2(log.contains(text.toUtf8()), log.constData());
        // The compiler field is stored before anything is applied.
        QCOMPARE(SettingsStore(f.path("settings.ini")).readString("GENERAL", "Comp", "?"), QString("gcc"));
    }

    // Cancel keeps what was typed as the compiler and its parameters and
    // drops every other change.
    void cancelKeepsOnlyTheCompilerFields() {
        MainWindowFixture f;
        f.show();
        const Editor::Settings before = f.edit()->currentSettings();
        f.dialogs().onExec = [&](QDialog &d) {
            changeEverything(d);
            type(d, "edtComp", "C:/tools/fpc.exe");
            type(d, "edtCompParam", "-O2 %s");
            check(d, "cbReopenLast", true);
            return press(d, "btnCancel");
        };
        // Cancel is a normal end of the command, so run() still returns true.
        QVERIFY(f.run("actOptions"));
        QVERIFY(f.edit()->currentSettings() == before);
        QCOMPARE(f.main().autosaveInterval(), 300000);
        QVERIFY(!f.main().run().HTMLSymbols);
        const QByteArray ini = MainWindowFixture::readFile(f.path("settings.ini"));
        // The whole file is compared, since it did not exist before. Any other key, such as one
        // for the ticked cbReopenLast, would fail. The parameters field is stored under the key
        // CompOptions.
        QCOMPARE(ini, QByteArray("[GENERAL]\r\nComp=C:/tools/fpc.exe\r\nCompOptions=-O2 %s\r\n"));
    }

    // The editor settings change the active document only; shut-down then
    // writes its settings for the documents of the next start.
    void editorSettingsReachTheActiveDocumentOnly() {
        MainWindowFixture f;
        f.show();
        TEditFrm *first = f.doc();
        TEditFrm *second = f.main().NewDocumentWindow(QString());
        // A new document window becomes the active one, and f.doc() follows it. The pointer to the
        // first document therefore has to be taken earlier.
        QCOMPARE(f.doc(), second);
        f.dialogs().onExec = [&](QDialog &d) {
            check(d, "cbWWrap", false);
            check(d, "cbReopenLast", true);
            return press(d, "btnOK");
        };
        QVERIFY(f.run("actOptions"));
        QVERIFY(!second->Edit->currentSettings().wordWrap);
        QVERIFY(first->Edit->currentSettings().wordWrap);
        SettingsStore ini(f.path("settings.ini"));
        // OK writes this key at once, before any shut-down. Here and below the fallback is the
        // opposite of the expected value, so an absent key cannot pass.
        QVERIFY(ini.readBool("VELMORA", "ReopenLastDocuments", false));
        f.main().close();
        // The store was read before closing, so it has to be reloaded to see what shut-down wrote.
        // The two documents differ in word wrap, so the false found here can only come from the
        // second, active one.
        ini.reload();
        QVERIFY(!ini.readBool("EDITOR", "WordWrap", true));
    }

    // A colour the list does not name goes back unchanged on OK; a named
    // one picked instead is applied.
    void unnamedColoursSurviveOk() {
        MainWindowFixture f;
        f.show();
        Editor::Settings s = f.edit()->currentSettings();
        // Both colours start without a name. The gutter colour is left alone in the dialog and has
        // to come back as the same number, while the page colour is replaced by a named one.
        s.gutterColor = 0x00123456;
        s.color = 0x00654321;
        f.edit()->applySettings(s);
        f.dialogs().onExec = [&](QDialog &d) {
            pick(d, "cbPageColor", "clAqua");
            return press(d, "btnOK");
        };
        QVERIFY(f.run("actOptions"));
        QCOMPARE(f.edit()->currentSettings().gutterColor, ColorValue(0x00123456));
        QCOMPARE(f.edit()->currentSettings().color, named("clAqua"));
    }

    // "Options" stands in the File menu and needs a document window.
    void commandPlaceAndRule() {
        MainWindowFixture f;
        f.show();
        const QList<QAction *> file = f.main().menu("mipFile")->actions();
        QAction *options = f.main().actions().action("actOptions");
        const qsizetype at = file.indexOf(options), exit = file.indexOf(f.main().actions().action("actExit"));
        // indexOf gives -1 for a missing action, which would also be less than exit, so the lower
        // bound is needed.
        QVERIFY(at >= 0 && at < exit);
        int shown = 0;
        // The callback counts its calls and then answers as if cancelled. The count has to stay 0,
        // which shows that the command is refused before the dialog opens.
        f.dialogs().onExec = [&](QDialog &) { return ++shown, int(QDialog::Rejected); };
        f.doc()->closeWithoutAsking();
        // The closed document is dealt with in the event loop, so pending events have to run
        // before the command is tried.
        QCoreApplication::processEvents();
        QVERIFY(!f.run("actOptions"));
        QCOMPARE(shown, 0);
    }
};

VELMORA_TEST_MAIN(TestOptions)
#include "tst_options.moc"
