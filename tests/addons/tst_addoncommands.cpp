// The "Addons" menu through the main window: its order, "Update All", the
// rebuild rule of the template, snippet and autocomplete submenus, and what
// their entries and "Save As Template" do; Ctrl+J expands a chosen list.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QMenu>
#include <QTest>

namespace {

// The entries after a submenu's fixed items and their separator.
QStringList entryCaptions(QMenu *menu) {
    QStringList out;
    bool afterSeparator = false;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            afterSeparator = true;
        else if (afterSeparator)
            out << a->text();
    }
    // Sorted, so the tests compare which entries exist and not where they stand in the menu.
    out.sort();
    return out;
}

// Passes over items with an object name, so a fixed command with the same caption is not taken for
// a file's entry. Gives null when nothing matches; the tests use the result at once, so the file
// has to be listed by then.
QAction *entry(QMenu *menu, const QString &caption) {
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->text() == caption && a->objectName().isEmpty()) return a;
    return nullptr;
}

// Program folders: "templates", "snippets" and "autocomp" with a few files.
void addonFolders(const QString &dir) {
    MainWindowFixture::writeFile(dir + "/templates/My.Page.tpl", "<p>\r\n</p>\r\n");
    // The length is given because the conversion from a plain literal would stop at the zero byte:
    // 14 bytes before it, the zero itself and 9 after it make 24.
    MainWindowFixture::writeFile(dir + "/templates/Zero.tpl", QByteArray("kept\r\nkept too\0dropped\r\n", 24));
    MainWindowFixture::writeFile(dir + "/snippets/br.txt", "<br>\r\nsecond\r\nthird\r\n");
    MainWindowFixture::writeFile(dir + "/snippets/notes", "not a snippet\r\n");
    // A name line, then the lines of its text, each behind a "=". The "|" marks where the caret
    // lands and is not inserted. This makes one entry of two lines, which
    // chosenListExpandsWithCtrlJ counts on.
    MainWindowFixture::writeFile(dir + "/autocomp/pascal.dci", "for\r\n=for i := 0 to | do\r\n=begin\r\n");
    MainWindowFixture::writeFile(dir + "/autocomp/html.dci", "[a | link]\r\n<a href=\"|\"></a>\r\n");
}

QByteArray errorLog(MainWindowFixture &f) { return MainWindowFixture::readFile(f.path("errors.log")); }

} // namespace

// Each test builds its own MainWindowFixture and works through actions and menu entries as a user
// would. addonFolders is passed in where the files must exist before the window first lists them;
// files written afterwards show up only once an update command has run. show() brings the first
// document, so tests that need an editor call it and those about having no document leave it out.
class TestAddonCommands : public QObject {
    Q_OBJECT

private slots:
    void addonsMenuKeepsTheLayoutOrderWithoutGaps() {
        MainWindowFixture f;
        QMenu *addons = f.main().menu("mipAddons");
        QVERIFY(addons);
        const QList<QAction *> items = addons->actions();
        QVERIFY(items.size() >= 3);
        QCOMPARE(items[0], f.main().actions().action("actUpdateAll"));
        QVERIFY(items[1]->isSeparator());
        // Whichever submenus exist stand in this order, with nothing between.
        const QStringList order = {"mipLang", "mipHigh", "mipAC",   "mipTemp",
                                   "mipExt",  "mipPlug", "mipSnip", "mipStyle"};
        // Positions have to grow strictly, which rules out a wrong order and a submenu that comes
        // twice. An unknown name gives -1 from indexOf, never more than last, so it fails as well.
        int last = -1;
        QStringList present;
        for (int i = 2; i < items.size(); ++i) {
            QMenu *sub = items[i]->menu();
            QVERIFY2(sub, qPrintable(QStringLiteral("item %1 is no submenu").arg(i)));
            const int at = int(order.indexOf(sub->objectName()));
            QVERIFY2(at > last, qPrintable(sub->objectName()));
            last = at;
            present << sub->objectName();
        }
        for (const char *ours : {"mipAC", "mipTemp", "mipSnip"}) QVERIFY(present.contains(ours));
        QCOMPARE(f.main().menu("mipTemp")->title(), QStringLiteral("Templates"));
        QCOMPARE(f.main().menu("mipSnip")->title(), QStringLiteral("Snippets"));
        QCOMPARE(f.main().menu("mipAC")->title(), QStringLiteral("Autocomplete"));
    }

