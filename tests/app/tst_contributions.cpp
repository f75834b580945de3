// Menus and tool bars filled by several subsystems through named groups, and
// commands that learn which entry triggered them.
#include "app/MenuLayout.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Separators come out as "-", the mark the layouts use too, so a menu's real content can be
// compared or searched as a plain list of names.
QStringList entryNames(const QList<QAction *> &actions) {
    QStringList out;
    for (QAction *a : actions) out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// The command gets no execute or update handler: the tests that use it look only at where its
// entry lands, never at what it does.
void addCommand(Tmainfrm &main, const QString &name) { main.actions().add({.name = name, .caption = name}); }

} // namespace

// The first test checks the merging rule on MenuContributions alone; the later ones go through a
// real main form, so they also cover the menus, tool bars and actions built from it.
class TestContributions : public QObject {
    Q_OBJECT
private slots:
    // In a layout "#a" marks the place of group a and "-" is a separator. The marks themselves
    // must not show up in the merged list.
    void groupsTakeTheirEntriesInTheLayoutsOrder_data() {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QStringList>("given"); // "group:item,item" in the order given
        QTest::addColumn<QStringList>("merged");
        const QStringList twoGroups = {"first", "#a", "-", "#b", "last"};
        QTest::newRow("layout order, not the order given")
            << twoGroups << QStringList{"b:x", "a:y"} << QStringList{"first", "y", "-", "x", "last"};
        // Both calls for group a add to the same place: y1 and y2 from the first, then y3 from the
        // second. Group b stays empty and simply vanishes, while the separator before it remains.
        QTest::newRow("a group keeps the order given")
            << twoGroups << QStringList{"a:y1,y2", "a:y3"} << QStringList{"first", "y1", "y2", "y3", "-", "last"};
        // ":x" has an empty group name and "nosuch" is not in the layout. Both fall back to #a, x
        // before z as given, so a misspelt group still shows its entry.
        QTest::newRow("no group or an unknown one: the first group")
            << twoGroups << QStringList{":x", "nosuch:z"} << QStringList{"first", "x", "z", "-", "last"};
        QTest::newRow("a layout without groups: the end")
            << QStringList{"first"} << QStringList{"b:x"} << QStringList{"first", "x"};
        // Merging does not tidy separators: with both groups empty the "-" is still there.
        QTest::newRow("nothing given") << twoGroups << QStringList{} << QStringList{"first", "-", "last"};
    }
    void groupsTakeTheirEntriesInTheLayoutsOrder() {
        QFETCH(QStringList, layout);
        QFETCH(QStringList, given);
        QFETCH(QStringList, merged);
        MenuContributions contributions;
        // Another target with the same group name: "elsewhere" would turn up in the merged list if
        // contributions were not kept apart by target.
        contributions.add("other", "a", {"elsewhere"});
        // The text before the first colon is the group, the rest its items: "a:y1,y2" gives group
        // "a" with y1 and y2.
        for (const QString &g : given) contributions.add("menu", g.section(':', 0, 0), g.section(':', 1).split(','));
        QCOMPARE(contributions.merged({"menu", "Menu", layout}), merged);
    }

    // Two subsystems each put one entry into "Tools" and one into "Insert",
    // knowing only the groups; the layout places both.
    void twoSubsystemsShareToolsAndInsert() {
        MainWindowFixture f;
        Tmainfrm &m = f.main();
        // Taken before anything is contributed, since these lists are what the other entries are
        // compared with afterwards.
        const QStringList toolsBefore = entryNames(m.menu("mipTools")->actions());
        const QStringList insertBefore = entryNames(m.menu("mipInsert")->actions());
        // The macros come first: where they go is still the layout's choice.
        addCommand(m, "actPlayMacro");
        addCommand(m, "actInsertMacro");
        m.contribute("mipTools", "macros", {"actPlayMacro"});
        m.contribute("mipInsert", "macros", {"actInsertMacro"});
        addCommand(m, "actCssWizard");
        addCommand(m, "actTableWizard");
        m.contribute("mipTools", "wizards", {"actCssWizard"});
        m.contribute("mipInsert", "wizards", {"actTableWizard"});
        // The wizards' group comes before the macros' group in both menus,
        // whatever the order of giving; every other entry stays as it was.
        const auto placed = [&m](const QString &menu, const QStringList &before, const QString &wizard,
                                 const QString &macro) {
            const QStringList now = entryNames(m.menu(menu)->actions());
            QStringList others = now;
            others.removeAll(wizard);
            others.removeAll(macro);
            // Separators are dropped from both lists, so only the named entries and their order
            // have to match; filling a group may change how many separators there are.
            others.removeAll("-");
            QStringList expected = before;
            expected.removeAll("-");
            // A missing entry gives -1 and fails the check. Otherwise at least one item must lie
            // between the two and one must be a separator: with w = 4 and mac = 6, mid(5, 2) holds
            // items 5 and 6, and item 5 has to be "-".
            const qsizetype w = now.indexOf(wizard), mac = now.indexOf(macro);
            return w >= 0 && mac > w + 1 && now.mid(w + 1, mac - w).contains("-") && others == expected;
        };
        QVERIFY(placed("mipTools", toolsBefore, "actCssWizard", "actPlayMacro"));
        QVERIFY(placed("mipInsert", insertBefore, "actTableWizard", "actInsertMacro"));
        // The rest of the menu bar is as it was.
        QCOMPARE(m.menu("mipFormat")->actions().last()->menu(), m.menu("miSelection"));
    }

