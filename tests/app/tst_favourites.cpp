// The Favourites submenu, the favourites dialog and its editor, and the file
// type commands, through the main window. The user's XDG folders are
// temporary ones for the whole run.
#include "app/Editor.h"
#include "app/FavouriteCommands.h"
#include "app/TAddFavouriteDlg.h"
#include "app/TEditFrm.h"
#include "app/TFavouriteDlg.h"
#include "app/core/DesktopIntegration.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

struct Item {
    QString caption, path;
    bool operator==(const Item &) const = default;
};

QList<Item> menuItems(Tmainfrm &main) {
    QList<Item> items;
    for (QAction *a : main.menu("mipFavourites")->actions()) items.append({a->text(), a->data().toString()});
    return items;
}

// The cast to a reference throws std::bad_cast if another dialog is passed, so a wrong dialog
// cannot go unnoticed.
void fillEditor(QDialog &dialog, const QString &name, const QString &path) {
    auto &editor = dynamic_cast<TAddFavouriteDlg &>(dialog);
    editor.FName->setText(name);
    editor.FPath->setText(path);
}

} // namespace

Q_DECLARE_METATYPE(Item)

class TestFavourites : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    // Called from the fixture's preparation function, so that the list is in place when the window
    // builds its menu at start-up.
    static void prepareList(const QString &dir, const QByteArray &bytes) {
        MainWindowFixture::writeFile(dir + "/cfg/favourites.lst", bytes);
    }