    void updateAllRunsEveryUpdateInItsOrder() {
        MainWindowFixture f;
        ActionList &actions = f.main().actions();
        const QStringList order = {"actUpdateH",      "actUpdatePlugins",   "actSearchTemplates",
                                   "actSearchLang",   "actUpdateExternals", "actUpdateHigh",
                                   "actUpdateStyles", "actUpdateSnippets",  "actUpdateAutoComp"};
        // What our three menus hold when a command runs: "templates snippets lists".
        const auto state = [&f] {
            return QStringLiteral("%1%2%3")
                .arg(entryCaptions(f.main().menu("mipTemp")).size())
                .arg(entryCaptions(f.main().menu("mipSnip")).size())
                .arg(entryCaptions(f.main().menu("mipAC")).size());
        };
        // Stand-ins for the updates of other subsystems that are not there;
        // each notes when it ran, seen from the state of our menus.
        QStringList ran, expected;
        for (int i = 0; i < order.size(); ++i) {
            const QString name = order[i];
            if (actions.action(name)) continue;
            actions.add({.name = name, .execute = [&ran, &state, name] { ran << name + u':' + state(); }});
            const auto done = [&](const char *ours) { return order.indexOf(ours) < i ? u'1' : u'0'; };
            expected << name + u':' + done("actSearchTemplates") + done("actUpdateSnippets")
                            + done("actUpdateAutoComp");
        }
        // Written after the window was made, so the three menus start empty and each count goes
        // from 0 to 1 exactly when its update runs. Files present at start-up would give "111"
        // from the beginning and hide a wrong order.
        MainWindowFixture::writeFile(f.path("templates/t.tpl"), "");
        MainWindowFixture::writeFile(f.path("snippets/s.txt"), "");
        MainWindowFixture::writeFile(f.path("autocomp/l.dci"), "");
        QVERIFY(f.run("actUpdateAll"));
        QCOMPARE(ran, expected);
        QCOMPARE(state(), QStringLiteral("111"));
    }

    void startUpListsTheFoldersOnce() {
        MainWindowFixture f({}, addonFolders);
        QCOMPARE(entryCaptions(f.main().menu("mipTemp")), (QStringList{"My.Page", "Zero"}));
        QCOMPARE(entryCaptions(f.main().menu("mipSnip")), QStringList{"br"}); // "notes" has no ".txt"
        QCOMPARE(entryCaptions(f.main().menu("mipAC")), (QStringList{"html", "pascal"}));
        const QList<QAction *> fixed = f.main().menu("mipTemp")->actions().mid(0, 3);
        QCOMPARE(fixed[0], f.main().actions().action("actSearchTemplates"));
        QCOMPARE(fixed[1], f.main().actions().action("actSaveTemp"));
        QVERIFY(fixed[2]->isSeparator());
        // Twice gives the same entries once each; a folder gone leaves them.
        QVERIFY(f.run("actUpdateSnippets"));
        QVERIFY(f.run("actUpdateSnippets"));
        // Counts all items, so a second separator is noticed too, which entryCaptions would skip.
        QCOMPARE(f.main().menu("mipSnip")->actions().size(), 3);
        QVERIFY(QDir(f.path("snippets")).removeRecursively());
        QVERIFY(f.run("actUpdateSnippets"));
        QCOMPARE(entryCaptions(f.main().menu("mipSnip")), QStringList{"br"});
        // The entry carries the full path of its file; the caption alone has lost the ".txt".
        QCOMPARE(entry(f.main().menu("mipSnip"), "br")->data().toString(), f.path("snippets/br.txt"));
    }

