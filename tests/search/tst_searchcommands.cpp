// The find, replace and go-to-line commands with their dialogs, the replace
// confirmation, the histories and the template search through the editor.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "search/SearchCommands.h"
#include "search/TConfirmReplaceDlg.h"
#include "search/TFindDlg.h"
#include "search/TGoToLineDlg.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

#include <functional>

using Search::SearchOption;

namespace {

// What the user does in the find or replace dialog before pressing a button.
struct DialogPlay {
    // Written into the find box at each opening of the dialog, even when empty, so it replaces the
    // text the dialog proposed. User::seenFindText keeps that proposal.
    QString findText;
    QString replaceText;
    // Runs after the texts are set and before the button is pressed. When it is empty, the boxes
    // stay as the dialog opened them.
    std::function<void(QDialog &)> adjust; // ticks boxes
    // Object name of the button, not its caption. The find and the replace dialog both have an
    // OKBtn, so the default suits either.
    QString button = QStringLiteral("OKBtn");
};

// setEditText changes the edit line and leaves the list of entries alone, so a test can still read
// the loaded history from the box afterwards. A box of that name must exist in the dialog.
void setText(QDialog &d, const char *name, const QString &text) { d.findChild<QComboBox *>(name)->setEditText(text); }

// Clicks instead of calling setChecked, so that the handlers for a user's click run too. The state
// is compared first because a click toggles: ticking a box that is already on would turn it off.
// Qt ignores a click on a disabled button, so such a box keeps its state.
void tick(QDialog &d, const char *name, bool on = true) {
    auto *box = d.findChild<QCheckBox *>(name);
    if (box->isChecked() != on) box->click();
}

// The click handler runs before click() returns, so the result code read next is the one this
// button set. It goes back to the caller as the outcome of the dialog.
int press(QDialog &d, const QString &button) {
    d.findChild<QPushButton *>(button)->click();
    return d.result();
}

// Answers the find and replace dialogs by `play` and every confirmation by
// the next of `answers` (button object names); records what was asked.
struct User {
    DialogPlay play;
    // Used up from the front, one for each confirmation. What is left over stays for the next
    // command unless the test assigns a new list.
    QStringList answers;
    // Grows over all the commands a test runs. Its size is the number of confirmations asked so
    // far, the cancelled ones included.
    QStringList questions;
    QString seenFindText; // the find box as the dialog opened
    bool seenSelectedOnly = false;
    bool seenCaseEnabled = true;
    bool seenCaseChecked = false;

