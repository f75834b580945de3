// The CSS wizard: the rule built from the dialog's choices and put into the
// document, its selector list, "Save" and "Cancel", and the command.
#include "app/Editor.h"
#include "app/Tmainfrm.h"
#include "authoring/Tcss_form.h"
#include "authoring/core/CssRule.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

namespace {

// Reads the log from the fixture's own folder, so the text holds only what this window reported.
QString errorLog(MainWindowFixture &f) { return QString::fromUtf8(MainWindowFixture::readFile(f.path("errors.log"))); }

// Plays one choice in the dialog: "cfontsize" ticks a box, "vfontsize=12"
// sets a number, "cbfontsize=pt" types into a list, "color=#FF0000" picks a
// colour, "type:cbsel=h2" types key by key ("enter:..." then presses Enter).
void choose(Tcss_form &form, ScriptedDialogs &dialogs, const QString &choice) {
    // Only the first "=" separates name from value, so a value may contain more of them. Without
    // any "=" the value is empty, which is also what "cbsel=" gives: it blanks the selector.
    const QString name = choice.section(u'=', 0, 0);
    const QString value = choice.section(u'=', 1);
    // The prefixed forms are handled first, since "type:cbsel" is not an object name and the
    // lookup further down would fail on it.
    if (name.startsWith(u"type:") || name.startsWith(u"enter:")) {
        auto *list = form.findChild<QComboBox *>(name.section(u':', 1));
        // Clears the text through the line edit and then sends real key presses, so completion and
        // the Enter key behave as they do for a user; setEditText would bypass both.
        list->lineEdit()->clear();
        QTest::keyClicks(list->lineEdit(), value);
        if (name.startsWith(u"enter:")) QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        return;
    }
    QObject *control = form.findChild<QObject *>(name);
    // A failing check here leaves only this function. The failure is recorded against the running
    // test, but the caller goes on with its next choice.
    QVERIFY2(control, qPrintable(name));
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        // A click toggles, so naming the same box twice would untick it again.
        box->click();
    } else if (auto *number = qobject_cast<QSpinBox *>(control)) {
        number->setValue(value.toInt());
    } else if (auto *colour = qobject_cast<CssColourButton *>(control)) {
        // The colour must be queued before the click: the click opens the colour dialog and
        // returns only after the answer has been used.
        dialogs.colorAnswers.push_back(QColor(value));
        colour->click();
    } else if (auto *list = qobject_cast<QComboBox *>(control)) {
        list->setEditText(value);
    } else {
        QFAIL(qPrintable(name));
    }
}

// Every property ticked as the dialog opens it (only the font chosen), in
// output order as the property table lists them.
const char *const kEveryProperty =
    "font-family: Courier; font-size: 1%; font-weight: bold; font-style: italic; color: #000000; "
    "text-decoration: blink; text-align: center; text-indent: 1%; clear: all; margin: 1%; margin-top: 1%; "
    "margin-left: 1%; margin-bottom: 1%; margin-right: 1%; border: 1; border-style: dashed; border-width: 1%; "
    "border-color: #000000; width: 1%; height: 1%; top: 1%; left: 1%; background-image: url(); "
    "background-position: bottom; background-repeat: no-repeat; background-attachment: fixed; "
    "background-color: #000000; z-index: 1; position: absolute; overflow: fixed; float: right; padding: 1%; "
    "padding-top: 1%; padding-left: 1%; padding-bottom: 1%; padding-right: 1%; letter-spacing: 1%; "
    "line-height: 1%; font-variant: small-caps; vertical-align: baseline; text-transform: none; display: none; "
    "white-space: normal; list-style: disc; ";

} // namespace

// Covers the wizard at two levels. The rule builder CssRule is called directly with selectors,
// declarations and colours, and needs no window. The dialog tests call openDocument, put a
// callback in onExec to play the user, and then run the command actCSS, so the callback acts on
// the dialog exactly where a user would. What it chose is judged afterwards by the document text,
// the written file or the error log.
class TestCssWizard : public QObject {
    Q_OBJECT

    // A window with one document "before SEL after", "SEL" selected, and a
    // selector list whose first entry is "body".
    std::unique_ptr<MainWindowFixture> m_f;
    // Usable only after openDocument; before that, and after cleanup, the pointer is null.
    MainWindowFixture &f() { return *m_f; }

    void openDocument(const QByteArray &selectorList = "body\r\nh1\r\n") {
        m_f = std::make_unique<MainWindowFixture>(QStringList{}, [&](const QString &dir) {
            // A null array means no selector file at all, while an empty but non-null one writes
            // an empty file. The tests for the missing and the empty list rely on this difference.
            if (!selectorList.isNull()) MainWindowFixture::writeFile(dir + "/combos/selectors.lst", selectorList);
        });
        f().show();
        f().edit()->replaceWholeText("before SEL after");
        // "before " is 7 characters long and "SEL" takes 3, so offsets 7 to 10 select exactly that
        // word.
        f().edit()->setSelectionOffsets(7, 10);
    }

private slots:
    // Qt Test calls this after every test function and data row, so each row starts with no window
    // left over from the last.
    void cleanup() { m_f.reset(); }

