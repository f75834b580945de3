// The "Extended search" window: gathering files, searching and replacing in
// them, the messages, the status panels and the progress window.
#include "controls/KestrinControls.h"
#include "convert/core/Cp1251.h"
#include "search/TFR_Form.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Spells out that the bytes of the literal are UTF-8, so that Cyrillic text in these tests does
// not depend on an implicit conversion.
QString ru(const char *utf8) { return QString::fromUtf8(utf8); }

// A folder of files to search in, removed afterwards.
struct Tree {
    // The folder is deleted when the Tree is destroyed. Tests also use it directly to name paths
    // for which no file is written.
    QTemporaryDir dir;
    QString add(const QString &relative, const QByteArray &bytes) {
        const QString path = dir.filePath(relative);
        MainWindowFixture::writeFile(path, bytes);
        return path;
    }
};

} // namespace

// The tests click the form's real buttons, while the fixture's dialogs object answers in place of
// the user: answers are put in before the click, and the messages and dialog settings it recorded
// are read afterwards. Each test has its own fixture and form, so no answer or list carries over.
class TestSearchInFilesForm : public QObject {
    Q_OBJECT

private slots:
    void windowAsItOpens() {
        MainWindowFixture f;
        QString caption;
        // Runs where the modal dialog would wait for the user. It notes the title and returns at
        // once, so the action comes back without any input.
        f.dialogs().onExec = [&caption](QDialog &d) {
            caption = d.windowTitle();
            return int(QDialog::Rejected);
        };
        QVERIFY(f.run("actSearchEx")); // no document needed
        QCOMPARE(caption, QString("Extended search"));

        // From here on the form is built directly and not executed, so its controls can be read
        // without a modal loop.
        TFR_Form form(f.main());
        QCOMPARE(form.mask->text(), QString("*.html"));
        QCOMPARE(form.mask->toolTip(), QString("Please type here mask for search"));
        // The numbers in the button names do not follow the captions: Button3 starts the file
        // search and Button1 adds files. The other tests rely on this mapping.
        const QStringList captions{form.Button3->text(), form.Button1->text(), form.Button5->text(),
                                   form.Button2->text(), form.Button6->text(), form.Button4->text()};
        QCOMPARE(captions,
                 QStringList({"Search files", "Add files to list", "Search text", "Replace text", "Clear", "Close"}));
        QCOMPARE(form.statusPanel(0), QString("Count of files: 0"));
        form.reject(); // Esc does not close it
        QVERIFY(form.result() == 0);
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void searchFilesListsTopFolderFirst() {
        Tree tree;
        tree.add("b/inner.htm", "x");
        tree.add("a.htm", "x");
        tree.add("b/deeper/last.htm", "x");
        tree.add("skip.html", "x");
        tree.add("c.htm", "x");
        MainWindowFixture f;
        TFR_Form form(f.main());
        form.mask->setText("*.htm");
        // Only one answer is supplied. The first click uses it up, so the second click finds none,
        // which counts as a cancelled dialog.
        f.dialogs().folderAnswers = {tree.dir.path()};
        form.Button3->click();
        const QStringList files = form.files();
        QCOMPARE(files.size(), 4);
        // The two files at the top come in the file system's order, so they are sorted before the
        // comparison; the two below are checked in the order given.
        QStringList top = files.mid(0, 2);
        top.sort();
        QCOMPARE(top, QStringList({tree.dir.filePath("a.htm"), tree.dir.filePath("c.htm")}));
        QCOMPARE(files.mid(2), QStringList({tree.dir.filePath("b/inner.htm"), tree.dir.filePath("b/deeper/last.htm")}));
        QCOMPARE(form.statusPanel(0), QString("Count of files: 4"));

        // A cancelled folder dialog keeps the list.
        form.Button3->click();
        QCOMPARE(form.files(), files);
    }

    void addFilesAppendsWithItsDialog() {
        MainWindowFixture f;
        TFR_Form form(f.main());
        // Neither this path nor the picked one exists. Adding only lists names and does not look
        // at the disk.
        form.list->addItem("/first.html");
        f.dialogs().fileAnswers = {QString("/picked.htm")};
        form.Button1->click();
        QCOMPARE(form.files(), QStringList({"/first.html", "/picked.htm"}));
        const FileDialogState &state = f.dialogs().fileDialogs.first();
        // The filter is a chain of pairs, a description and then its masks, all split by "|"; the
        // masks within a pair are split by ";".
        QCOMPARE(state.filter, QString("HTML Files (*.html;*.htm;*.shtml)|*.html;*.htm;*.shtml|All Files (*.*)|*.*"));
        QCOMPARE(state.defaultExt, QString("HTML"));
    }

    void russianTextInUtf8AndCp1251Files() {
        Tree tree;
        const QString word = ru("Привет");
        const QString utf8 = tree.add("utf8.html", ru("<p>Привет,\nмир</p>\n").toUtf8());
        const QByteArray cpBytes = Cp1251::encode(ru("<p>Привет,\r\nмир</p>\r\n"));
        const QString cp = tree.add("cp.html", cpBytes);
        const QByteArray otherBytes = "<p>nothing here</p>\r\n";
        const QString other = tree.add("other.html", otherBytes);
        // Read before the runs, to show at the end that a file without the text was not written
        // again.
        const QDateTime otherTime = QFileInfo(other).lastModified();
        MainWindowFixture f;
        TFR_Form form(f.main());
        form.list->addItems({utf8, other, cp});
        form.OldText->setPlainText(word);

        form.Button5->click();
        form.Button5->click(); // twice: the names come twice
        // The search writes the found names into the NewText box, one per line, and adds to what
        // is there without clearing it. The same box supplies the replacement for Button2.
        QCOMPARE(form.NewText->toPlainText(), QStringList({utf8, cp, utf8, cp}).join('\n'));
        // The panel shows the last run only: two files, not the four names now in the box. It uses
        // the same wording after a search as after a replacement.
        QCOMPARE(form.statusPanel(1), QString("Count of changed files: 2"));

        // Replacing: asked first, No changes nothing.
        form.OldText->setPlainText(ru("Привет,\nмир"));
        // The box still holds the file names from the search, so the replacement must be set after
        // it; otherwise those names would be written into the files.
        form.NewText->setPlainText(ru("Здравствуй,\nвесь мир"));
        f.dialogs().messageAnswers = {Dialogs::No};
        form.Button2->click();
        QCOMPARE(f.dialogs().messages.last().caption, QString("Attention"));
        QCOMPARE(f.dialogs().messages.last().text, QString("Want you really make changes?"));
        QCOMPARE(MainWindowFixture::readFile(cp), cpBytes);

        f.dialogs().messageAnswers = {Dialogs::Yes};
        form.Button2->click();
        QCOMPARE(form.statusPanel(1), QString("Count of changed files: 2"));
        // Each file keeps its encoding and its breaks; the two-line
        // replacement became one line.
        QCOMPARE(MainWindowFixture::readFile(utf8), ru("<p>Здравствуй,весь мир</p>\n").toUtf8());
        QCOMPARE(MainWindowFixture::readFile(cp), Cp1251::encode(ru("<p>Здравствуй,весь мир</p>\r\n")));
        QCOMPARE(MainWindowFixture::readFile(other), otherBytes);
        QCOMPARE(QFileInfo(other).lastModified(), otherTime);
    }

    void nonBreakingSpacesAreSearchedAsTyped() {
        Tree tree;
        // Qt's toPlainText on a text document turns U+00A0 into an ordinary space. A search text
        // read that way would find space.html and miss nbsp.html, the reverse of what is expected
        // here.
        const QString nbsp = ru("10\u00a0км");
        const QString withNbsp = tree.add("nbsp.html", nbsp.toUtf8());
        const QString withSpace = tree.add("space.html", ru("10 км").toUtf8());
        MainWindowFixture f;
        TFR_Form form(f.main());
        form.list->addItems({withNbsp, withSpace});
        form.OldText->setPlainText(nbsp);
        form.Button5->click();
        QCOMPARE(form.NewText->toPlainText(), withNbsp);
    }

    // A replacement or a search stops at a file it cannot read, and says so.
    void unreadableFileStopsTheRunAndIsTold() {
        Tree tree;
        const QString first = tree.add("first.html", "old");
        // The path is only named and never written. It stands between two good files, so the test
        // can tell what happens before the failure from what happens after it.
        const QString missing = tree.dir.filePath("missing.html");
        const QString last = tree.add("last.html", "old");
        MainWindowFixture f;
        TFR_Form form(f.main());
        form.list->addItems({first, missing, last});
        form.OldText->setPlainText("old");
        form.NewText->setPlainText("new");
        f.dialogs().messageAnswers = {Dialogs::Yes};
        form.Button2->click();
        QCOMPARE(MainWindowFixture::readFile(first), QByteArray("new"));
        QCOMPARE(MainWindowFixture::readFile(last), QByteArray("old"));
        // The failure does not hide the work already done: the one file changed before it is still
        // counted in the panel.
        QCOMPARE(form.statusPanel(1), QString("Count of changed files: 1"));
        const auto &told = f.dialogs().messages.last();
        QVERIFY2(told.text.contains(missing), qPrintable(told.text));
        QCOMPARE(told.icon, Dialogs::Icon::Error);
        // The error goes to two places, the message shown to the user and the log in the fixture's
        // folder.
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("missing.html"));

        // Clears the question and the error of the replacement, so that the size check below
        // counts only what the search shows. A search asks nothing first, so its error is the
        // single message.
        f.dialogs().messages.clear();
        form.Button5->click();
        QCOMPARE(f.dialogs().messages.size(), 1);
        QVERIFY(f.dialogs().messages.first().text.contains(missing));
    }