    // The template's text is a starting point and not an opened file: the new document has an
    // empty caption and does not count as modified. The document that was active before stays open
    // beside it.
    void templateMakesANewUntitledDocument() {
        MainWindowFixture f({}, addonFolders);
        f.show();
        TEditFrm *first = f.doc();
        entry(f.main().menu("mipTemp"), "Zero")->trigger();
        QVERIFY(f.doc() != first);
        QCOMPARE(f.main().documents().size(), 2);
        QCOMPARE(f.doc()->caption(), QString());
        QCOMPARE(f.edit()->wholeText(), QStringLiteral("kept\r\nkept too")); // the zero byte ends it
        QVERIFY(!f.edit()->modified());

        // A template gone since the menu was built: its window stays, empty.
        QVERIFY(QFile::remove(f.path("templates/My.Page.tpl")));
        entry(f.main().menu("mipTemp"), "My.Page")->trigger();
        QCOMPARE(f.main().documents().size(), 3);
        QVERIFY(f.edit()->isEmptyText());
        QVERIFY2(errorLog(f).contains("My.Page.tpl"), errorLog(f).constData());
    }

    void saveAsTemplateWritesTheLinesAndResetsTheDialog_data() {
        QTest::addColumn<QString>("answer"); // empty: cancelled; relative to the program folder
        QTest::addColumn<QByteArray>("written");
        // The editor's text is set with CR LF, but the file gets a bare LF between the lines and
        // no break after the last one.
        QTest::newRow("confirmed") << "templates/New.tpl" << QByteArray("<b>\n</b>");
        QTest::newRow("cancelled") << "" << QByteArray();
        // The test body recognises the failing case by the "no/" at the start of the answer, so
        // another row of this kind needs the same prefix.
        QTest::newRow("cannot be written") << "no/such/folder/New.tpl" << QByteArray();
    }
    void saveAsTemplateWritesTheLinesAndResetsTheDialog() {
        QFETCH(QString, answer);
        QFETCH(QByteArray, written);
        MainWindowFixture f({}, addonFolders);
        f.show();
        f.edit()->replaceWholeText("<b>\r\n</b>");
        if (answer.isEmpty())
            f.dialogs().fileAnswers.push_back(std::nullopt);
        else
            f.dialogs().fileAnswers.push_back(f.path(answer));
        const bool ran = f.run("actSaveTemp");
        // Cancelling still counts as a successful run; only a failed write makes the command
        // return false.
        QCOMPARE(ran, !answer.startsWith("no/"));
        QCOMPARE(f.dialogs().fileDialogs.size(), 1);
        const FileDialogState shown = f.dialogs().fileDialogs.first();
        QCOMPARE(shown.filter, QStringLiteral("Template Files (*.tpl)|*.tpl"));
        QCOMPARE(shown.defaultExt, QStringLiteral("tpl"));
        QCOMPARE(shown.initialDir, f.path("templates"));
        // What was recorded when the dialog opened is compared above; this is the state the main
        // window keeps. Its filter, folder and extension must be back to the general values in all
        // three rows, also after cancelling or a failed write, or the template settings would leak
        // into the next use of the dialog state.
        const FileDialogState &after = f.main().files().sd;
        QCOMPARE(after.filter, QStringLiteral("All files (*.*)|*.*|"));
        QCOMPARE(after.initialDir, f.main().programDir());
        QCOMPARE(after.defaultExt, QString());
        if (!written.isEmpty()) QCOMPARE(MainWindowFixture::readFile(f.path(answer)), written);
        if (answer.startsWith("no/")) QVERIFY2(errorLog(f).contains("New.tpl"), errorLog(f).constData());
        // The menu is not rebuilt by saving.
        QCOMPARE(entryCaptions(f.main().menu("mipTemp")), (QStringList{"My.Page", "Zero"}));
    }

    void saveAsTemplateNeedsADocument() {
        MainWindowFixture f;
        // Without show() there is no document, and the command fails without ever bringing up the
        // dialog.
        QVERIFY(!f.run("actSaveTemp"));
        QVERIFY(f.dialogs().fileDialogs.isEmpty());
    }