    // The rule text from a selector and ticked declarations ("name=value").
    void ruleText_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("declarations");
        QTest::addColumn<bool>("styleTag");
        QTest::addColumn<QString>("text");
        // Shared by the first two rows, which differ only in the style tag: the same rule must
        // come out on a line of its own or inside the attribute.
        const QStringList h1 = {"font-size=12pt", "color=#FF0000"};
        QTest::newRow("style element: three lines, no break after the last")
            << "h1" << h1 << true << "<style type=\"text/css\">\r\nh1{font-size: 12pt; color: #FF0000; }\r\n</style>";
        QTest::newRow("inline attribute holds selector and braces")
            << "h1" << h1 << false << " style=\"h1{font-size: 12pt; color: #FF0000; }\"";
        // Without a selector there is nothing to put braces around, so the declarations stand
        // alone.
        QTest::newRow("empty selector: declarations alone")
            << "" << QStringList{"font-weight=bold"} << false << " style=\"font-weight: bold; \"";
        // An empty rule adds no line of its own: the closing tag follows right after the first
        // break.
        QTest::newRow("nothing at all, style element: the two tags")
            << "" << QStringList{} << true << "<style type=\"text/css\">\r\n</style>";
        QTest::newRow("nothing at all, inline") << "" << QStringList{} << false << " style=\"\"";
        QTest::newRow("selector alone keeps its braces")
            << "p" << QStringList{} << true << "<style type=\"text/css\">\r\np{}\r\n</style>";
        // "h1,", CR LF, "h2" becomes "h1,h2" and "1", LF, "px" becomes "1px". A break let through
        // would split what has to be a single rule line.
        QTest::newRow("breaks typed into selector and values are dropped")
            << "h1,\r\nh2" << QStringList{"background-image=url(a.png)\r\n", "top=1\npx"} << false
            << " style=\"h1,h2{background-image: url(a.png); top: 1px; }\"";
    }
    void ruleText() {
        QFETCH(QString, selector);
        QFETCH(QStringList, declarations);
        QFETCH(bool, styleTag);
        QFETCH(QString, text);
        QList<CssRule::Declaration> list;
        // Splits at the first "=" only, as choose does, so the rest of the text is the value.
        for (const QString &d : declarations) list.push_back({d.section(u'=', 0, 0), d.section(u'=', 1)});
        // Two steps: ruleLine builds the bare rule, such as h1{...}, and insertionText wraps it in
        // the style element or the attribute.
        QCOMPARE(CssRule::insertionText(CssRule::ruleLine(selector, list), styleTag), text);
    }

    void colourText_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        QTest::newRow("pure red") << QColor(255, 0, 0) << "#FF0000";
        // 10 is 0A, 171 is 10 * 16 + 11 and so AB, and 12 is 0C. Without padding the result would
        // have four digits instead of six.
        QTest::newRow("small components padded, upper case") << QColor(10, 171, 12) << "#0AAB0C";
        QTest::newRow("white") << QColor(255, 255, 255) << "#FFFFFF";
    }
    void colourText() {
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        QCOMPARE(CssRule::colourValue(colour.red(), colour.green(), colour.blue()), text);
    }

    // What "Add" puts in place of the selection, CR LF breaks as built.
    void addPutsTheRule_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("inserted");
        // Ticking cfontsize and ccolor is what brings a property into the rule; the entries after
        // each tick only change its value or unit.
        const QStringList h1 = {"cbsel=h1", "cfontsize", "vfontsize=12", "cbfontsize=pt", "ccolor", "color=#FF0000"};
        QTest::newRow("style element") << (h1 + QStringList{"style"})
                                       << "<style type=\"text/css\">\r\nh1{font-size: 12pt; color: #FF0000; }\r\n"
                                          "</style>";
        // "body" is the first line of the default selector list, and with "style" not ticked the
        // rule goes in as an attribute.
        QTest::newRow("as opened: first selector, nothing ticked") << QStringList{} << " style=\"body{}\"";
        QTest::newRow("number without unit")
            << QStringList{"cbsel=", "cborder", "vborder=3"} << " style=\"border: 3; \"";
        // The number and the typed unit are joined without a space, sign included: -2 and "rem"
        // make -2rem.
        QTest::newRow("negative margin, typed unit")
            << QStringList{"cbsel=", "cmargintop", "vmargintop=-2", "cbmargintop=rem"}
            << " style=\"margin-top: -2rem; \"";
        // Picked in lower case, written in upper case, because the text is built anew from the
        // colour's components.
        QTest::newRow("picked colour") << QStringList{"cbsel=", "cbgcolor", "bgcolor=#12ab0c"}
                                       << " style=\"background-color: #12AB0C; \"";
        // Enter takes the typed text as it is (not the item that differs only
        // in case) and presses "Add".
        QTest::newRow("typed keyword and selector kept as typed")
            << QStringList{"type:cbsel=H2.note", "ctexttransform", "enter:cbtexttransform=capitalize"}
            << " style=\"H2.note{text-transform: capitalize; }\"";
        // Ticks each property the table knows, so a property added to the table also has to be
        // added to kEveryProperty, at the same place in the order.
        QStringList every = {"cbsel=", "cbfontfam=Courier"};
        for (const CssRule::Property &p : CssRule::properties()) every << p.checkName;
        QTest::newRow("every property, table order, initial values")
            << every << QString(" style=\"%1\"").arg(kEveryProperty);
    }
    void addPutsTheRule() {
        QFETCH(QStringList, choices);
        QFETCH(QString, inserted);
        openDocument();
        bool shown = false;
        // Stands in for the dialog's own modal loop: it makes the choices, closes the form by a
        // button, and returns the result the command will see.
        f().dialogs().onExec = [&](QDialog &d) {
            shown = true;
            // The cast is unchecked and relies on actCSS opening no other dialog than this form.
            auto &form = static_cast<Tcss_form &>(d);
            for (const QString &c : choices) choose(form, f().dialogs(), c);
            // An "enter:" choice has already pressed "Add" and set a result, so the button is
            // clicked only if the form is still undecided.
            if (form.result() == 0) form.findChild<QPushButton *>("Button1")->click();
            return form.result();
        };
        QVERIFY(f().run("actCSS"));
        QVERIFY(shown);
        // The text on both sides must survive, which shows that the selection alone was replaced.
        QCOMPARE(f().edit()->wholeText(), "before " + inserted + " after");
    }

    void cancelLeavesTheDocument() {
        openDocument();
        f().dialogs().onExec = [&](QDialog &d) {
            // A property is ticked first, so there is a changed rule that cancelling has to
            // discard.
            choose(static_cast<Tcss_form &>(d), f().dialogs(), "cfontweight");
            d.findChild<QPushButton *>("Button3")->click();
            return d.result();
        };
        QVERIFY(f().run("actCSS"));
        QCOMPARE(f().edit()->wholeText(), QString("before SEL after"));
        // The selection must survive as well, so the user can open the wizard again at the same
        // place.
        QCOMPARE(f().edit()->selectionStartOffset(), 7);
        QCOMPARE(f().edit()->selectionEndOffset(), 10);
    }

    void selectorList_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("selectors");
        // CR LF, a lone CR and a lone LF each end a line, and the empty lines between them yield
        // no entry: three selectors remain.
        QTest::newRow("mixed breaks, blank lines")
            << QByteArray("p\r\n\r\na:hover\rdiv.x\n\n") << QStringList{"p", "a:hover", "div.x"};
        // The bytes E0 E1 are U+0430 and U+0431 in Windows-1251, the same two letters the next row
        // spells in UTF-8.
        QTest::newRow("Windows-1251") << QByteArray(".\xE0\xE1\r\nli") << QStringList{".\u0430\u0431", "li"};
        // The leading EF BB BF marks the file as UTF-8. It must not end up in the first selector.
        QTest::newRow("UTF-8 behind a mark")
            << QByteArray("\xEF\xBB\xBF.\xD0\xB0\xD0\xB1\nli") << QStringList{".\u0430\u0431", "li"};
        QTest::newRow("empty file") << QByteArray("") << QStringList{};
    }
    void selectorList() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, selectors);
        openDocument(file);
        // Builds the form directly instead of through the command, since only its initial state is
        // of interest.
        Tcss_form form(f().main());
        QStringList items;
        for (int i = 0; i < form.cbsel->count(); ++i) items << form.cbsel->itemText(i);
        QCOMPARE(items, selectors);
        // For an empty list value(0) gives an empty string, which is what the box must then show.
        QCOMPARE(form.cbsel->currentText(), selectors.value(0));
        // An empty file is a valid list with no entries, so unlike a missing one it is not
        // reported.
        QVERIFY(!QFile::exists(f().path("errors.log")));
    }

    void missingSelectorListIsLoggedAndTheWizardStillWorks() {
        // The null array keeps openDocument from writing selectors.lst.
        openDocument(QByteArray());
        f().dialogs().onExec = [&](QDialog &d) {
            auto &form = static_cast<Tcss_form &>(d);
            // Rejecting here leaves the document as it was, so the text comparison below fails if
            // the list has entries after all.
            if (form.cbsel->count() != 0) return int(QDialog::Rejected);
            choose(form, f().dialogs(), "cwidth");
            form.findChild<QPushButton *>("Button1")->click();
            return form.result();
        };
        QVERIFY(f().run("actCSS"));
        // Two spaces follow "before": one belongs to the document, the other begins the attribute
        // text. The width comes from the initial 1 and the unit %.
        QCOMPARE(f().edit()->wholeText(), QString("before  style=\"width: 1%; \" after"));
        QVERIFY(errorLog(f()).contains("selectors.lst"));
    }

    // "Save" writes the rule the current choices make, as a style sheet,
    // without the style element; the dialog stays open.
    void saveWritesTheRule() {
        openDocument();
        const QString target = f().path("site.css");
        // Must be queued before "Save" is clicked, as the file dialog takes its name from here.
        f().dialogs().fileAnswers.push_back(target);
        QByteArray written;
        bool stillOpen = false;
        f().dialogs().onExec = [&](QDialog &d) {
            auto &form = static_cast<Tcss_form &>(d);
            // "style" is ticked on purpose: the saved file must hold the bare rule all the same.
            for (const char *c : {"cbsel=h1", "style", "ctextalign", "cbtextalign=right"})
                choose(form, f().dialogs(), c);
            d.findChild<QPushButton *>("Button2")->click();
            // Read while the callback is still running, so the file has to be complete before the
            // dialog closes.
            written = MainWindowFixture::readFile(target);
            stillOpen = d.result() == 0;
            // Leaves through "Cancel", so the unchanged document checked below shows that saving
            // inserts nothing.
            d.findChild<QPushButton *>("Button3")->click();
            return d.result();
        };
        QVERIFY(f().run("actCSS"));
        QCOMPARE(written, QByteArray("h1{text-align: right; }\r\n"));
        QVERIFY(stillOpen);
        QCOMPARE(f().edit()->wholeText(), QString("before SEL after"));
        QCOMPARE(f().dialogs().fileDialogs.size(), 1);
        QCOMPARE(f().dialogs().fileDialogs[0].filter, QString("Cascade style sheets (*.css)|*.css"));
        QCOMPARE(f().dialogs().fileDialogs[0].defaultExt, QString("css"));
    }

    void saveKeepsCharactersTheCodePageLacks() {
        // U+6587 and U+9F0E have no place in Windows-1251, so the text is written as UTF-8, three
        // bytes each, instead of losing them. A CR LF is added at the end.
        QCOMPARE(CssRule::styleSheetFile(u"p{font-family: \u6587\u9F0E; }"_qs),
                 QByteArray("p{font-family: \xE6\x96\x87\xE9\xBC\x8E; }\r\n"));
        // U+0430 does exist in Windows-1251, so here it stays the single byte E0.
        QCOMPARE(CssRule::styleSheetFile(u".\u0430{}"_qs), QByteArray(".\xE0{}\r\n"));
    }

    void failedSaveIsToldAndLogged() {
        openDocument();
        // The folder is never created, so the file cannot be opened for writing.
        f().dialogs().fileAnswers.push_back(f().path("no-such-folder/site.css"));
        f().dialogs().onExec = [&](QDialog &d) {
            d.findChild<QPushButton *>("Button2")->click();
            return int(QDialog::Rejected);
        };
        QVERIFY(f().run("actCSS"));
        // The user is told exactly once, and both the message and the log name the path that
        // failed.
        QCOMPARE(f().dialogs().messages.size(), 1);
        QVERIFY(f().dialogs().messages[0].text.contains("no-such-folder"));
        QVERIFY(errorLog(f()).contains("no-such-folder"));
    }

    void commandNeedsADocument() {
        openDocument();
        // The action is looked up once, and the menu and the tool bar must hold this same object,
        // so they share one shortcut and one enabled state.
        QAction *action = f().main().actions().action("actCSS");
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence("Ctrl+F2"));
        QVERIFY(f().main().menu("mipTools")->actions().contains(action));
        QVERIFY(f().main().toolBar("MainBar")->actions().contains(action));
        int shown = 0;
        // Counts the call and returns Rejected through the comma operator; the count must still be
        // 0 at the end.
        f().dialogs().onExec = [&](QDialog &) { return ++shown, int(QDialog::Rejected); };
        QVERIFY(f().run("actCloseAll"));
        QVERIFY(!f().main().activeDocument());
        // run reports false because the command is not available without an active document. The
        // wizard has nowhere to put its rule then.
        QVERIFY(!f().run("actCSS"));
        QCOMPARE(shown, 0);
    }
};

VELMORA_TEST_MAIN(TestCssWizard)
#include "tst_csswizard.moc"
