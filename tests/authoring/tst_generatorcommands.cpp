// The element generator commands in the main window: the shared open dialog
// and its filters, relative addresses, the parameter prompts and their errors,
// the font dialog, the list files of "combos" and the XML tag menus.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QTest>

// Lets the optional answers of the prompt tests pass through a QtTest data column. The macro has
// to stand at global scope, ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Reads the log in the fixture's own folder. Tests whose commands should end quietly compare it
// with an empty string.
QString errorLog(MainWindowFixture &f) { return QString::fromUtf8(MainWindowFixture::readFile(f.path("errors.log"))); }

// A menu as its texts, "-" for separators.
QStringList menuTexts(QMenu *menu) {
    QStringList out;
    // An empty item gives "" and a separator "-", so the two stay distinct in the comparisons.
    for (QAction *a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Makes the whole document the selection. What a command inserts then replaces everything, and
// wholeText afterwards is exactly the inserted markup, or the old text if nothing was inserted.
void selectAll(Editor *edit, const QString &text) {
    edit->replaceWholeText(text);
    edit->selectAll();
}

} // namespace

// Every test builds its own main window through start() and talks to it by action name. Dialogs
// are scripted: a test queues answers beforehand, each showing takes one, and a showing with no
// answer left counts as cancelled.
class TestGeneratorCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_f;

    // This accessor and the two below dereference the fixture, so they may be used only after
    // start().
    MainWindowFixture &f() { return *m_f; }
    Editor *edit() { return m_f->edit(); }
    ScriptedDialogs &dialogs() { return m_f->dialogs(); }

    // prepare gets the fixture's folder and is handed to its constructor, so the files it writes
    // are there before the test runs any command. Paths under that folder are the same ones that
    // f().path() gives later.
    void start(const std::function<void(const QString &)> &prepare = {}) {
        m_f = std::make_unique<MainWindowFixture>(QStringList{}, prepare);
        m_f->show();
        QVERIFY(edit());
    }

private slots:
    // QtTest calls this after each test function and after each data row, so no window, queued
    // answer or open document carries over to the next.
    void cleanup() { m_f.reset(); }

    void fileGeneratorsAskTheSharedOpenDialog_data() {
        QTest::addColumn<QString>("action");
        // The filter is compared as one exact string, with its closing bar and, for forms, the
        // semicolon after the last pattern.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("inserted"); // {F} stands for the address
        const QString html = "HTML files|*.htm;*.html;*.shtml|";
        const QString image = "Image files|*.jpg;*.png;*.bmp;*.gif;*.ico;*.tiff|";
        QTest::newRow("link") << "actTagAnchor" << html << R"(<a href="{F}">sel</a>)";
        QTest::newRow("image") << "actTagImg" << image << R"(<img src="{F}" alt="image" />)";
        QTest::newRow("embed") << "actTagEmbed"
                               << "Embed files|*.mid;*.midi;*.wav|"
                               << R"(<embed src="{F}"></embed>)";
        QTest::newRow("frame") << "actTagFrame" << html << R"(<frame src="{F}" />)";
        QTest::newRow("floating frame") << "actTagIFrame" << html << R"(<iframe src="{F}"></iframe>)";
        QTest::newRow("base address") << "actTagBaseAddr" << html << R"(<base href="{F}" />)";
        QTest::newRow("form") << "actTagForm"
                              << "PHP and Perl files|*.pl;*.cgi;*.php;*.php3;*.phtml;|"
                              << R"(<form action="{F}" method=""></form>)";
        QTest::newRow("form image") << "actTagFormImage" << image
                                    << "<form action=\"\" method=\"\">\r\n"
                                       " <input type=\"image\" name=\"\" value=\"\" src=\"{F}\" alt=\"\" />\r\n</form>";
    }
    // A page with a file name links relative to its folder; an untitled one
    // gets the absolute path. A cancelled dialog inserts nothing.
    void fileGeneratorsAskTheSharedOpenDialog() {
        QFETCH(QString, action);
        QFETCH(QString, filter);
        QFETCH(QString, inserted);
        start();
        // The file is never created, since only its name goes into the markup. It ends in .html
        // for the image and embed rows too, as a scripted answer does not pass through the filter.
        const QString chosen = f().path("site/img/a b.html");

        selectAll(edit(), "sel");
        dialogs().fileAnswers.push_back(chosen);
        QVERIFY(f().run(action));
        QCOMPARE(dialogs().fileDialogs.size(), 1);
        QCOMPARE(dialogs().fileDialogs.last().filter, filter);
        // The page is still untitled, so the absolute path is expected. Only spaces are encoded
        // here, which relies on the fixture's folder having no other reserved characters. The copy
        // of the template leaves "{F}" in place for the second check.
        QCOMPARE(edit()->wholeText(), QString(inserted).replace("{F}", QString(chosen).replace(" ", "%20")));

        // Setting the caption gives the page a file name without saving it; from then on addresses
        // are relative to "site".
        f().doc()->setCaption(f().path("site/index.html"));
        selectAll(edit(), "sel");
        dialogs().fileAnswers.push_back(chosen);
        QVERIFY(f().run(action));
        QCOMPARE(edit()->wholeText(), QString(inserted).replace("{F}", "img/a%20b.html"));
        QCOMPARE(f().main().files().od.fileName, chosen); // the next showing starts there

        selectAll(edit(), "sel");
        QVERIFY(f().run(action)); // cancelled
        QCOMPARE(edit()->wholeText(), QString("sel"));
        // Counts all three runs: the cancelled one did open its dialog, it only inserted nothing.
        QCOMPARE(dialogs().fileDialogs.size(), 3);
    }

    void promptsInsertWhatTheyAreGiven_data() {
        QTest::addColumn<QString>("action");
        // An empty optional is a cancelled prompt, while an optional holding "" is a prompt
        // accepted with no text. Both leave the document alone, but they are separate cases.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("text"); // after the command, "sel" selected before it
        QTest::newRow("table") << "actTagTable" << std::optional<QString>("1\\2")
                               << "<table border=\"1\">\r\n<tr>\r\n<td>&nbsp;</td>\r\n<td>&nbsp;</td>\r\n</tr>\r\n"
                                  "</table>\r\n";
        // Without a backslash the generator returns nothing, so the selection stays. A backslash
        // with a bad number is a different case and goes to the error log.
        QTest::newRow("table without backslash") << "actTagTable" << std::optional<QString>("4") << "sel";
        QTest::newRow("table cancelled") << "actTagTable" << std::optional<QString>() << "sel";
        QTest::newRow("list") << "actTagInsList" << std::optional<QString>("OL\\1") << "<ol>\r\n<li></li>\r\n</ol>\r\n";
        QTest::newRow("list without backslash") << "actTagInsList" << std::optional<QString>("ul") << "sel";
        QTest::newRow("e-mail") << "actTagSendEMail" << std::optional<QString>("me@example.org")
                                << R"(<a href="mailto:me@example.org">sel</a>)";
        QTest::newRow("e-mail without @") << "actTagSendEMail" << std::optional<QString>("me.example.org") << "sel";
        QTest::newRow("e-mail empty") << "actTagSendEMail" << std::optional<QString>("") << "sel";
        QTest::newRow("e-mail cancelled") << "actTagSendEMail" << std::optional<QString>() << "sel";
    }
    void promptsInsertWhatTheyAreGiven() {
        QFETCH(QString, action);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, text);
        start();
        selectAll(edit(), "sel");
        dialogs().inputAnswers.push_back(answer);
        // The command counts as successful even when the answer is refused or the prompt is
        // cancelled.
        QVERIFY(f().run(action));
        // The answer has been used up, which proves that the prompt was shown even in the rows
        // where the text does not change.
        QVERIFY(dialogs().inputAnswers.empty());
        QCOMPARE(edit()->wholeText(), text);
        // A refused answer is dropped silently; no row here may write to the log.
        QCOMPARE(errorLog(f()), QString());
    }

    // Each prompt shows its own texts and the same initial text every time.
    void promptsShowTheirTexts() {
        start();
        const struct {
            const char *action, *caption, *prompt, *value;
        } prompts[] = {{"actTagTable", "Insert table", "Type here row and column count:", "4\\4"},
                       {"actTagInsList", "Insert list", "Type here parameters:", "ul\\3"},
                       {"actTagSendEMail", "E-Mail", "Type here e-mail address:", "author@velmora.example.org"}};
        for (const auto &p : prompts) {
            // The record of shown prompts grows over the whole test, so it is cleared for each
            // command to make the count of two hold.
            dialogs().inputs.clear();
            // The first showing is answered and the second cancelled. The second must again offer
            // the initial text, not the "1\1" just entered.
            dialogs().inputAnswers = {QString("1\\1"), std::nullopt};
            QVERIFY(f().run(p.action));
            QVERIFY(f().run(p.action));
            QCOMPARE(dialogs().inputs.size(), 2);
            for (const ScriptedDialogs::Input &shown : std::as_const(dialogs().inputs)) {
                QCOMPARE(shown.caption, QString(p.caption));
                QCOMPARE(shown.prompt, QString(p.prompt));
                QCOMPARE(shown.value, QString(p.value));
            }
        }
    }

    // A count that is no integer ends the command through the error log and
    // leaves the document as it was.
    void countThatIsNoIntegerIsLogged_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        QTest::newRow("table rows") << "actTagTable"
                                    << "x\\4";
        // "4\" has its backslash and so gets past the first check, but the empty column count is
        // no integer. A plain "4" would end without an error.
        QTest::newRow("table columns") << "actTagTable"
                                       << "4\\";
        QTest::newRow("list items") << "actTagInsList"
                                    << "ul\\three";
    }
    void countThatIsNoIntegerIsLogged() {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        start();
        selectAll(edit(), "sel");
        dialogs().inputAnswers.push_back(answer);
        // run() reports false here, unlike for a refused or cancelled prompt, because the
        // generator's exception ended the command.
        QVERIFY(!f().run(action));
        QCOMPARE(edit()->wholeText(), QString("sel"));
        // The log is also the failure text, so a mismatch shows what was written instead.
        QVERIFY2(errorLog(f()).contains("is not a valid integer value"), qPrintable(errorLog(f())));
    }

    // The font and its colour; either dialog cancelled inserts nothing.
    void fontWritesTheChosenStyle() {
        start();
        selectAll(edit(), "sel");
        QFont arial("Arial", 12);
        arial.setBold(true);
        // The command asks for the font first and the colour second, each from its own queue.
        dialogs().fontAnswers.push_back(arial);
        dialogs().colorAnswers.push_back(QColor(255, 0, 0));
        QVERIFY(f().run("actTagFont"));
        QCOMPARE(edit()->wholeText(),
                 QString("<font style=\"font-size: 12pt; color: #FF0000; font-family: Arial; font-weight: bold; \">"
                         "sel</font>"));

        selectAll(edit(), "sel");
        // Only a font is queued, so the colour dialog that follows finds no answer and is
        // cancelled. The run after it has neither and stops at the font dialog.
        dialogs().fontAnswers.push_back(QFont("Arial", 10));
        QVERIFY(f().run("actTagFont")); // colour cancelled
        QVERIFY(f().run("actTagFont")); // font cancelled
        QCOMPARE(edit()->wholeText(), QString("sel"));
        // Shows that the 10-point font was taken from the queue, so the run in between really got
        // as far as the colour dialog.
        QVERIFY(dialogs().fontAnswers.empty());

        // The dialog starts with its own font, then shows the last one chosen.
        const QList<QFont> shown = dialogs().fontsShown;
        // One entry for each of the three runs; each holds the font the dialog opened with, not
        // the one it returned.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].family(), QString("MS Sans Serif"));
        QCOMPARE(shown[0].pointSize(), 8);
        QVERIFY(!shown[0].bold() && !shown[0].italic());
        // The third showing still offers 12 points and bold, not the 10 points answered in the
        // second run: a font whose colour was cancelled is not remembered.
        for (const QFont &later : {shown[1], shown[2]}) {
            QCOMPARE(later.family(), QString("Arial"));
            QCOMPARE(later.pointSize(), 12);
            QVERIFY(later.bold());
        }
    }

    // These generators ask nothing. Area and label do not use the selected text, so "sel"
    // disappears from their results; the comment keeps it.
    void fixedGeneratorsReplaceTheSelection_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::newRow("comment") << "actTagComment"
                                 << "<!-- sel // -->";
        QTest::newRow("area") << "actTagArea"
                              << R"(<area shape="" coords="" />)";
        QTest::newRow("label") << "actTagLabel"
                               << "<form action=\"\" method=\"\">\r\n <label for=\"\"></label>\r\n</form>";
    }
    void fixedGeneratorsReplaceTheSelection() {
        QFETCH(QString, action);
        QFETCH(QString, text);
        start();
        selectAll(edit(), "sel");
        QVERIFY(f().run(action));
        QCOMPARE(edit()->wholeText(), text);
        edit()->undo(); // one undoable step
        // A single undo brings back the text that selectAll put in, so the removal of the
        // selection and the insertion form one step, and that step does not merge with the earlier
        // replacement.
        QCOMPARE(edit()->wholeText(), QString("sel"));
    }

    void listFilesOfCombos_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::newRow("frameset") << "actTagFramesetFromFile"
                                  << "combos/frameset.lst";
        QTest::newRow("option group") << "actTagOptGroup"
                                      << "combos/optgroup.lst";
    }
    void listFilesOfCombos() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        start();
        selectAll(edit(), "sel");
        // The next three runs go through the ways in which the list can be absent. Each has to
        // succeed, change nothing and log nothing.
        QVERIFY(f().run(action)); // no "combos" folder
        QDir().mkpath(f().path("combos"));
        QVERIFY(f().run(action));      // no file
        QDir().mkpath(f().path(file)); // a folder of that name is no file
        QVERIFY(f().run(action));
        QCOMPARE(edit()->wholeText(), QString("sel"));
        // The folder must go first, because a file of the same name cannot be written while it
        // exists.
        QDir().rmdir(f().path(file));
        // The breaks are mixed and the last line has none. The inserted text has CR LF after every
        // line, whatever the file used.
        MainWindowFixture::writeFile(f().path(file), "<a>\n b\r\n</a>");
        QVERIFY(f().run(action));
        QCOMPARE(edit()->wholeText(), QString("<a>\r\n b\r\n</a>\r\n"));
        QCOMPARE(errorLog(f()), QString());
    }

    void noDocumentNoDialog() {
        // The two list files exist, so the commands that read them cannot pass merely because
        // there was nothing to read.
        start([](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/combos/frameset.lst", "<frameset>");
            MainWindowFixture::writeFile(dir + "/combos/optgroup.lst", "<optgroup>");
        });
        QVERIFY(f().run("actCloseAll"));
        QVERIFY(!f().doc());
        const QStringList actions = {
            "actTagAnchor",    "actTagFont",       "actTagComment",      "actTagImg",
            "actTagEmbed",     "actTagArea",       "actTagSendEMail",    "actTagTable",
            "actTagFrame",     "actTagIFrame",     "actTagBaseAddr",     "actTagInsList",
            "actTagDefList",   "actTagForm",       "actTagSubmitButton", "actTagResetButton",
            "actTagText",      "actTagHidden",     "actTagTextArea",     "actTagRadioButton",
            "actTagCheckBox",  "actTagComboBox",   "actTagListBox",      "actTagPassword",
            "actTagFormImage", "actTagFileAttach", "actTagOptGroup",     "actTagFramesetFromFile",
            "actTagLabel"};
        for (const QString &action : actions) {
            // The lookup comes first, so a name that is missing from the action list fails by
            // itself and is named in the message.
            QVERIFY2(f().main().actions().action(action), qPrintable(action));
            QVERIFY2(f().run(action), qPrintable(action));
        }
        QVERIFY(dialogs().fileDialogs.isEmpty());
        QCOMPARE(errorLog(f()), QString());
        // None of the commands may open a new document to have somewhere to insert.
        QVERIFY(f().main().documents().isEmpty());
    }

    // The button face reads its file into its menu: "-" a separator, "&" an
    // accelerator, an empty line an empty item; pressed again after an edit,
    // the menu holds the new lines only; a file gone leaves the menu as it is.
    void xmlButtonBuildsItsMenu() {
        // The empty third line and the last line without a break are both part of the test: one
        // becomes an empty item, the other is still read.
        start([](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/xml/2.lxml", "<&b></b>\r\n-\r\n\r\n<i></i>");
        });
        QMenu *menu = f().main().menu("pmXML2");
        QVERIFY(menu);
        // The action owns no other menu than the one found by name, so filling "pmXML2" is what
        // the button shows.
        QCOMPARE(f().main().actions().action("actSecondXMLTags")->menu(), menu);
        // The file is already there, but the menu is filled only when the command runs.
        QVERIFY(menu->isEmpty());
        QVERIFY(f().run("actSecondXMLTags"));
        QCOMPARE(menuTexts(menu), (QStringList{"<&b></b>", "-", "", "<i></i>"}));
        // Each button fills its own menu; the first one's stays empty.
        QVERIFY(f().main().menu("pmXML1")->isEmpty());

        MainWindowFixture::writeFile(f().path("xml/2.lxml"), "<u></u>\n<s></s>\n");
        QVERIFY(f().run("actSecondXMLTags"));
        QCOMPARE(menuTexts(menu), (QStringList{"<u></u>", "<s></s>"}));
        // With the file gone the command still succeeds and logs nothing, and the items from the
        // last reading stay.
        QFile::remove(f().path("xml/2.lxml"));
        QVERIFY(f().run("actSecondXMLTags"));
        QCOMPARE(menuTexts(menu), (QStringList{"<u></u>", "<s></s>"}));
        QCOMPARE(errorLog(f()), QString());
    }

    // An item hands its line, marks and all, to the tag insertion command.
    void xmlMenuItemRunsTheTagInsertion() {
        start([](const QString &dir) { MainWindowFixture::writeFile(dir + "/xml/1.lxml", "<&b></b>\n"); });
        QVERIFY(f().run("actFirstXMLTags"));
        // value(0) gives a null pointer for an empty menu, so the check below fails cleanly where
        // at(0) would assert.
        QAction *item = f().main().menu("pmXML1")->actions().value(0);
        QVERIFY(item);
        ActionList &actions = f().main().actions();
        if (!actions.action("actItemTag")) {
            // Without the tag bars' command, a stand-in records what it is handed.
            QString caption;
            // The handler holds a reference to the local caption, so it may run only while this
            // function does. The item is triggered right after, and nothing triggers it again
            // before cleanup destroys the window.
            actions.add({.name = "actItemTag", .execute = [&caption](const CommandSender &s) { caption = s.caption; }});
            item->trigger();
            QCOMPARE(caption, QString("<&b></b>"));
            return;
        }
        selectAll(edit(), "x");
        item->trigger();
        // The accelerator mark is dropped only at insertion, and the selected "x" ends up between
        // the start and end tags.
        QCOMPARE(edit()->wholeText(), QString("<b>x</b>"));
    }

    // The face switches the document to the XML highlighter whenever the
    // "xml" folder is there, even without the menu's file.
    void xmlButtonSwitchesTheHighlighter() {
        // Creates the folder alone, so the fifth button has no file to read.
        start([](const QString &dir) { QDir().mkpath(dir + "/xml"); });
        HighlighterRegistry *registry = f().main().highlighters();
        // Starts from CSS so that a change to XML can be seen; the same is done again before the
        // second run.
        f().main().applyHighlighter(f().doc(), registry->byComponent("css"));
        QVERIFY(f().run("actFifthXMLTags"));
        QCOMPARE(f().main().languageNameOf(f().doc()), QString("XML"));
        // The status bar has to follow the switch, not just the document.
        QCOMPARE(f().main().statusPanel(1), QString("XML"));

        QDir(f().path("xml")).removeRecursively();
        f().main().applyHighlighter(f().doc(), registry->byComponent("css"));
        // Without the folder the command still succeeds but leaves the highlighter as it was, here
        // CSS.
        QVERIFY(f().run("actFifthXMLTags"));
        QCOMPARE(f().main().languageNameOf(f().doc()), registry->languageName(registry->byComponent("css")));

        // Another numeric tag ends the command after the switch.
        QDir().mkpath(f().path("xml"));
        // The file is supplied so that the empty menu at the end can only come from the changed
        // tag, not from a missing file.
        MainWindowFixture::writeFile(f().path("xml/1.lxml"), "<b></b>");
        QAction *button = f().main().actions().action("actFirstXMLTags");
        // The action's data holds its numeric tag, which the command reads when it runs.
        button->setData(1006);
        QVERIFY(f().run("actFirstXMLTags"));
        QCOMPARE(f().main().languageNameOf(f().doc()), QString("XML"));
        QVERIFY(f().main().menu("pmXML1")->isEmpty());
    }

    // A menu file of 10 000 lines is read and shown twice without a hang.
    void longXmlMenuIsQuick() {
        QByteArray bytes;
        // Every hundredth line is a separator: 99, 199 and so on up to 9999. That makes 100
        // separators and 9900 items, 10 000 actions together.
        for (int i = 0; i < 10000; ++i) bytes += i % 100 == 99 ? "-\r\n" : "<t" + QByteArray::number(i) + "></t>\r\n";
        start([&bytes](const QString &dir) { MainWindowFixture::writeFile(dir + "/xml/3.lxml", bytes); });
        QMenu *menu = f().main().menu("pmXML3");
        QElapsedTimer timer;
        timer.start();
        QVERIFY(f().run("actThirdXMLTags"));
        // The second run has to replace the items; adding to them would give 20 000 in the count
        // below.
        QVERIFY(f().run("actThirdXMLTags"));
        // Asking for the size makes the menu measure all its items, which is the costly part of
        // showing it, without opening a popup that would wait for input.
        QVERIFY(menu->sizeHint().isValid());
        const qint64 ms = timer.elapsed();
        QCOMPARE(menu->actions().size(), 10000);
        // Ten seconds is a wide limit, meant to catch a hang or a steeply growing cost and not
        // small differences between machines.
        QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    }
};

// These tests show a real window, so they need an application with widgets, unlike the template
// tests.
VELMORA_TEST_MAIN(TestGeneratorCommands)
#include "tst_generatorcommands.moc"