    void clearEmptiesEverything() {
        MainWindowFixture f;
        TFR_Form form(f.main());
        form.list->addItem("/a.html");
        form.OldText->setPlainText("a");
        form.NewText->setPlainText("b");
        form.Button6->click();
        QVERIFY(form.files().isEmpty());
        QVERIFY(form.OldText->toPlainText().isEmpty());
        QVERIFY(form.NewText->toPlainText().isEmpty());
    }

    void statusPanelFollowsTheListEverySecond() {
        MainWindowFixture f;
        TFR_Form form(f.main());
        QCOMPARE(form.Timer1->interval(), 1000);
        QVERIFY(form.Timer1->isActive());
        form.list->addItems({"/a", "/b", "/c"}); // as a drop would
        // The macro keeps the event loop running while it waits, which the timer needs in order to
        // fire. The limit is twice the interval, so at least one tick should fall within it.
        QTRY_COMPARE_WITH_TIMEOUT(form.statusPanel(0), QString("Count of files: 3"), 2000);
    }

    void progressWindowCancels() {
        QWidget owner;
        FileRunProgress progress(&owner, "Search text");
        // The step is the same kind of callback the search engine takes. It is used while the
        // progress object is alive, as it has to see the dialog's cancel.
        const Search::FileProgress step = progress.callback();
        QVERIFY(step(0, 10, "/a"));
        progress.dialog().cancel();
        QVERIFY(!step(1, 10, "/b"));

        // The engine stops at the cancel and reports it.
        Tree tree;
        const QStringList files{tree.add("1.txt", "x"), tree.add("2.txt", "x")};
        // The step was cancelled above and keeps answering false, so the run ends at its first
        // call, and no file is reported although both hold the text.
        const auto result = Search::searchTextInFiles(files, "x", step);
        QVERIFY(result.cancelled);
        QVERIFY(result.foundFiles.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestSearchInFilesForm)
#include "tst_searchinfilesform.moc"
