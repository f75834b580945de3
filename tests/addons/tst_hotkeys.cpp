// The user's shortcuts: loading "Hotkeys.ini" at start-up, "Save Hotkeys",
// and the Hotkeys dialog.
#include "addons/THKFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Drives a complete main window to check how shortcuts are read from an ini file at start-up,
// written back by a command and changed in a dialog. The file must be in place before the window
// exists, so its content goes in through the fixture's constructor callback. Tests then run
// commands by name and look at the resulting action shortcuts or at the saved lines. Dialog tests
// hook the fixture's exec call and play the user inside it. Shortcuts are compared as key
// sequences, so the order in which modifiers are spelled does not matter there, while saved lines
// are compared as text.
QKeySequence keys(const QString &portable) { return QKeySequence(portable, QKeySequence::PortableText); }

QString hotkeysIni(const QString &dir) { return dir + QStringLiteral("/Hotkeys.ini"); }

// A fixture whose program folder holds the given "Hotkeys.ini".
std::unique_ptr<MainWindowFixture> withHotkeys(const QByteArray &ini) {
    // The bytes are captured by copy, so the callback does not depend on the caller's argument
    // staying alive.
    return std::make_unique<MainWindowFixture>(
        QStringList(), [ini](const QString &dir) { MainWindowFixture::writeFile(hotkeysIni(dir), ini); });
}

// Trimming removes the CR of each CR LF and blank lines are dropped, so the result holds the
// header and the entries in file order and its size can be compared with the number of commands.
QList<QByteArray> hotkeyLines(const QString &dir) {
    QList<QByteArray> lines;
    for (const QByteArray &l : MainWindowFixture::readFile(hotkeysIni(dir)).split('\n'))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    return lines;
}

// Runs the dialog, played by `play`.
void playHotkeys(MainWindowFixture &f, const std::function<void(THKFrm &)> &play) {
    // The hook keeps only a reference to `play`, so it is valid just for the duration of this
    // call; the next playHotkeys puts its own hook in place.
    f.dialogs().onExec = [&play](QDialog &d) {
        // A cast to a reference throws std::bad_cast if the command opens another kind of dialog,
        // so a wrong dialog cannot go unnoticed.
        play(dynamic_cast<THKFrm &>(d));
        return int(QDialog::Accepted);
    };
    QVERIFY(f.run(QStringLiteral("actHotkeys")));
}

// Looks for the whole caption, without its accelerator mark, and takes the first of several equal
// ones. A failed check leaves only this helper, not the calling test.
void select(THKFrm &d, const QString &caption) {
    const auto items = d.HKList->findItems(caption, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    d.HKList->setCurrentItem(items.first());
}

} // namespace

class TestHotkeys : public QObject {
    Q_OBJECT
private slots:
    void fileShortcutsReplaceDesignOnesAndSaveBack() {
        // Three kinds of value: a valid shortcut, an empty one and text that names no key. The
        // last two both leave the action without a shortcut instead of falling back to the design
        // one.
        auto f =
            withHotkeys("[HOTKEYS]\r\nmainfrmactNew=Ctrl+Shift+N\r\nmainfrmactOpen=\r\nmainfrmactSave=nonsense\r\n");
        ActionList &actions = f->main().actions();
        QCOMPARE(actions.action("actNew")->shortcut(), keys("Shift+Ctrl+N"));
        QVERIFY(actions.action("actOpen")->shortcut().isEmpty());
        QVERIFY(actions.action("actSave")->shortcut().isEmpty());
        // Keys the file lacks keep the design shortcut.
        QCOMPARE(actions.action("actSelAll")->shortcut(), keys("Ctrl+A"));
        // The design shortcut is kept apart from the active one and must survive the load.
        QCOMPARE(actions.designShortcut("actNew"), keys("Ctrl+N"));

        QVERIFY(f->run(QStringLiteral("actSaveShortCuts")));
        const auto lines = hotkeyLines(f->dir());
        // This compares text, so order counts: "Ctrl+Shift+N" from the file is written back with
        // Shift first.
        QVERIFY(lines.contains("mainfrmactNew=Shift+Ctrl+N"));
        // A cleared shortcut is saved as a key with an empty value. Leaving the key out would
        // bring the design shortcut back at the next start.
        QVERIFY(lines.contains("mainfrmactOpen="));
        QVERIFY(lines.contains("mainfrmactSelAll=Ctrl+A"));
        QVERIFY(lines.contains("mainfrmactExit=Shift+Esc"));
    }

