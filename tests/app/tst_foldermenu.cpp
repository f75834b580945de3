// Menus that list entries after their fixed items: the entries of a folder
// (caption without the last extension, full path kept) and the menu drawn
// from them.
#include "app/ErrorGuard.h"
#include "app/FolderMenu.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

void touch(const QString &path) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
}

QList<MenuEntry> sorted(QList<MenuEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const MenuEntry &a, const MenuEntry &b) { return a.caption < b.caption; });
    return entries;
}

QStringList texts(const QMenu &menu) {
    QStringList out;
    for (QAction *a : menu.actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

class TestFolderMenu : public QObject {
    Q_OBJECT
private slots:
    void folderEntries_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("captions"); // in name order
        QTest::newRow("only the last extension goes")
            << QStringList{"My.Page.tpl", "Plain.tpl"} << "*.tpl" << QStringList{"My.Page", "Plain"};
        QTest::newRow("other extensions and none are not listed")
            << QStringList{"notes", "a.txt", "b.txt.bak"} << "*.txt" << QStringList{"a"};
        QTest::newRow("a name without a dot is used whole")
            << QStringList{"README", "x.y.z"} << "*" << QStringList{"README", "x.y"};
        QTest::newRow("letter case of the extension ignored")
            << QStringList{"Upper.TXT", "lower.txt"} << "*.txt" << QStringList{"Upper", "lower"};
        QTest::newRow("hidden files and ampersands")
            << QStringList{".hidden.cfg", "R&D.cfg"} << "*.cfg" << QStringList{".hidden", "R&D"};
        QTest::newRow("empty folder") << QStringList{} << "*.txt" << QStringList{};
    }
    void folderEntries() {
        QFETCH(QStringList, files);
        QFETCH(QString, pattern);
        QFETCH(QStringList, captions);
        QTemporaryDir dir;
        for (const QString &name : files) touch(dir.filePath(name));
        QDir(dir.path()).mkdir("folder.txt"); // folders are never entries
        const auto entries = ::folderEntries(dir.path(), pattern);
        QVERIFY(entries);
        QList<MenuEntry> expected;
        for (const QString &caption : captions) {
            const QString name = *std::find_if(files.begin(), files.end(), [&](const QString &f) {
                return f.startsWith(caption) && (f.size() == caption.size() || f[caption.size()] == '.');
            });
            expected.append({caption, dir.path() + '/' + name});
        }
        QCOMPARE(sorted(*entries), sorted(expected));
    }

    void missingFolderGivesNothing() {
        QTemporaryDir dir;
        QVERIFY(!::folderEntries(dir.filePath("absent"), "*.txt"));
        touch(dir.filePath("file"));
        QVERIFY(!::folderEntries(dir.filePath("file"), "*")); // a file is no folder
    }

    // Rebuilding keeps the fixed items, lists each file once however often
    // it runs, and leaves the menu alone when the folder has gone.
    void rebuildKeepsFixedItems() {
        QTemporaryDir dir;
        touch(dir.filePath("one.txt"));
        touch(dir.filePath("R&D.txt"));
        ErrorGuard guard(dir.filePath("errors.log"));
        QMenu menu;
        menu.addAction("Update Snippets");
        menu.addSeparator();
        FolderMenu folder(&menu, guard, [](const CommandSender &) {});
        QVERIFY(folder.rebuild(dir.path(), "*.txt"));
        QVERIFY(folder.rebuild(dir.path(), "*.txt"));
        QStringList shown = texts(menu);
        std::sort(shown.begin() + 2, shown.end());
        QCOMPARE(shown, (QStringList{"Update Snippets", "-", "R&&D", "one"}));

        QVERIFY(!folder.rebuild(dir.filePath("gone"), "*.txt"));
        QCOMPARE(menu.actions().size(), 4);

        // A menu emptied and filled again by its layout gets the entries once.
        menu.clear();
        menu.addAction("Update Snippets");
        QVERIFY(folder.rebuild(dir.path(), "*.txt"));
        QCOMPARE(menu.actions().size(), 3);
    }

    // The chosen entry hands its caption as given and its data on; an error
    // in the handler ends in the log, not in the menu.
    void entryHandsCaptionAndDataOn() {
        QTemporaryDir dir;
        ErrorGuard guard(dir.filePath("errors.log"));
        QMenu menu;
        menu.addAction("Clear History");
        CommandSender got;
        FolderMenu folder(&menu, guard, [&](const CommandSender &s) {
            got = s;
            throw std::runtime_error("handler failed");
        });
        folder.setSeparatorBeforeEntries(true);
        folder.setEntries({});
        QCOMPARE(texts(menu), QStringList{"Clear History"});
        folder.setEntries({{"/a/R&D.txt", "/a/R&D.txt"}, {"b", "/b.txt"}});
        QCOMPARE(texts(menu), (QStringList{"Clear History", "-", "/a/R&&D.txt", "b"}));
        menu.actions()[2]->trigger();
        QCOMPARE(got.caption, QString("/a/R&D.txt"));
        QCOMPARE(got.data.toString(), QString("/a/R&D.txt"));
        QCOMPARE(got.action, menu.actions()[2]);
        QVERIFY(QFile(dir.filePath("errors.log")).size() > 0);
        folder.setEntries({});
        QCOMPARE(texts(menu), QStringList{"Clear History"});
    }
};

VELMORA_TEST_MAIN(TestFolderMenu)
#include "tst_foldermenu.moc"
