// Plugins through the main window: the two menus built from the "plugins"
// folder (subfolders as submenus, libraries that are no plugins left out),
// running a plugin on the selection and the whole text, its information box,
// a library that went away, and the two example plugins.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace {

// Both folders come from macros that the build has to define as quoted literals; the second line
// also relies on the compiler joining adjacent literals into one path.
const QString kProbes = QStringLiteral(PROBE_DIR);
const QString kShipped = QStringLiteral(VELMORA_PROGRAM_DIR "/plugins");
// The ampersand makes the menus' escaping visible, and the Cyrillic letters would come out garbled
// if the caption were decoded with the wrong character set.
const QString kProbeCaption = QString::fromUtf8("Probe & Co Проба");

// QFile::copy neither creates folders nor overwrites, so the target's folder is made and an old
// file removed first. A failed check marks the test as failed but returns from this helper only;
// the caller goes on.
void copy(const QString &from, const QString &to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    QVERIFY2(QFile::copy(from, to), qPrintable(from));
}

// One probe plugin as "plugins/probe.so".
void probeFolder(const QString &dir) { copy(kProbes + "/probe.so", dir + "/plugins/probe.so"); }

// A menu as text: captions, "-" for a separator, a submenu as "name{...}".
QString shape(QMenu *menu) {
    // Each level is built by the same function, so an empty submenu comes out as "name{}". One
    // string comparison then checks order, nesting and separators together.
    QStringList items;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            items << "-";
        else if (a->menu())
            items << a->text() + "{" + shape(a->menu()) + "}";
        else
            items << a->text();
    }
    return items.join("|");
}

// Looks at the top level only and skips submenus, so a plugin in a subfolder is not found here.
// The caption is compared with the menu's own text, which means names with an ampersand must go
// through escaped() first. Gives null when nothing matches.
QAction *entry(QMenu *menu, const QString &caption) {
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && !a->menu() && a->text() == caption) return a;
    return nullptr;
}

// A single "&" in a Qt menu text marks a mnemonic, and a doubled one shows a plain ampersand:
// "Probe & Co" stands in the menu as "Probe && Co". The replacement works on a copy because
// replace() changes its string in place.
QString escaped(const QString &caption) { return QString(caption).replace("&", "&&"); }

} // namespace

// Each test builds its own window, and the fixture's callback puts the libraries into the program
// folder. The tests look up menu entries right after construction, so the files have to be there
// before the window builds its menus. Message boxes are not shown but collected in
// f.dialogs().messages, where the tests count and read them.
class TestPlugins : public QObject {
    Q_OBJECT

private slots:
    void menusListPluginsAndSubfoldersInBothMenus() {
        MainWindowFixture f({}, [](const QString &dir) {
            const QString p = dir + "/plugins/";
            copy(kShipped + "/sortlines.so", p + "sortlines.so");
            copy(kShipped + "/textstats.so", p + "textstats.so");
            copy(kProbes + "/probe.so", p + "text/upper.so");
            copy(kProbes + "/probe.so", p + "Tools.SO");   // the extension is compared exactly
            copy(kProbes + "/probe.so", p + "probe.so.1"); // not ".so" at the end
            // Of these three odd libraries the first must stay out of the menus, the second is
            // listed under its file's base name, and the third appears with a caption of exactly
            // 256 characters.
            copy(kProbes + "/probe_nohandle.so", p + "nohandle.so");
            copy(kProbes + "/probe_nullcaption.so", p + "nullcaption.so");
            copy(kProbes + "/probe_hugecaption.so", p + "hugecaption.so");
            // The right extension is not enough: a text file and a file of zero length cannot be
            // loaded as libraries and must leave no entry.
            MainWindowFixture::writeFile(p + "notalib.so", "not a library\n");
            MainWindowFixture::writeFile(p + "empty.so", "");
            QDir().mkpath(p + "empty folder");
        });
        QMenu *plugins = f.main().menu("mipPlug");
        QMenu *about = f.main().menu("miPluginsAbout");
        QVERIFY(plugins && about);
        // Folders and libraries are mixed and follow their file names, not their captions: the row
        // of "x" comes from hugecaption.so and so stands between "empty folder" and "nullcaption",
        // although its caption would sort near the end.
        const QString entries = "empty folder{}|" + QString(256, 'x') + "|nullcaption|Sort Lines|text{"
                                + escaped(kProbeCaption) + "}|Text Statistics";
        QCOMPARE(shape(plugins), "Update Plugins|-|" + entries);
        QCOMPARE(shape(about), entries);
        // The About submenu stands in Help; a rebuild gives the same menus.
        QVERIFY(f.main().menu("mipHelp")->actions().contains(about->menuAction()));
        // Run twice, so that entries left behind by a rebuild would show up as doubled.
        QVERIFY(f.run("actUpdatePlugins"));
        QVERIFY(f.run("actUpdatePlugins"));
        QCOMPARE(shape(plugins), "Update Plugins|-|" + entries);
        QCOMPARE(shape(about), entries);
        // The lookup is made after the rebuilds, so this also shows that a rebuilt entry still
        // carries the full path of its library.
        QCOMPARE(entry(plugins, "Sort Lines")->statusTip(), f.path("plugins/sortlines.so"));
    }