    // Stands in for the user in every dialog that bind() routes here, told apart by object name. A
    // dialog that is not the confirmation is taken to be the find or the replace dialog and must
    // have their boxes, which is why the go-to-line test installs its own handler.
    int operator()(QDialog &d) {
        if (d.objectName() == QLatin1String("TConfirmReplaceDlg")) {
            questions << d.findChild<QLabel *>("Confirmation")->text();
            // With no answers left it cancels. A question the test did not expect therefore ends
            // the replacing, and it still shows up in the count of questions.
            return press(d, answers.isEmpty() ? QStringLiteral("btnCancel") : answers.takeFirst());
        }
        const char *textBox = d.objectName() == QLatin1String("TFindDlg") ? "FindText" : "SearchReplaceText";
        // The state is read before anything is typed or ticked, so the seen fields show what the
        // dialog offered and not what the play made of it.
        seenFindText = d.findChild<QComboBox *>(textBox)->currentText();
        seenSelectedOnly = d.findChild<QCheckBox *>("SelectedOnly")->isChecked();
        seenCaseEnabled = d.findChild<QCheckBox *>("CaseSensitive")->isEnabled();
        seenCaseChecked = d.findChild<QCheckBox *>("CaseSensitive")->isChecked();
        setText(d, textBox, play.findText);
        // Only the replace dialog has this second box. Looking it up in the find dialog would give
        // a null pointer.
        if (d.objectName() == QLatin1String("TReplaceDlg")) setText(d, "SearchReplaceWithText", play.replaceText);
        if (play.adjust) play.adjust(d);
        return press(d, play.button);
    }
};

// The handler holds a reference to the user, not a copy. A test can change play or answers between
// two commands without binding again, but the User must live as long as dialogs may open.
void bind(MainWindowFixture &f, User &user) {
    f.dialogs().onExec = [&user](QDialog &d) { return user(d); };
}

// Gives the texts in the order the messages appeared, from the start of the test or from the last
// time it cleared the list. An empty result means that no message was shown.
QStringList messageTexts(MainWindowFixture &f) {
    QStringList texts;
    for (const auto &m : std::as_const(f.dialogs().messages)) texts << m.text;
    return texts;
}

// Passed to the fixture so that its folder has the cfg directory where the history files go.
// Without it a find or replace that saves its history makes the command report failure, as
// replaceHistoriesAndMissingCfgFolder shows.
void prepareCfg(const QString &dir) { QDir(dir).mkpath(QStringLiteral("cfg")); }

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which Qt Test
// then runs once per row. The column names and types must match the QFETCH lines exactly, or the
// run stops. Tests that need an editor build a new fixture each time, so text, options and
// messages do not pass from one row to the next.
class TestSearchCommands : public QObject {
    Q_OBJECT

private slots:
    void commandsHaveTheirCaptionsShortcutsAndPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("find") << "actSearch"
                              << "Find"
                              << "Find" << QKeySequence("Ctrl+F");
        QTest::newRow("next") << "actSearchNext"
                              << "Find Next"
                              << "Find next" << QKeySequence("F3");
        QTest::newRow("replace") << "actSearchReplace"
                                 << "Replace"
                                 << "Replace" << QKeySequence("Ctrl+H");
        QTest::newRow("goto") << "actGoto"
                              << "Go To Line..."
                              << "Go to line" << QKeySequence("Ctrl+G");
        QTest::newRow("files") << "actSearchEx"
                               << "Search And Replace In Files"
                               << "Search in files" << QKeySequence("Ctrl+Alt+F");
    }
    void commandsHaveTheirCaptionsShortcutsAndPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QKeySequence, shortcut);
        MainWindowFixture f;
        QAction *a = f.main().actions().action(name);
        // Ends the test here when the name is unknown; the next lines use the pointer.
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->shortcut(), shortcut);
    }

    void searchMenuOrderAndToolButtons() {
        MainWindowFixture f;
        QStringList items;
        // Separators are written as "-", so the comparison also fixes how the commands are
        // grouped.
        for (QAction *a : f.main().menu("mipSearch")->actions()) items << (a->isSeparator() ? "-" : a->objectName());
        QCOMPARE(items,
                 QStringList({"actSearch", "actSearchNext", "-", "actSearchEx", "-", "actSearchReplace", "actGoto"}));
        QStringList buttons;
        for (QAction *a : f.main().toolBar("MainBar")->actions()) buttons << a->objectName();
        // The place of the first button is looked up, so other buttons may come before it. From
        // there the four must follow one another without a gap.
        const qsizetype first = buttons.indexOf("actSearch");
        QVERIFY(first >= 0);
        QCOMPARE(buttons.mid(first, 4), QStringList({"actSearch", "actSearchNext", "actSearchReplace", "actGoto"}));
    }

    void documentCommandsNeedADocument() {
        MainWindowFixture f;
        f.show();
        f.doc()->close();
        // Delivers the events posted by the close before the test asks for the active document.
        QCoreApplication::processEvents();
        QVERIFY(!f.main().activeDocument());
        for (const char *name : {"actSearch", "actSearchNext", "actSearchReplace", "actGoto"}) {
            QAction *a = f.main().actions().action(name);
            // Refreshes the action's state by hand, so the check does not depend on when the
            // window next does it.
            f.main().actions().update(a);
            QVERIFY2(!a->isEnabled(), name);
        }
        // Searching in files works on the disk as well, so this command has to stay enabled with
        // no document open.
        QAction *files = f.main().actions().action("actSearchEx");
        f.main().actions().update(files);
        QVERIFY(files->isEnabled());
    }

    void optionSetFollowsTheRecord_data() {
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("fromCaret");
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("fromDialog");
        QTest::addColumn<bool>("replaceMode");
        QTest::addColumn<bool>("replaceAll");
        QTest::addColumn<unsigned>("bits");
        // The bit 0x08 stands for starting at the top. It needs both a search that comes from the
        // dialog and a clear caret box; the next two rows take away one of these each and get
        // 0x00.
        QTest::newRow("plain find from dialog")
            << false << false << false << false << false << true << false << false << 0x08u;
        QTest::newRow("find from caret") << false << false << true << false << false << true << false << false << 0x00u;
        QTest::newRow("find next ignores caret box")
            << false << false << false << false << false << false << false << false << 0x00u;
        // The four ticked options and the clear caret box together fill the low five bits: 0x08
        // plus the remaining 0x17 gives 0x1F.
        QTest::newRow("all find options") << true << true << false << true << true << true << false << false << 0x1Fu;
        // The caret box keeps 0x08 out, so 0xA0 is what replace mode adds by itself.
        QTest::newRow("replace") << false << false << true << false << false << true << true << false << 0xA0u;
        // 0xE9 is 0xA0 for replace mode, 0x40 for replace all, 0x08 for the clear caret box and
        // 0x01 for case.
        QTest::newRow("replace all") << true << false << false << false << false << true << true << true << 0xE9u;
    }
    void optionSetFollowsTheRecord() {
        SearchRecord record;
        QFETCH(bool, fromDialog);
        QFETCH(bool, replaceMode);
        QFETCH(bool, replaceAll);
        QFETCH(unsigned, bits);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, wholeWord);
        QFETCH(bool, fromCaret);
        QFETCH(bool, selectedOnly);
        QFETCH(bool, backward);
        record.caseSensitive = caseSensitive;
        record.wholeWord = wholeWord;
        record.fromCaret = fromCaret;
        record.selectedOnly = selectedOnly;
        record.backward = backward;
        // The set is compared as a plain number, so a bit too many fails the row just as a missing
        // one does.
        QCOMPARE(unsigned(SearchCommands::optionSet(record, fromDialog, replaceMode, replaceAll).toInt()), bits);
    }

    // No handler for dialogs is bound, because Find Next works from the stored record. Before the
    // first find its text is empty, which leads to the message and not to a dialog. The command
    // itself still counts as having run.
    void findNextBeforeAnyFindReportsEmptyText() {
        MainWindowFixture f;
        f.show();
        f.edit()->replaceWholeText("some text");
        QVERIFY(f.run("actSearchNext"));
        QCOMPARE(messageTexts(f), QStringList{"Search \"\" has not result!"});
        QCOMPARE(f.dialogs().messages.first().caption, QString("Velmora v0.2"));
    }

    void findTextTakenFromTheEditor_data() {
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<bool>("selectedOnly");
        // The caret is put at column 2, inside "alpha", so the whole word is expected and not just
        // the part after the caret.
        QTest::newRow("no selection: word at caret") << 0 << "alpha" << false;
        QTest::newRow("short selection") << 5 << "alpha" << true;
        // The longest selection that is still offered as find text. One character more gives an
        // empty box, yet SelectedOnly is ticked in both cases because it follows from there being
        // a selection.
        QTest::newRow("255 characters") << 255 << "" << true; // filled below
        QTest::newRow("256 characters") << 256 << "" << true;
        QTest::newRow("300 characters") << 300 << "" << true;
    }
    void findTextTakenFromTheEditor() {
        QFETCH(int, selectionLength);
        QFETCH(QString, expectedText);
        QFETCH(bool, selectedOnly);
        MainWindowFixture f({}, prepareCfg);
        f.show();
        // 406 characters on one line, enough for the longest selection of 300.
        const QString text = "alpha " + QString(400, 'x');
        f.edit()->replaceWholeText(text);
        f.edit()->setCaret(1, 2);
        if (selectionLength > 0) f.edit()->setSelectionOffsets(0, selectionLength);
        // The expected text is the six characters of "alpha " followed by 249 times x.
        if (selectionLength == 255) expectedText = text.left(255);
        // The test cares about what the dialog proposes, so the dialog is cancelled and no search
        // follows.
        User user{.play = {.button = "CancelBtn"}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(user.seenFindText, expectedText);
        QCOMPARE(user.seenSelectedOnly, selectedOnly);
    }

    void findFromDialogStartsAtTheTopAndFindNextGoesOn() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("cat dog\ncat dog\ncat");
        // Puts the caret behind the first two matches. Finding offset 0 next therefore shows that
        // a search from the dialog does not start at the caret.
        f.edit()->setCaret(2, 5);
        User user{.play = {.findText = "cat"}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(f.edit()->selectionStartOffset(), 0);
        QCOMPARE(f.edit()->selectedTextCrLf(), QString("cat"));
        QVERIFY(f.run("actSearchNext"));
        // Offsets count a line break as two characters: "cat dog" is 7 long, so the second line
        // starts at 9 and the third at 18.
        QCOMPARE(f.edit()->selectionStartOffset(), 9);
        QVERIFY(f.run("actSearchNext"));
        QCOMPARE(f.edit()->selectionStartOffset(), 18);
        // The match at 18 was the last one. The search does not wrap round to the top but reports
        // that nothing was found.
        QVERIFY(f.run("actSearchNext"));
        QCOMPARE(messageTexts(f), QStringList{"Search \"cat\" has not result!"});

        // From the caret: the search starts where the caret stands.
        f.edit()->setCaret(1, 2);
        // The caret stands behind the c of the first "cat", so that match is passed over and the
        // one at 9 is found.
        user.play.adjust = [](QDialog &d) { tick(d, "FromCursor"); };
        QVERIFY(f.run("actSearch"));
        QCOMPARE(f.edit()->selectionStartOffset(), 9);
        QCOMPARE(f.doc()->Edit->caretLine(), 2);
    }

    void backwardCaseAndWholeWordReachTheEngine() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("Cat category cat");
        // Column 17 is just behind the 16 characters of the line. Going back from there meets the
        // last "cat" at 3 + 1 + 8 + 1 = 13; a forward search from here would find nothing.
        f.edit()->setCaret(1, 17);
        User user{.play = {.findText = "cat", .adjust = [](QDialog &d) {
                               tick(d, "CaseSensitive");
                               tick(d, "WholeWord");
                               tick(d, "FromCursor");
                               d.findChild<QRadioButton *>("BackCb")->click();
                           }}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(f.edit()->selectionStartOffset(), 13);
        // The offset mainly proves the direction. That the other boxes arrived is checked through
        // the record the command stored.
        const SearchRecord &stored = SearchCommands::of(f.main()).FindOptions;
        QVERIFY(stored.backward && stored.caseSensitive && stored.wholeWord && stored.fromCaret);
    }

    void regularExpressionsClearTheOtherOptions() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("abc");
        User user{.play = {.findText = "b", .adjust = [](QDialog &d) {
                               // Both boxes are ticked before RegExpr, so that there is something
                               // for it to clear.
                               tick(d, "CaseSensitive");
                               tick(d, "WholeWord");
                               tick(d, "RegExpr");
                               // A failing QVERIFY returns from this lambda only. The test is
                               // marked as failed, but the button is still pressed and the command
                               // goes on.
                               QVERIFY(!d.findChild<QCheckBox *>("CaseSensitive")->isEnabled());
                               QVERIFY(!d.findChild<QCheckBox *>("SelectedOnly")->isEnabled());
                               QVERIFY(d.findChild<QCheckBox *>("FromCursor")->isEnabled());
                               QVERIFY(d.findChild<QRadioButton *>("BackCb")->isEnabled());
                           }}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        const SearchRecord &stored = SearchCommands::of(f.main()).FindOptions;
        QVERIFY(stored.regExpr);
        QVERIFY(!stored.caseSensitive && !stored.wholeWord);
        QCOMPARE(f.edit()->selectedTextCrLf(), QString("b"));

        // Opening again shows them clear and disabled; unticking enables them, still clear.
        user.play = {.findText = "b",
                     .adjust =
                         [](QDialog &d) {
                             // The stored record has regExpr set, so the dialog opened with the
                             // box ticked and this click turns it off.
                             tick(d, "RegExpr", false);
                             QVERIFY(d.findChild<QCheckBox *>("CaseSensitive")->isEnabled());
                             QVERIFY(!d.findChild<QCheckBox *>("WholeWord")->isChecked());
                         },
                     .button = "CancelBtn"};
        QVERIFY(f.run("actSearch"));
        // These values were taken before adjust ran, so they show the boxes as the dialog opened
        // and not after the unticking.
        QVERIFY(!user.seenCaseEnabled);
        QVERIFY(!user.seenCaseChecked);
    }

    // Works through the file itself: twelve entries go in, the dialog offers the first ten, and
    // the find puts its text in front and drops the tenth, leaving NEW and old1 to old9.
    void historyKeepsTenNewestWithoutCaseDuplicates() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        QStringList old;
        for (int i = 1; i <= 12; ++i) old << QString("old%1").arg(i);
        MainWindowFixture::writeFile(f.path("cfg/search.hst"), old.join("\r\n").toLatin1());
        f.edit()->replaceWholeText("x");
        QStringList shownEntries;
        User user{.play = {.findText = "NEW", .adjust = [&shownEntries](QDialog &d) {
                               auto *box = d.findChild<QComboBox *>("FindText");
                               for (int i = 0; i < box->count(); ++i) shownEntries << box->itemText(i);
                           }}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(shownEntries, old.mid(0, 10));
        QStringList expected = QStringList{"NEW"} + old.mid(0, 9);
        // Each entry ends with CR LF, the last one as well.
        QCOMPARE(MainWindowFixture::readFile(f.path("cfg/search.hst")), (expected.join("\r\n") + "\r\n").toLatin1());

        // The file must stay as it was: the entry matches regardless of case, and the spelling
        // already stored, "NEW", is kept.
        user.play.findText = "new"; // differs only in case
        QVERIFY(f.run("actSearch"));
        // Cancel must not write the typed text into the history.
        user.play = {.findText = "ignored", .button = "CancelBtn"};
        QVERIFY(f.run("actSearch"));
        QCOMPARE(MainWindowFixture::readFile(f.path("cfg/search.hst")), (expected.join("\r\n") + "\r\n").toLatin1());
    }

    void replaceHistoriesAndMissingCfgFolder() {
        MainWindowFixture f; // no cfg folder
        f.show();
        f.edit()->replaceWholeText("one two");
        // One answer for each of the two replace commands below; each text holds a single
        // occurrence, so each command asks once.
        User user{.play = {.findText = "one", .replaceText = "1", .button = "ReplaceAllBtn"},
                  .answers = {"btnReplaceAll", "btnReplaceAll"}};
        bind(f, user);
        QVERIFY(!f.run("actSearchReplace"));               // the history cannot be written
        QCOMPARE(f.edit()->wholeText(), QString("1 two")); // the replacement happened first
        QVERIFY(QFile::exists(f.path("errors.log")));

        // The same window can save as soon as the folder exists. The files then hold just the
        // texts of this second command; the first one's were not kept for later.
        QDir(f.dir()).mkpath("cfg");
        user.play = {.findText = "two", .replaceText = "2", .button = "ReplaceAllBtn"};
        QVERIFY(f.run("actSearchReplace"));
        QCOMPARE(MainWindowFixture::readFile(f.path("cfg/replace.hst")), QByteArray("two\r\n"));
        QCOMPARE(MainWindowFixture::readFile(f.path("cfg/replacewith.hst")), QByteArray("2\r\n"));
    }

    void confirmationAnswers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("questions");
        // With OKBtn the command ends after one question, whatever the answer: Skip does not lead
        // on to the next occurrence.
        QTest::newRow("yes replaces one") << "OKBtn" << QStringList{"btnReplace"} << "X a a" << 1;
        QTest::newRow("no skips it") << "OKBtn" << QStringList{"btnSkip"} << "a a a" << 1;
        QTest::newRow("replace all, yes no yes")
            << "ReplaceAllBtn" << QStringList{"btnReplace", "btnSkip", "btnReplace"} << "X a X" << 3;
        // The first "a" is skipped by the first answer. The second answer replaces the one it was
        // asked about and the last one without another question, so there are two questions for
        // three occurrences.
        QTest::newRow("yes to all replaces the rest")
            << "ReplaceAllBtn" << QStringList{"btnSkip", "btnReplaceAll"} << "a X X" << 2;
        // Cancel leaves the second and third as they are but does not take back the first
        // replacement.
        QTest::newRow("cancel keeps what was done")
            << "ReplaceAllBtn" << QStringList{"btnReplace", "btnCancel"} << "X a a" << 2;
    }
    void confirmationAnswers() {
        QFETCH(QString, button);
        QFETCH(QStringList, answers);
        QFETCH(QString, result);
        QFETCH(int, questions);
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("a a a");
        User user{.play = {.findText = "a", .replaceText = "X", .button = button}, .answers = answers};
        bind(f, user);
        QVERIFY(f.run("actSearchReplace"));
        QCOMPARE(f.edit()->wholeText(), result);
        QCOMPARE(user.questions.size(), questions);
        // The text is compared letter by letter, so a change of wording in the dialog has to be
        // made here too.
        QCOMPARE(user.questions.first(), QString("Replace this occurence \"a\" to \"X\"?"));
        // Neither a skip nor a cancel may end in a "has not result" message, since something was
        // found.
        QVERIFY(messageTexts(f).isEmpty());
        // The window is made once and kept.
        TConfirmReplaceDlg *confirm = SearchCommands::of(f.main()).confirmDialog();
        QVERIFY(confirm);
        f.edit()->replaceWholeText("a");
        // Assigns a new list so that nothing left from the first command can answer this question.
        user.answers = {"btnReplace"};
        QVERIFY(f.run("actSearchReplace"));
        QCOMPARE(SearchCommands::of(f.main()).confirmDialog(), confirm);
    }

    void replaceAllIsOneUndoStep() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("a a\na a");
        User user{.play = {.findText = "a", .replaceText = "bb", .button = "ReplaceAllBtn"},
                  .answers = {"btnReplaceAll"}};
        bind(f, user);
        QVERIFY(f.run("actSearchReplace"));
        QCOMPARE(f.edit()->wholeText(), QString("bb bb\r\nbb bb"));
        // A single undo has to bring back all four occurrences at once.
        f.edit()->undo();
        QCOMPARE(f.edit()->wholeText(), QString("a a\r\na a"));
    }

    void replaceAllThroughTheEditorIsLinear() {
        // One edit per occurrence made this take minutes.
        MainWindowFixture f({}, prepareCfg);
        f.show();
        const QString line = "one b two b\n";
        // 40,000 lines with two occurrences each make 80,000 replacements, enough for a cost that
        // grows with the square of the text to break the time limit.
        f.edit()->replaceWholeText(line.repeated(40'000));
        // The first occurrence is answered by itself and the rest in one go, so both ways of
        // replacing work together within one command.
        User user{.play = {.findText = "b", .replaceText = "xy", .button = "ReplaceAllBtn"},
                  .answers = {"btnReplace", "btnReplaceAll"}};
        bind(f, user);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(f.run("actSearchReplace"));
        QVERIFY2(timer.elapsed() < 10'000, "replace-all took too long");
        QCOMPARE(user.questions.size(), 2);
        QString expected = QString("one xy two xy\n").repeated(40'000);
        // textWithLf gives no break after the last line, so the final one is taken off the
        // expected text; the comparison after the undo does the same.
        expected.chop(1);
        QCOMPARE(f.edit()->textWithLf(), expected);
        // The caret stands after the last replacement.
        QCOMPARE(f.edit()->caretLine(), 40'000);
        // "one xy two xy" has 13 characters, so the caret behind it stands in column 14.
        QCOMPARE(f.edit()->caretColumn(), 14);
        // One undo covers the occurrence answered singly as well as the bulk of the others.
        f.edit()->undo();
        QCOMPARE(f.edit()->textWithLf(), line.repeated(40'000).chopped(1));
    }

    // Both texts are equal, so replacing would change nothing. The command must ask nothing and
    // leave the document unmodified, but the missing message shows that it did find the text.
    void sameReplacementAsksNothingAndFindsSomething() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("same same");
        User user{.play = {.findText = "same", .replaceText = "same", .button = "ReplaceAllBtn"}};
        bind(f, user);
        QVERIFY(f.run("actSearchReplace"));
        QVERIFY(user.questions.isEmpty());
        QVERIFY(messageTexts(f).isEmpty());
        QVERIFY(!f.edit()->modified());
    }

    void badPatternsGiveAMessage_data() {
        QTest::addColumn<bool>("regExpr");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("messages");
        // The editor's own search reads its text as a pattern too, even with RegExpr clear. Here
        // the group is never closed, so the position reported is the end of the pattern: 3 for
        // "a(b" and 2 for "(x" below.
        QTest::newRow("editor: invalid") << false << "a(b" << QStringList{"Invalid regular expression! Position: 3"};
        QTest::newRow("editor: empty") << false << "" << QStringList{"Search \"\" has not result!"};
        QTest::newRow("template: invalid") << true << "(x" << QStringList{"Invalid regular expression! Position: 2"};
        // A template of blanks ends without a message, unlike the empty text in the editor's
        // search above.
        QTest::newRow("template: blanks") << true << "   " << QStringList{};
        QTest::newRow("template: none") << true << "zzz" << QStringList{"Search with template \"zzz\" has not result!"};
    }
    void badPatternsGiveAMessage() {
        QFETCH(bool, regExpr);
        QFETCH(QString, pattern);
        QFETCH(QStringList, messages);
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("abc");
        User user{.play = {.findText = pattern, .adjust = [regExpr](QDialog &d) { tick(d, "RegExpr", regExpr); }}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(messageTexts(f), messages);
        QCOMPARE(f.edit()->wholeText(), QString("abc"));
    }

    void templateMatchesAcrossALineBreak_data() {
        QTest::addColumn<QString>("pattern");
        // The doubled backslashes make the pattern contain the escape itself, not a real line
        // break.
        QTest::newRow("\\r\\n") << "a\\r\\nb";
        QTest::newRow("\\n") << "a\\nb";
    }
    void templateMatchesAcrossALineBreak() {
        QFETCH(QString, pattern);
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("xa\nbx\nab");
        User user{.play = {.findText = pattern, .adjust = [](QDialog &d) { tick(d, "RegExpr"); }}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(f.edit()->selectionStartOffset(), 1);
        // In "xa" CR LF "bx" the match runs from a at 1 over the two break characters to b at 4,
        // so it ends at 5. The shorter pattern must select the same range, CR included.
        QCOMPARE(f.edit()->selectionEndOffset(), 5);
        QCOMPARE(f.edit()->selectedTextCrLf(), QString("a\r\nb"));
        // Find Next goes on from the end of the match: no second one.
        QVERIFY(f.run("actSearchNext"));
        QCOMPARE(messageTexts(f), QStringList{QString("Search with template \"%1\" has not result!").arg(pattern)});
    }

    void templateFindNextSeesAnEdit() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("ab ab");
        User user{.play = {.findText = "ab", .adjust = [](QDialog &d) { tick(d, "RegExpr"); }}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(f.edit()->selectionStartOffset(), 0);
        // Typing before the match moves the second one: the kept text must not be used.
        f.edit()->setSelectionOffsets(0, 0);
        // The text is now "x", CR LF, "ab ab ab" and the caret stands at 6, behind the inserted
        // part. The match there ends at 8. A search in the old text, only 5 long, would find
        // nothing from 6 on and would show the message.
        f.edit()->replaceSelection("x\nab ");
        QVERIFY(f.run("actSearchNext"));
        QVERIFY(messageTexts(f).isEmpty());
        QCOMPARE(f.edit()->selectionStartOffset(), 6);
        QCOMPARE(f.edit()->selectionEndOffset(), 8);
    }

    // The template search replaces without the confirmation window: "Replace all" asks nothing,
    // and a single replacement asks through a message box. No answers are therefore given to the
    // user here.
    void templateReplaceAllAndQuestion() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        f.edit()->replaceWholeText("a a a");
        User user{.play = {.findText = "a",
                           .replaceText = "bb",
                           .adjust = [](QDialog &d) { tick(d, "RegExpr"); },
                           .button = "ReplaceAllBtn"}};
        bind(f, user);
        QVERIFY(f.run("actSearchReplace"));
        QCOMPARE(f.edit()->wholeText(), QString("bb bb bb"));
        // The message appears although three occurrences were replaced, so it does not mean that
        // nothing was changed.
        QCOMPARE(messageTexts(f), QStringList{"Search with template \"a\" has not result!"});
        f.edit()->undo();
        QCOMPARE(f.edit()->wholeText(), QString("a a a"));

        // A single replacement asks first; Cancel leaves the match selected.
        f.dialogs().messages.clear();
        f.dialogs().messageAnswers = {Dialogs::Cancel};
        user.play.button = "OKBtn";
        QVERIFY(f.run("actSearchReplace"));
        QCOMPARE(messageTexts(f), QStringList{"Replace \"a\" with \"bb\"?"});
        QCOMPARE(f.edit()->selectedTextCrLf(), QString("a"));
        QCOMPARE(f.edit()->wholeText(), QString("a a a"));
        // The caret box is clear, so the command starts at the top again and meets the same first
        // "a" that Cancel had left.
        f.dialogs().messageAnswers = {Dialogs::Ok};
        QVERIFY(f.run("actSearchReplace"));
        QCOMPARE(f.edit()->wholeText(), QString("bb a a"));
    }

    void templateStopsAtANul() {
        MainWindowFixture f({}, prepareCfg);
        f.show();
        // loadText takes the NUL into the line. The template search sees just "abc" in front of it
        // and cannot reach "target".
        f.edit()->loadText(QString("abc") + QChar(0) + "target");
        User user{.play = {.findText = "target", .adjust = [](QDialog &d) { tick(d, "RegExpr"); }}};
        bind(f, user);
        QVERIFY(f.run("actSearch"));
        QCOMPARE(messageTexts(f), QStringList{"Search with template \"target\" has not result!"});
        // The editor's own search reads the line as it is.
        f.dialogs().messages.clear();
        // The stored record would open the dialog with RegExpr ticked, so it has to be turned off
        // here.
        user.play.adjust = [](QDialog &d) { tick(d, "RegExpr", false); };
        QVERIFY(f.run("actSearch"));
        QVERIFY(messageTexts(f).isEmpty());
        QCOMPARE(f.edit()->selectedTextCrLf(), QString("target"));
    }

    void confirmationPlacement_data() {
        QTest::addColumn<QRect>("editorRect");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("upperY");
        QTest::addColumn<QPoint>("expected");
        // The window is 360 x 120 (its fixed size).
        QTest::newRow("narrow rect: centred") << QRect(100, 0, 300, 600) << 150 << 50 << QPoint(100 - 30, 50 + 16 + 4);
        QTest::newRow("wide rect: at x") << QRect(0, 0, 1000, 600) << 200 << 50 << QPoint(200, 70);
        // At x = 900 the window would end at 1260, past the right edge at 1000, so it moves left
        // to 640.
        QTest::newRow("sticks out: moved left") << QRect(0, 0, 1000, 600) << 900 << 50 << QPoint(1000 - 360, 70);
        // Two thirds of the height is 400. The lower edge of the line, 390 + 16 = 406, is past it,
        // so the window goes above: 390 less its height and the gap gives 266.
        QTest::newRow("lower third: above") << QRect(0, 0, 1000, 600) << 200 << 390 << QPoint(200, 390 - 120 - 4);
        // The lower edge is exactly 400 here, which still counts as the upper part.
        QTest::newRow("on the two-thirds line: below") << QRect(0, 0, 1000, 600) << 200 << 384 << QPoint(200, 404);
    }
    void confirmationPlacement() {
        QFETCH(QRect, editorRect);
        QFETCH(int, x);
        QFETCH(int, upperY);
        QFETCH(QPoint, expected);
        TConfirmReplaceDlg dialog;
        // The expected points are worked out for this size, so it is fixed before PrepareShow uses
        // it.
        dialog.setFixedSize(360, 120);
        dialog.PrepareShow(editorRect, x, upperY, upperY + 16, "old", "new");
        QCOMPARE(dialog.pos(), expected);
        QCOMPARE(dialog.size(), QSize(360, 120));
        QCOMPARE(dialog.Confirmation->text(), QString("Replace this occurence \"old\" to \"new\"?"));
    }

    // The codes the dialog ends with are turned into replace actions. Escape gives Rejected, the
    // code that maps to Cancel, so closing the window by key stops the replacing.
    void confirmationResults() {
        QCOMPARE(TConfirmReplaceDlg::actionFor(TConfirmReplaceDlg::Yes), Search::ReplaceAction::Replace);
        QCOMPARE(TConfirmReplaceDlg::actionFor(TConfirmReplaceDlg::No), Search::ReplaceAction::Skip);
        QCOMPARE(TConfirmReplaceDlg::actionFor(TConfirmReplaceDlg::YesToAll), Search::ReplaceAction::ReplaceAll);
        QCOMPARE(TConfirmReplaceDlg::actionFor(QDialog::Rejected), Search::ReplaceAction::Cancel);
        TConfirmReplaceDlg dialog;
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void goToLine_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<int>("caretColumn");
        QTest::newRow("inside") << 2 << 3 << 2 << 3;
        QTest::newRow("beyond the text") << 99 << 1 << 3 << 1;
        QTest::newRow("negative") << -5 << -5 << 1 << 1;
    }
    void goToLine() {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, caretLine);
        QFETCH(int, caretColumn);
        MainWindowFixture f;
        f.show();
        f.edit()->replaceWholeText("one\ntwo two\nthree");
        // Line and column differ, so the check of the values first shown would notice if the two
        // were swapped.
        f.edit()->setCaret(3, 2);
        int shownLine = 0, shownColumn = 0;
        f.dialogs().onExec = [&](QDialog &d) {
            // The cast is unchecked. It holds because actGoto is the one command run while this
            // handler is set.
            auto &dialog = static_cast<TGoToLineDlg &>(d);
            shownLine = dialog.Line->value();
            shownColumn = dialog.Column->value();
            dialog.Line->setValue(line);
            dialog.Column->setValue(column);
            return press(d, "OKBtn");
        };
        QVERIFY(f.run("actGoto"));
        QCOMPARE(shownLine, 3);
        QCOMPARE(shownColumn, 2);
        QCOMPARE(f.edit()->caretLine(), caretLine);
        QCOMPARE(f.edit()->caretColumn(), caretColumn);
    }

    void enterAndEscapeCloseTheFindDialog() {
        // The history file is not there, so this also shows that the dialog opens without one.
        TFindDlg dialog(QDir::temp().filePath("no-such-history.hst"));
        dialog.show();
        // The key goes to the combo box, not to the dialog, since that is where the user types.
        // The box must let Return through to the default button.
        QTest::keyClick(dialog.FindText, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        dialog.show();
        // Escape is sent to another control to show that leaving the dialog does not depend on the
        // find box having the focus.
        QTest::keyClick(dialog.findChild<QCheckBox *>("WholeWord"), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.windowTitle(), QString("Search"));
    }
};

VELMORA_TEST_MAIN(TestSearchCommands)
#include "tst_searchcommands.moc"