    void snippetInsertsItsFirstLineOnly() {
        MainWindowFixture f({}, addonFolders);
        f.show();
        f.edit()->replaceWholeText("a[sel]b");
        // Offsets count from 0 and the end is exclusive: 1 to 6 covers "[sel]", which the snippet
        // replaces.
        f.edit()->setSelectionOffsets(1, 6);
        entry(f.main().menu("mipSnip"), "br")->trigger();
        QCOMPARE(f.edit()->wholeText(), QStringLiteral("a<br>b"));
        // Columns count from 1: "a<br>" is five characters, so the caret behind it is in column 6.
        QCOMPARE(f.edit()->caretColumn(), 6);
        // A file gone since the rebuild: nothing happens.
        QVERIFY(QFile::remove(f.path("snippets/br.txt")));
        // The log is taken before the click to show that a missing snippet adds nothing to it,
        // whereas a missing template is reported there.
        const QByteArray log = errorLog(f);
        entry(f.main().menu("mipSnip"), "br")->trigger();
        QCOMPARE(f.edit()->wholeText(), QStringLiteral("a<br>b"));
        QCOMPARE(errorLog(f), log);
    }

    void chosenListExpandsWithCtrlJ() {
        MainWindowFixture f({}, addonFolders);
        // With no document window open nothing changes.
        entry(f.main().menu("mipAC"), "pascal")->trigger();
        QCOMPARE(f.main().run().ACFile, QString());
        f.show();
        TEditFrm *before = f.doc();
        // The second window is the active one when the list is chosen, which leaves the first as
        // the open window that must not change.
        f.run("actNew");
        entry(f.main().menu("mipAC"), "pascal")->trigger();
        QCOMPARE(f.main().run().ACFile, f.path("autocomp/pascal.dci"));
        QVERIFY(before->Edit->autoCompleteList().isEmpty()); // open windows keep theirs

        Editor *edit = f.edit();
        edit->replaceWholeText("  fo");
        // Column 5 is right behind "  fo". The typed "fo" is only the beginning of the name "for",
        // so this also covers finding an entry by its prefix.
        edit->setCaret(1, 5);
        QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);
        // The two blanks before "do" are those on either side of the removed "|". The second line
        // takes over the indent of the line where the name was typed.
        QCOMPARE(edit->wholeText(), QStringLiteral("  for i := 0 to  do\r\n  begin"));
        QCOMPARE(edit->caretLine(), 1);
        // The indent (2) and "for i := 0 to " (14) make 16 characters, so the caret is in column
        // 17.
        QCOMPARE(edit->caretColumn(), 17); // behind "to "

        // Windows made later take the chosen list; a list gone meanwhile is
        // still named, and the active window keeps the list it has.
        f.run("actNew");
        QCOMPARE(f.edit()->autoCompleteList().entries().size(), 1);
        QVERIFY(QFile::remove(f.path("autocomp/html.dci")));
        entry(f.main().menu("mipAC"), "html")->trigger();
        QCOMPARE(f.main().run().ACFile, f.path("autocomp/html.dci"));
        QCOMPARE(f.edit()->autoCompleteList().entries().first().name, QStringLiteral("for"));
    }

    // The list is chosen while the window is open, so the editor has it, and the text is set
    // before the editor becomes read-only. The same "fo" expands in the test above, which leaves
    // the read-only state as the reason that nothing happens here.
    void readOnlyDocumentIsNotExpanded() {
        MainWindowFixture f({}, addonFolders);
        f.show();
        entry(f.main().menu("mipAC"), "pascal")->trigger();
        f.edit()->replaceWholeText("fo");
        f.edit()->setCaret(1, 3);
        f.edit()->setReadOnly(true);
        QTest::keyClick(f.edit(), Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(f.edit()->wholeText(), QStringLiteral("fo"));
    }
};

VELMORA_TEST_MAIN(TestAddonCommands)
#include "tst_addoncommands.moc"