    void tagPagesAppearWithTheirFirstEntriesInTheLayoutsOrder() {
        // A shell without subsystems, whose tag bars have no entries yet.
        QTemporaryDir dir;
        // The form is declared after the directory, so it is destroyed first, while its files
        // still exist.
        Tmainfrm m(dir.path(), {}, Subsystems{}, std::make_unique<ScriptedDialogs>());
        QCOMPARE(m.findChild<QTabWidget *>("pcTag")->count(), 0);
        addCommand(m, "actTable");
        addCommand(m, "actBold");
        // The tables entry is given first, yet its page must come second: the page order is not
        // the order of contributing.
        m.contribute("TableBar", "tags", {"actTable"});
        m.contribute("CommonBar", "tags", {"actBold"});
        QCOMPARE(m.findChild<QTabWidget *>("pcTag")->count(), 2);
        QCOMPARE(m.findChild<QTabWidget *>("pcTag")->tabText(0), QString("Common"));
        QCOMPARE(m.findChild<QTabWidget *>("pcTag")->tabText(1), QString("Tables"));
        QCOMPARE(m.findChild<QTabWidget *>("pcTag")->widget(1), m.toolBar("TableBar"));
        QCOMPARE(entryNames(m.toolBar("TableBar")->actions()), QStringList{"actTable"});
    }

    // One command behind several buttons: the handler learns which one.
    void theCommandReceivesTheCaptionOfItsButton() {
        MainWindowFixture f;
        Tmainfrm &m = f.main();
        // Both lambdas capture by reference, so flipping the flag later changes what the update
        // handler answers without registering the command again.
        QList<CommandSender> received;
        bool enabled = true;
        m.actions().add({.name = "actTagProbe",
                         .caption = "&Probe",
                         .execute = [&](const CommandSender &s) { received << s; },
                         .update = [&](QAction &a) { a.setEnabled(enabled); }});
        // Both entries name the same command but carry their own caption and data, which is how
        // its one handler can tell them apart.
        m.actions().addEntry({.name = "tagBold", .command = "actTagProbe", .caption = "<b></b>", .data = 1});
        m.actions().addEntry({.name = "tagAmp", .command = "actTagProbe", .caption = "&amp;", .data = 2});
        m.contribute("CommonBar", "tags", {"tagBold", "tagAmp"});
        m.contribute("mipInsert", "tags", {"tagAmp"});
        f.show();
        QToolBar *bar = m.toolBar("CommonBar");
        m.findChild<QTabWidget *>("pcTag")->setVisible(true);
        // The button can be clicked only once its bar is on screen, so this runs the event loop
        // until it is.
        QTRY_VERIFY(bar->isVisible());
        QWidget *amp = bar->widgetForAction(m.actions().action("tagAmp"));
        QVERIFY(amp);
        QTest::mouseClick(amp, Qt::LeftButton);
        // Triggered directly, the command reports its own caption, with the accelerator mark still
        // in it.
        m.actions().action("actTagProbe")->trigger(); // the command's own item
        QCOMPARE(received.size(), 2);
        QCOMPARE(received[0].caption, QString("&amp;"));
        QCOMPARE(received[0].data, QVariant(2));
        QCOMPARE(received[0].action, m.actions().action("tagAmp"));
        QCOMPARE(received[1].caption, QString("&Probe"));
        // The caption is shown as it is, not as an accelerator.
        QCOMPARE(m.menu("mipInsert")->actions().first()->text(), QString("&&amp;"));
        // Entries follow their command's enabling rule.
        enabled = false;
        // The update handler belongs to actTagProbe alone; running it must disable the entries
        // too. After that neither a click nor running the entry by name reaches the handler, so
        // the count stays at 2.
        m.actions().updateAll();
        QVERIFY(!amp->isEnabled());
        QTest::mouseClick(amp, Qt::LeftButton);
        QVERIFY(!f.run("tagBold"));
        QCOMPARE(received.size(), 2);
    }

    void designShortcutStaysApartFromTheCurrentOne() {
        MainWindowFixture f;
        ActionList &actions = f.main().actions();
        QAction *save = actions.action("actSave");
        QCOMPARE(actions.designShortcut("actSave"), QKeySequence("Ctrl+S"));
        QVERIFY(!actions.shortcutChanged("actSave"));
        // Set on the QAction itself, past the list: the design shortcut must not follow it, and
        // the difference between the two is what shortcutChanged reports.
        save->setShortcut(QKeySequence("Ctrl+Alt+S"));
        QCOMPARE(actions.designShortcut("actSave"), QKeySequence("Ctrl+S"));
        QVERIFY(actions.shortcutChanged("actSave"));
        // An unknown name yields an empty key sequence.
        QVERIFY(actions.designShortcut("actNoSuchCommand").isEmpty());
    }
};

VELMORA_TEST_MAIN(TestContributions)
#include "tst_contributions.moc"