private slots:
    // Qt Test runs this once before the other slots, so the variables are set before any window or
    // userPlaces() call looks up the user's folders.
    void initTestCase() {
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
    }

    void startUpBuildsTheMenuInFileOrder() {
        MainWindowFixture f(
            {}, [](const QString &dir) { prepareList(dir, "Notes=C:\\a=b.txt\r\nA & B=/x\r\nNotes=/y\r\nplain\r\n"); });
        // The caption doubles an ampersand because a single one marks a shortcut letter in a menu.
        // The path begins after the first equals sign, so a later one stays in it, and a line
        // without one gets an empty path.
        QCOMPARE(menuItems(f.main()),
                 (QList<Item>{{"Notes", "C:\\a=b.txt"}, {"A && B", "/x"}, {"Notes", "/y"}, {"plain", ""}}));
        QVERIFY(f.main().menu("mipFile")->actions().contains(f.main().menu("mipFavourites")->menuAction()));
    }

    // The favourite's file replaces the text of the active window of two;
    // no window is made. A missing file is told and changes nothing.
    void choosingAFavourite() {
        QTemporaryDir data;
        const QString file = data.filePath("page.html");
        MainWindowFixture::writeFile(file, "<p>fav</p>");
        MainWindowFixture f({}, [&](const QString &dir) {
            // gone.txt is never created, so the second favourite points to a missing file in an
            // existing folder.
            prepareList(dir, "Page=" + file.toUtf8() + "\r\nGone=" + data.filePath("gone.txt").toUtf8() + "\r\n");
        });
        f.show();
        TEditFrm *first = f.doc();
        QVERIFY(f.run("actNew"));
        TEditFrm *second = f.doc();
        second->Edit->replaceWholeText("second");
        second->Edit->setModifiedFlag(false);
        // The new window is the active one by now. Going back to the first tells "the active
        // window" apart from "the newest window" in the checks below.
        f.main().activateDocument(first);
        QMenu *menu = f.main().menu("mipFavourites");
        menu->actions().at(0)->trigger();
        QCOMPARE(f.main().documents().size(), 2);
        QCOMPARE(first->Edit->wholeText(), "<p>fav</p>");
        QCOMPARE(first->caption(), file);
        QCOMPARE(second->Edit->wholeText(), "second");

        // The window now holds unsaved changes, yet the missing file brings up just one message,
        // the error, and no question about saving.
        first->Edit->replaceWholeText("changed");
        first->Edit->setModifiedFlag(true);
        menu->actions().at(1)->trigger();
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].text, "File gone.txt not found!");
        QCOMPARE(f.dialogs().messages[0].caption, Tmainfrm::kTitle);
        QCOMPARE(f.dialogs().messages[0].icon, Dialogs::Icon::Error);
        QCOMPARE(first->Edit->wholeText(), "changed");

        // Unsaved text is not thrown away without a question: Cancel keeps it.
        f.dialogs().messageAnswers.push_back(Dialogs::Cancel);
        menu->actions().at(0)->trigger();
        // The list of messages grows over the whole test: the earlier error and now the question
        // make two.
        QCOMPARE(f.dialogs().messages.size(), 2);
        QCOMPARE(first->Edit->wholeText(), "changed");
    }

    void dialogEditsAndWritesTheList_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("clicks"); // buttons, after selecting a row "select:N"
        QTest::addColumn<QByteArray>("after");
        const QByteArray three = "a=/1\r\nb=/2\r\nc=/3\r\n";
        QTest::newRow("up with no row selected") << three << QStringList{"UpBtn"} << three;
        QTest::newRow("up on the first row") << three << QStringList{"select:0", "UpBtn"} << three;
        QTest::newRow("down on the last row") << three << QStringList{"select:2", "DownBtn"} << three;
        // The first click moves c from row 2 to row 1. The second moves it on to row 0 only if the
        // selection went along with it, which gives c, a, b.
        QTest::newRow("up twice keeps the row selected")
            << three << QStringList{"select:2", "UpBtn", "UpBtn"} << QByteArray("c=/3\r\na=/1\r\nb=/2\r\n");
        QTest::newRow("down") << three << QStringList{"select:0", "DownBtn"} << QByteArray("b=/2\r\na=/1\r\nc=/3\r\n");
        QTest::newRow("delete") << three << QStringList{"select:1", "DeleteBtn"} << QByteArray("a=/1\r\nc=/3\r\n");
        QTest::newRow("delete with no row selected") << three << QStringList{"DeleteBtn"} << three;
        // An empty "before" means that no file is made. The path typed is "/n=1", so the line has
        // two equals signs, and reading it back splits at the first.
        QTest::newRow("add to an absent file") << QByteArray() << QStringList{"AddBtn"} << QByteArray("New=/n=1\r\n");
        QTest::newRow("change") << three << QStringList{"select:1", "EditBtn"}
                                << QByteArray("a=/1\r\nNew=/n=1\r\nc=/3\r\n");
        // The second line is empty and still counts as an entry. On writing, each entry gets its
        // equals sign, so "plain" becomes "plain=" and the empty one "=".
        QTest::newRow("rows without name or path are written")
            << QByteArray("plain\r\n\r\n") << QStringList{} << QByteArray("plain=\r\n=\r\n");
    }
    void dialogEditsAndWritesTheList() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, clicks);
        QFETCH(QByteArray, after);
        MainWindowFixture f({}, [&](const QString &dir) {
            if (!before.isEmpty()) prepareList(dir, before);
        });
        QStringList editorShown;
        // Runs for the list dialog and again, nested, for the editor that AddBtn or EditBtn opens
        // from it. The editor is therefore told apart first, and the rest can take the dialog to
        // be the list.
        f.dialogs().onExec = [&](QDialog &dialog) {
            if (auto *editor = qobject_cast<TAddFavouriteDlg *>(&dialog)) {
                editorShown << editor->windowTitle() + ":" + editor->FName->text() + "=" + editor->FPath->text();
                fillEditor(dialog, "New", "/n=1");
                return int(QDialog::Accepted);
            }
            auto &list = dynamic_cast<TFavouriteDlg &>(dialog);
            for (const QString &click : clicks) {
                if (click.startsWith("select:"))
                    list.List->selectRow(click.mid(7).toInt());
                else
                    list.findChild<QPushButton *>(click)->click();
            }
            list.OKBtn->click();
            // The result is the one that the OK button set, so a refused OK would show here.
            return list.result();
        };
        QVERIFY(f.run("actFav"));
        QCOMPARE(MainWindowFixture::readFile(f.path("cfg/favourites.lst")), after);
        // The menu shows each favourite once, in the new order.
        QList<Item> expected;
        // None of the names in the table has an ampersand, so the parsed names can be compared
        // with the menu captions without doubling.
        for (const Favourite &fav : parseFavourites(after)) expected.append({fav.name, fav.path});
        QCOMPARE(menuItems(f.main()), expected);
        // Adding opens the editor with both fields empty, hence nothing around the equals sign.
        // Changing uses the same title but fills in the selected row, b and /2.
        if (clicks.contains("AddBtn")) QCOMPARE(editorShown, QStringList{"Add document:="});
        if (clicks.contains("EditBtn")) QCOMPARE(editorShown, QStringList{"Add document:b=/2"});
    }

    void cancelAndTheEditorsOpenDialog() {
        MainWindowFixture f({}, [](const QString &dir) { prepareList(dir, "a=/1\r\n"); });
        f.dialogs().fileAnswers.push_back("/chosen/file.txt");
        f.dialogs().onExec = [&](QDialog &dialog) {
            if (auto *editor = qobject_cast<TAddFavouriteDlg *>(&dialog)) {
                editor->DirBtn->click();
                // The editor is accepted only if DirBtn's click has put the queued file name into
                // the path field.
                return int(editor->FPath->text() == "/chosen/file.txt" ? QDialog::Accepted : QDialog::Rejected);
            }
            auto &list = dynamic_cast<TFavouriteDlg &>(dialog);
            list.AddBtn->click();
            list.DeleteBtn->click(); // nothing selected
            // A row may have been added by now; Cancel must drop it, so the file and the menu keep
            // their single entry.
            list.CancelBtn->click();
            return list.result();
        };
        QVERIFY(f.run("actFav"));
        QCOMPARE(f.dialogs().fileDialogs.size(), 1);
        QCOMPARE(f.dialogs().fileDialogs[0].filter, "All Files (*.*)|*.*");
        QCOMPARE(MainWindowFixture::readFile(f.path("cfg/favourites.lst")), QByteArray("a=/1\r\n"));
        QCOMPARE(menuItems(f.main()).size(), 1);
    }

    // A list that cannot be written (a folder stands at its name) is logged;
    // the dialog stays open and the menu as it was, until a write succeeds.
    void unwritableListKeepsTheDialogOpen() {
        MainWindowFixture f;
        QList<bool> accepted;
        QList<qsizetype> shown;
        f.dialogs().onExec = [&](QDialog &dialog) {
            auto &list = dynamic_cast<TFavouriteDlg &>(dialog);
            // The row is put straight into the table, without the editor, so what OK saves has to
            // come from the table's cells. The table takes ownership of the items.
            list.List->setRowCount(1);
            list.List->setItem(0, 0, new QTableWidgetItem("a"));
            list.List->setItem(0, 1, new QTableWidgetItem("/1"));
            // mkpath makes favourites.lst itself a folder with x inside, so no file can be written
            // under that name.
            QDir().mkpath(f.path("cfg/favourites.lst/x"));
            list.OKBtn->click();
            accepted << (list.result() == QDialog::Accepted);
            // Counted between the two clicks on OK: still 0 here, as the first write failed and
            // the second has not run yet.
            shown << menuItems(f.main()).size();
            // The folder is not empty, so it has to be removed with its contents before the second
            // try can succeed.
            QDir(f.path("cfg/favourites.lst")).removeRecursively();
            list.OKBtn->click();
            accepted << (list.result() == QDialog::Accepted);
            return list.result();
        };
        QVERIFY(f.run("actFav"));
        QCOMPARE(accepted, (QList<bool>{false, true}));
        QCOMPARE(shown, QList<qsizetype>{0});
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("favourites.lst"));
        QCOMPARE(menuItems(f.main()), (QList<Item>{{"a", "/1"}}));
    }

    void tenThousandLinesAndBinary() {
        QByteArray many;
        for (int i = 0; i < 10000; ++i) many += "n" + QByteArray::number(i) + "=/p" + QByteArray::number(i) + "\r\n";
        MainWindowFixture f({}, [&](const QString &dir) { prepareList(dir, many); });
        QCOMPARE(menuItems(f.main()).size(), 10000);
        QCOMPARE(menuItems(f.main()).last(), (Item{"n9999", "/p9999"}));
        // The length is given because the data starts with a NUL, where a plain C string would
        // end. The file is written after start-up, so the new entries can only come from the
        // dialog reading it when it opens.
        MainWindowFixture::writeFile(f.path("cfg/favourites.lst"), QByteArray("\x00\xff\x01=\r\x89PNG\n", 10));
        f.dialogs().onExec = [](QDialog &dialog) {
            dynamic_cast<TFavouriteDlg &>(dialog).OKBtn->click();
            return dialog.result();
        };
        QVERIFY(f.run("actFav"));
        // The lone CR and the final LF each end a line, which makes two entries. Written back they
        // take 6 and 7 bytes, 13 in all, with the non-UTF-8 bytes unchanged.
        QCOMPARE(menuItems(f.main()).size(), 2);
        QCOMPARE(MainWindowFixture::readFile(f.path("cfg/favourites.lst")),
                 QByteArray("\x00\xff\x01=\r\n\x89PNG=\r\n", 13));
    }

    void extensionCommands() {
        MainWindowFixture f;
        // Used here only for its paths; userPlaces() leads to the temporary folders set in
        // initTestCase.
        const DesktopIntegration::UserFileTypes types({}, DesktopIntegration::userPlaces());
        f.dialogs().inputAnswers.push_back(QString());
        QVERIFY(f.run("actAddExt")); // nothing typed: nothing bound
        QVERIFY(!QFileInfo::exists(types.desktopEntryPath()));
        QCOMPARE(f.dialogs().inputs[0].caption, "Extension association");
        QCOMPARE(f.dialogs().inputs[0].prompt, "Extension (with '.')");

        // Bound without the dot and removed with it below: both spellings must mean the same
        // extension.
        f.dialogs().inputAnswers.push_back("vlmui");
        QVERIFY(f.run("actAddExt"));
        const QByteArray entry = MainWindowFixture::readFile(types.desktopEntryPath());
        // The quotes keep a program path with spaces in one piece, and %f stands for the file to
        // open.
        QVERIFY(entry.contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %f\n"));
        QVERIFY(MainWindowFixture::readFile(types.mimeappsPath()).contains("text/x-velmora-vlmui=velmora.desktop;"));
        f.dialogs().inputAnswers.push_back(".vlmui");
        QVERIFY(f.run("actRemoveExt"));
        // It was the only extension bound, so the desktop entry goes along with it.
        QVERIFY(!QFileInfo::exists(types.desktopEntryPath()));
        QVERIFY(!MainWindowFixture::readFile(types.mimeappsPath()).contains("vlmui"));
    }

    // The file managers' entry follows the Integrate setting at every start.
    void integrationAtStartUp() {
        const DesktopIntegration::UserFileTypes types({}, DesktopIntegration::userPlaces());
        {
            // The inner block ends the first window before the second starts. The user's folders
            // are shared by both, so the second start, without the setting, has to remove the
            // entry that the first one left.
            MainWindowFixture f({}, [](const QString &dir) {
                MainWindowFixture::writeFile(dir + "/settings.ini", "[GENERAL]\r\nIntegrate=1\r\n");
            });
            QVERIFY(MainWindowFixture::readFile(types.openActionPath())
                        .contains(QStringLiteral("Name=Открыть в Velmora v0.2\n").toUtf8()));
        }
        MainWindowFixture f;
        QVERIFY(!QFileInfo::exists(types.openActionPath()));
    }
};

VELMORA_TEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