    void savingWritesEveryCommandOnce() {
        MainWindowFixture f;
        QVERIFY(f.run(QStringLiteral("actSaveShortCuts")));
        const auto lines = hotkeyLines(f.dir());
        QCOMPARE(lines.first(), QByteArray("[HOTKEYS]"));
        const auto commands = f.main().actions().actions();
        for (QAction *a : commands) {
            // The "=" belongs to the searched prefix; without it "actSave" would also count the
            // line of "actSaveShortCuts".
            const QByteArray key = "mainfrm" + a->objectName().toLatin1() + '=';
            QCOMPARE(std::count_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.startsWith(key); }),
                     1);
        }
        // The extra line is the section header.
        QCOMPARE(lines.size(), commands.size() + 1);
        QCOMPARE(lines.count("mainfrmactLoadShortCuts="), 1); // commands without a caption too
    }

    void unreadableFilesKeepDesignShortcuts_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("empty") << QByteArray();
        static const char binary[] = "\0\xff\xfe[HOTKEYS\0]\x01=\x02";
        // The explicit length keeps the zero bytes inside the literal and drops only its
        // terminator; a plain C string would end at the first byte.
        QTest::newRow("binary") << QByteArray(binary, sizeof binary - 1);
        QTest::newRow("half-written") << QByteArray("[HOTKEYS]\r\nmainfrmactN");
        // F2 would show up on actNew if keys outside a section were accepted.
        QTest::newRow("no section") << QByteArray("mainfrmactNew=F2\r\n");
    }
    void unreadableFilesKeepDesignShortcuts() {
        QFETCH(QByteArray, ini);
        auto f = withHotkeys(ini);
        QCOMPARE(f->main().actions().action("actNew")->shortcut(), keys("Ctrl+N"));
    }

    void dialogShowsAndAppliesByCaption() {
        MainWindowFixture f;
        // A second command under the same caption gets the same shortcut.
        f.main().actions().add({.name = QStringLiteral("actNewTwin"), .caption = QStringLiteral("&New")});
        // The twin is registered before the dialog opens, so the list holds two rows reading
        // "New".
        QAction *twin = f.main().actions().action("actNewTwin");
        playHotkeys(f, [](THKFrm &d) {
            QCOMPARE(d.HKList->findItems(QStringLiteral("New"), Qt::MatchExactly).size(), 2);
            // Commands without a caption must not appear as blank rows.
            QVERIFY(d.HKList->findItems(QString(), Qt::MatchExactly).isEmpty());
            select(d, QStringLiteral("Select All"));
            QCOMPARE(d.edtCur->text(), QStringLiteral("Ctrl+A"));
            select(d, QStringLiteral("New"));
            // Lower case and another modifier order are accepted: the text ends up as Shift+Alt+F2
            // on both actions.
            d.edtNew->setText(QStringLiteral("alt+shift+f2"));
            d.btnApply->click();
            QCOMPARE(d.edtCur->text(), QString()); // not refreshed by Apply
        });
        QCOMPARE(f.main().actions().action("actNew")->shortcut(), keys("Shift+Alt+F2"));
        QCOMPARE(twin->shortcut(), keys("Shift+Alt+F2"));

        playHotkeys(f, [&f](THKFrm &d) {
            d.edtNew->setText(QStringLiteral("F3"));
            d.btnApply->click(); // nothing selected: nothing changes
            QCOMPARE(f.main().actions().action("actNew")->shortcut(), keys("Shift+Alt+F2"));
            select(d, QStringLiteral("New"));
            d.edtNew->setText(QStringLiteral("no such key"));
            d.btnApply->click();
        });
        // Text that cannot be read as a key clears the shortcut, just as an unreadable value in
        // the file does.
        QVERIFY(f.main().actions().action("actNew")->shortcut().isEmpty());
    }

    void dialogWarnsOfShortcutInUse() {
        MainWindowFixture f;
        playHotkeys(f, [](THKFrm &d) {
            select(d, QStringLiteral("New"));
            // "^a" is another spelling of Ctrl+A, which belongs to "Select All", so the check
            // works on the parsed key and not on the typed text.
            d.edtNew->setText(QStringLiteral("^a"));
            QVERIFY(d.lblInUse->text().contains(QStringLiteral("Select All")));
            d.btnApply->click(); // a warning, not a refusal
            d.edtNew->setText(QStringLiteral("Ctrl+N"));
            QCOMPARE(d.lblInUse->text(), QString()); // its own shortcut
        });
        // Ctrl+N was typed but not applied, so the value from the one click on Apply remains.
        QCOMPARE(f.main().actions().action("actNew")->shortcut(), keys("Ctrl+A"));
    }
};

VELMORA_TEST_MAIN(TestHotkeys)
#include "tst_hotkeys.moc"