    // The probe chooses its behaviour by the first line of the text it is run on, such as "wrap"
    // or "err". The number at the start of a row's name is the result the plugin answers with.
    void pluginResultsApplyToTheDocument_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart"); // -1: nothing selected, caret at the end
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message"); // the error box's text; "-" for no box
        // Offsets count UTF-16 units. "keep1" has 5 and CR LF adds 2, so "Жук" covers 7 to 10;
        // after a command of four letters such as "wrap" it covers 6 to 9.
        const QString tail = QString::fromUtf8("\r\nЖук и кот");
        // The selection "Жук" starts after the command line and its CR LF.
        QTest::newRow("1 untouched keeps the text") << "keep1" + tail << 7 << 10 << "keep1" + tail << "-";
        // Characters Windows-1251 lacks reach the plugin as "?": an untouched
        // answer must keep the editor's own text, not the plugin's copy.
        QTest::newRow("1 untouched keeps characters outside Windows-1251")
            << QString::fromUtf8("keep1\r\n✓ 漢字") << 7 << 11 << QString::fromUtf8("keep1\r\n✓ 漢字") << "-";
        QTest::newRow("3 changes nothing") << "ret3" + tail << 6 << 9 << "ret3" + tail << "-";
        QTest::newRow("1 with a NULL text changes nothing") << "null1" + tail << 7 << 10 << "null1" + tail << "-";
        QTest::newRow("2 with a NULL text changes nothing") << "null2" + tail << -1 << -1 << "null2" + tail << "-";
        QTest::newRow("1 replaces the selection")
            << "wrap" + tail << 6 << 9 << QString::fromUtf8("wrap\r\n[Жук] и кот") << "-";
        // The plugin's answer "[empty]" lands at the caret, which this row puts at the end, so the
        // old text must stand unchanged before it.
        QTest::newRow("1 with nothing selected inserts at the caret")
            << "wrap" + tail << -1 << -1 << "wrap" + tail + "[empty]"
            << "-";
        // Three characters are selected here on purpose: result 2 must replace everything, not
        // just the selection.
        QTest::newRow("2 replaces the whole text")
            << "whole" + tail << 7 << 10 << QString::fromUtf8("new\r\nполный text") << "-";
        QTest::newRow("0 shows the message")
            << "err" + tail << -1 << -1 << "err" + tail << QString::fromUtf8("Broken плагин");
        // An empty expected message still demands a box, unlike "-", so a NULL message must not
        // suppress the error.
        QTest::newRow("0 with a NULL message shows an empty one") << "errnull" << -1 << -1 << "errnull"
                                                                  << "";
    }
    void pluginResultsApplyToTheDocument() {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        MainWindowFixture f({}, probeFolder);
        f.show();
        f.edit()->replaceWholeText(text);
        // The offsets belong to the new text, so they are set after it has been put in. With -1
        // both ends go to the text's end, which leaves a caret and no selection.
        if (selStart >= 0)
            f.edit()->setSelectionOffsets(selStart, selEnd);
        else
            f.edit()->setSelectionOffsets(text.size(), text.size());
        QAction *run = entry(f.main().menu("mipPlug"), escaped(kProbeCaption));
        QVERIFY(run);
        run->trigger();
        // Checked for every row, so the rows that expect an error box also prove that the text was
        // left alone.
        QCOMPARE(f.edit()->wholeText(), expected);
        if (message == "-") {
            QVERIFY(f.dialogs().messages.isEmpty());
        } else {
            QCOMPARE(f.dialogs().messages.size(), 1);
            QCOMPARE(f.dialogs().messages[0].text, message);
            QCOMPARE(f.dialogs().messages[0].caption, QString(Tmainfrm::kTitle));
            QCOMPARE(f.dialogs().messages[0].icon, Dialogs::Icon::Error);
        }
    }

    // On the command "path" the probe sends back the path it was given as its error message, which
    // makes it readable from the recorded box.
    void pluginReceivesItsOwnPath() {
        MainWindowFixture f({}, probeFolder);
        f.show();
        f.edit()->replaceWholeText("path");
        entry(f.main().menu("mipPlug"), escaped(kProbeCaption))->trigger();
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].text, f.path("plugins/probe.so"));
    }

    void informationShowsTheSixTexts() {
        MainWindowFixture f({}, [](const QString &dir) {
            probeFolder(dir);
            copy(kProbes + "/probe_silentinfo.so", dir + "/plugins/silent/silent.so");
        });
        QMenu *about = f.main().menu("miPluginsAbout");
        entry(about, escaped(kProbeCaption))->trigger();
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].caption, "About plugin");
        QCOMPARE(f.dialogs().messages[0].icon, Dialogs::Icon::Information);
        // The texts are joined by LF CR, in that order. The third one is empty but keeps its
        // place, which is why two separators follow "two".
        QCOMPARE(f.dialogs().messages[0].text, QString::fromUtf8("one\n\rtwo\n\r\n\rfour\n\rfive\n\rшесть"));
        // A plugin whose information call answers non-zero shows nothing;
        // with no document open the information is still shown.
        QAction *silent = nullptr;
        // The silent probe is the only plugin in a subfolder, so it is reached through its submenu
        // instead of a caption. value(0) gives null for an empty submenu, and the check below then
        // fails without a crash.
        for (QAction *a : about->actions())
            if (a->menu()) silent = a->menu()->actions().value(0);
        QVERIFY(silent);
        silent->trigger();
        // Still the one box from the first plugin; the second added none.
        QCOMPARE(f.dialogs().messages.size(), 1);
    }

    void missingLibraryIsReportedAndTheMenusRebuilt() {
        MainWindowFixture f({}, probeFolder);
        f.show();
        f.edit()->replaceWholeText("wrap");
        QMenu *plugins = f.main().menu("mipPlug");
        // Taken before the file is deleted, while the menu still lists it. Triggering it rebuilds
        // the menus, so the action must not be used afterwards.
        QAction *run = entry(plugins, escaped(kProbeCaption));
        QVERIFY(QFile::remove(f.path("plugins/probe.so")));
        run->trigger();
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].text, "File plugin not found!");
        QCOMPARE(f.dialogs().messages[0].icon, Dialogs::Icon::Warning);
        // Only the fixed command and its separator remain once the last plugin is gone.
        QCOMPARE(shape(plugins), "Update Plugins|-");
        QCOMPARE(f.edit()->wholeText(), "wrap");
    }

    void runningWithoutADocumentDoesNothing() {
        MainWindowFixture f({}, probeFolder);
        f.show();
        QVERIFY(f.run("actCloseCurWin"));
        // A deferred deletion waits for the event loop, which does not run here; delivering it by
        // hand makes the closed document really disappear before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.doc());
        entry(f.main().menu("mipPlug"), escaped(kProbeCaption))->trigger();
        QVERIFY(f.dialogs().messages.isEmpty());
    }

    void examplePluginsSortAndCount() {
        MainWindowFixture f({}, [](const QString &dir) {
            copy(kShipped + "/sortlines.so", dir + "/plugins/sortlines.so");
            copy(kShipped + "/textstats.so", dir + "/plugins/textstats.so");
        });
        f.show();
        QMenu *plugins = f.main().menu("mipPlug");
        const QString text = QString::fromUtf8("яблоко\r\nберёза\r\nАрбуз\r\nабрикос\r\nBanana");
        // The first three lines take 6 + 2, 6 + 2 and 5 characters, so the selection from 0 to 21
        // ends just before the third line's break. The fourth and fifth lines must keep their
        // places.
        f.edit()->replaceWholeText(text);
        // The first three lines selected: sorted by their Windows-1251 bytes.
        f.edit()->setSelectionOffsets(0, 21);
        entry(plugins, "Sort Lines")->trigger();
        QCOMPARE(f.edit()->wholeText(), QString::fromUtf8("Арбуз\r\nберёза\r\nяблоко\r\nабрикос\r\nBanana"));
        // Nothing selected: all lines.
        f.edit()->setSelectionOffsets(0, 0);
        entry(plugins, "Sort Lines")->trigger();
        QCOMPARE(f.edit()->wholeText(), QString::fromUtf8("Banana\r\nАрбуз\r\nабрикос\r\nберёза\r\nяблоко"));
        entry(plugins, "Text Statistics")->trigger();
        QCOMPARE(f.dialogs().messages.size(), 1);
        // The characters are those of the five words, 6 + 5 + 7 + 5 + 6 with "яблоко" counted as 6
        // and "берёза" as 6 giving 30 in all; line breaks are not counted.
        QCOMPARE(f.dialogs().messages[0].text, "Lines: 5\r\nWords: 5\r\nCharacters: 30");
        entry(f.main().menu("miPluginsAbout"), "Sort Lines")->trigger();
        QCOMPARE(f.dialogs().messages.size(), 2);
        // Only the beginning is compared, so the rest of the description may change without
        // breaking this test.
        QVERIFY(f.dialogs().messages[1].text.startsWith("Sort Lines 1.0\n\rSorts the selected lines"));
    }
};

VELMORA_TEST_MAIN(TestPlugins)
#include "tst_plugins.moc"
