// Opening and saving documents through the commands: code tables, UTF-8,
// line breaks, atomic saves, failures told, the history.
#include "app/DocTabs.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "convert/core/CodeChanger.h"
#include "convert/core/Cp1251.h"
#include "convert/core/FileText.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// "Привет, мир" in KOI8-R.
const QByteArray kKoi8 = "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2\r\n\xe1\xc2\xd7";

// Gathers the paths behind the history menu in menu order. It reads each action's data and not its
// text, because the text carries doubled ampersands. Entries without data are left out, so a menu
// holding no paths gives an empty list.
QStringList historyCaptions(Tmainfrm &m) {
    QStringList out;
    for (QAction *a : m.menu("miHistory")->actions())
        if (!a->data().toString().isEmpty()) out << a->data().toString();
    return out;
}

} // namespace

// Runs the main window's commands as a user would and checks what they leave behind: bytes on
// disk, captions, status panels, dialogs shown and history entries. Each test builds its own
// MainWindowFixture, so no window, setting or history passes from one test to the next. Answers
// for file and message dialogs are queued before the command that asks for them, since the dialog
// is answered while the command runs. A command's result tells only whether it could run, so tests
// go on to check its effects.
class TestDocuments : public QObject {
    Q_OBJECT

    // Opens a file through "Open" as the user would.
    static void open(MainWindowFixture &f, const QString &path) {
        // The answer has to be in the queue before the command runs; with an empty queue the open
        // dialog counts as cancelled.
        f.dialogs().fileAnswers.push_back(path);
        f.run("actOpen");
    }

private slots:
    void koi8FileOnTheCommandLineIsRepaired() {
        QTemporaryDir data;
        const QString file = data.filePath("page.txt");
        MainWindowFixture::writeFile(file, kKoi8);
        // The path goes to the fixture's constructor in place of a command line, so the file must
        // be on disk before the fixture is built.
        MainWindowFixture f({file});
        f.show();
        QCOMPARE(f.edit()->wholeText(), QString::fromUtf8("Привет, мир\r\nАбв"));
        QCOMPARE(f.doc()->caption(), file);
        QCOMPARE(f.main().statusPanel(2), QString("page.txt"));
        // The caret stands at the start after a load, so the mark lands in front of the text. The
        // edit also sets the modified flag, without which "actSave" is disabled.
        f.edit()->replaceSelection("!");
        QVERIFY(f.run("actSave"));
        // The repaired text is saved in Windows-1251. The KOI8-R bytes the file came with are not
        // restored, so the repair lasts beyond this session.
        QCOMPARE(MainWindowFixture::readFile(file), "!" + Cp1251::encode(QString::fromUtf8("Привет, мир\r\nАбв")));
    }

    void utf8StaysUtf8WithItsBreaks() {
        QTemporaryDir data;
        const QString file = data.filePath("notes.md");
        const QByteArray bytes = QString::fromUtf8("Заметки\nстрока два\n").toUtf8();
        MainWindowFixture::writeFile(file, bytes);
        MainWindowFixture f;
        f.show();
        open(f, file);
        // lineAt counts lines from 0, so 1 is the second line, while setCaret below counts both
        // line and column from 1.
        QCOMPARE(f.edit()->lineAt(1), QString::fromUtf8("строка два"));
        // The status update is called directly, so the check does not depend on when the timer
        // fires.
        f.main().statusTimerTick();
        QCOMPARE(f.main().formatPanel(), QString("UTF-8  LF")); // the user sees how it will be saved
        f.edit()->setCaret(1, 1);
        f.edit()->replaceSelection(QString::fromUtf8("Мои "));
        QVERIFY(f.run("actSave"));
        // Both the encoding and the LF breaks come from the loaded file. A save that used the CR
        // LF form of wholeText, or Windows-1251, would fail here.
        QCOMPARE(MainWindowFixture::readFile(file), QString::fromUtf8("Мои Заметки\nстрока два\n").toUtf8());
    }

    // Windows-1251 text with control bytes, NUL and the unassigned 0x98
    // comes back byte for byte.
    void everyByteSurvivesARoundTrip() {
        QTemporaryDir data;
        const QString file = data.filePath("bytes.txt");
        QByteArray bytes = Cp1251::encode(QString::fromUtf8("Съешь же ещё этих мягких булок\r\n"));
        // The length is given because the literal begins with NUL: without it the array would end
        // at once and be empty. The 15 bytes are five odd ones, CR LF, two more high bytes, " end"
        // and CR LF.
        bytes += QByteArray("\x00\x01\x98\x7f\xb9\r\n\x88\x96 end\r\n", 15);
        MainWindowFixture::writeFile(file, bytes);
        MainWindowFixture f;
        f.show();
        open(f, file);
        // Only the flag is set and the text is not edited, so the save is enabled and any
        // difference in the bytes comes from decoding and encoding alone.
        f.edit()->setModifiedFlag(true);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), bytes);
    }

    // Files larger than the reader's page-released buffer and the decoder's
    // pieces are read and written back as the whole-text codec would.
    void largeFileRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("unicode");
        QByteArray windows;
        for (int i = 0; windows.size() < 1'500'000; ++i)
            windows += Cp1251::encode(QString::fromUtf8("Строка %1 ёж").arg(i)) + QByteArray(i % 3, '\0')
                       + QByteArray(i % 2, '\x98') + "\r\n";
        QByteArray koi8 = windows;
        TCodeChanger toKoi8;
        toKoi8.setSourceCode(ctWin1251);
        toKoi8.setDestCode(ctKoi8R);
        // Change converts the array in place, which is why it works on a copy: the Windows-1251
        // original is still needed for the other rows.
        toKoi8.Change(koi8);
        QTest::newRow("Windows-1251") << windows << false;
        QTest::newRow("KOI8-R repaired") << koi8 << false;
        // The breaks are reduced to a lone CR and an "x" follows the last one, so the row covers
        // both a rare break and a last line without any.
        QTest::newRow("UTF-8, CR, no final break")
            << Cp1251::decode(windows).replace("\r\n", "\r").toUtf8() + "x" << false;
        // Odd-length bytes are no UTF-16: read as they are, every byte kept,
        // and written by the Unicode save as UTF-16 LE.
        QTest::newRow("Unicode setting, odd length") << QByteArray(windows).append('\0') << true;
    }

    void largeFileRoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, unicode);
        QTemporaryDir data;
        const QString file = data.filePath("large.txt"), copy = data.filePath("copy.txt");
        MainWindowFixture::writeFile(file, bytes);
        MainWindowFixture f;
        f.show();
        // The load and save methods are called directly, so that a row can choose the single-byte
        // or the Unicode path without dialogs or settings.
        DocumentFiles &files = f.main().files();
        if (unicode)
            files.LoadFileUnicode(file);
        else
            files.LoadFileAnsi(file);
        // The whole-text codec supplies the expected result. The test therefore checks that
        // loading and saving agree with decodeFile and encodeFile, not that those two are right in
        // themselves.
        FileText expected = decodeFile(bytes, unicode);
        QCOMPARE(f.edit()->textWithLf(), expected.text);
        // The Unicode save writes UTF-16 LE whatever encoding the load found, so the expected
        // encoding is replaced before encoding. The text and the remaining format stay as decoded.
        if (unicode) expected.encoding = TextEncoding::Utf16Le;
        if (unicode)
            files.SaveFileUnicode(copy);
        else
            files.SaveFileAnsi(copy);
        QCOMPARE(MainWindowFixture::readFile(copy), encodeFile(expected));
        // Matching bytes are not enough: a load or save that raised a warning on the way would
        // have left a message here.
        QVERIFY(f.dialogs().messages.isEmpty());
    }

    // A document too large to wrap in good time opens unwrapped, the status
    // bar says so, and wrap can still be switched on.
    void largeDocumentOpensUnwrapped_data() {
        QTest::addColumn<qint64>("characters");
        QTest::addColumn<bool>("wrapped");
        // The limit itself still wraps and one character more does not, so the two rows fix the
        // comparison as inclusive.
        QTest::newRow("at the limit") << Editor::kWrapOnLoadLimit << true;
        QTest::newRow("above the limit") << Editor::kWrapOnLoadLimit + 1 << false;
    }

    void largeDocumentOpensUnwrapped() {
        QFETCH(qint64, characters);
        QFETCH(bool, wrapped);
        QTemporaryDir data;
        const QString file = data.filePath("big.txt");
        // Lines of 99 letters and CR LF: 101 characters each, as the editor counts.
        QByteArray bytes;
        while (bytes.size() + 101 <= characters) bytes += QByteArray(99, 'a') + "\r\n";
        // The rest is filled up to the exact count. For 1000 characters the loop writes 9 lines,
        // 909 bytes, and 91 letters follow; the editor then also counts 1000, because CR LF counts
        // as two.
        bytes += QByteArray(characters - bytes.size(), 'b');
        MainWindowFixture::writeFile(file, bytes);
        MainWindowFixture f;
        f.show();
        open(f, file);
        QCOMPARE(f.edit()->textLength(), characters);
        QCOMPARE(f.edit()->currentSettings().wordWrap, wrapped);
        QCOMPARE(f.main().statusPanel(2),
                 wrapped ? QString("big.txt") : QString("big.txt (large file: word wrap off)"));
        // The user switches it with View > Word Wrap, both ways.
        QVERIFY(f.run("actWordWrap"));
        // The first switch goes against the state chosen at load, so in the row above the limit it
        // turns wrapping on. The second brings that state back.
        QCOMPARE(f.edit()->currentSettings().wordWrap, !wrapped);
        QVERIFY(f.run("actWordWrap"));
        QCOMPARE(f.edit()->currentSettings().wordWrap, wrapped);
    }

    void lineBreakCommandsSetTheNextSave() {
        QTemporaryDir data;
        const QString file = data.filePath("script.sh");
        MainWindowFixture::writeFile(file, "a\nb\n");
        MainWindowFixture f;
        f.show();
        open(f, file);
        QVERIFY(f.run("actDos"));
        // The command changes only the form of the next save. The text is not edited, so there is
        // nothing to undo and the caret stays where it was.
        QVERIFY(!f.edit()->canUndoEdit());
        QCOMPARE(f.edit()->caretLine(), 1);
        // Set by hand, so that the save is enabled whether or not the break command marks the
        // document.
        f.edit()->setModifiedFlag(true);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), QByteArray("a\r\nb\r\n"));
    }

    void foreignCharactersAreNotDropped() {
        QTemporaryDir data;
        MainWindowFixture f;
        f.show();
        f.edit()->replaceSelection(QString::fromUtf8("Привет 你好"));
        // The document has no name yet, so the first save asks for one. The later save finds the
        // name set and needs no answer.
        f.dialogs().fileAnswers.push_back(data.filePath("mixed.txt"));
        QVERIFY(f.run("actSave"));
        // Windows-1251 has no Chinese characters. The whole document is written as UTF-8 instead
        // of losing them or putting question marks in their place.
        QCOMPARE(MainWindowFixture::readFile(data.filePath("mixed.txt")), QString::fromUtf8("Привет 你好").toUtf8());
        QCOMPARE(f.dialogs().messages.size(), 1); // told once
        f.edit()->replaceSelection("!");
        // The second save again holds characters outside Windows-1251, but the message count stays
        // at one: the user is not told anew at each save.
        QVERIFY(f.run("actSave"));
        QCOMPARE(f.dialogs().messages.size(), 1);
    }

    void unreadableFileIsToldAndLogged_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "gone.txt";
        // A folder exists under its path yet cannot be read as a file, so this row fails in
        // another way than a missing file and must be reported alike.
        QTest::newRow("a folder") << "folder";
    }
    void unreadableFileIsToldAndLogged() {
        QFETCH(QString, name);
        MainWindowFixture f;
        QDir(f.dir()).mkpath("folder");
        f.show();
        open(f, f.path(name));
        QCOMPARE(f.dialogs().messages.size(), 1);
        // Only the start of the message is compared, so the text after the path may differ between
        // the two rows and between systems.
        QVERIFY(f.dialogs().messages[0].text.startsWith("Cannot open file \"" + f.path(name) + "\"."));
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("Cannot open file"));
        // The window keeps the path as its caption even though nothing was read, but the history
        // takes no entry for a file that failed to open.
        QCOMPARE(f.doc()->caption(), f.path(name));
        QVERIFY(historyCaptions(f.main()).isEmpty());
    }

    void saveKeepsPermissions() {
        MainWindowFixture f;
        f.show();
        const QString target = f.path("run.sh");
        MainWindowFixture::writeFile(target, "echo\n");
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        open(f, target);
        f.edit()->replaceSelection("#!/bin/sh\n");
        QVERIFY(f.run("actSave"));
        // A save that puts a new file in the place of the old one would lose the execute bit
        // unless the permissions were carried over. Only the owner's execute bit is tested.
        QVERIFY(QFile::permissions(target) & QFile::ExeOwner);
        QCOMPARE(MainWindowFixture::readFile(target), QByteArray("#!/bin/sh\necho\n"));
    }

    // Save All writes every titled document where it stands: no window is
    // brought to the front, so the active one and its panels stay.
    void saveAllLeavesTheActiveWindow() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.run("actCloseCurWin")); // the untitled first window would ask for a name
        // Pending events are handled so that a deferred close is finished before new documents are
        // opened and indexed.
        QCoreApplication::processEvents();
        QList<TEditFrm *> docs;
        for (int i = 0; i < 3; ++i) {
            const QString path = f.path(QString("doc%1.txt").arg(i));
            MainWindowFixture::writeFile(path, "old");
            open(f, path);
            // replaceWholeText leaves the modified flag as it was, so these documents count as
            // unmodified. Their new text reaches the disk only because Save All writes titled
            // documents regardless of the flag.
            f.edit()->replaceWholeText(QString("new %1").arg(i));
            docs << f.doc();
        }
        f.main().activateDocument(docs[1]);
        QCOMPARE(f.main().statusPanel(2), QString("doc1.txt"));
        // The spy is attached after the middle document has been activated, so it counts only
        // activations caused by Save All.
        QSignalSpy activations(&f.main(), &Tmainfrm::documentActivated);
        QVERIFY(f.run("actSaveAll"));
        QCOMPARE(activations.size(), 0);
        QCOMPARE(f.doc(), docs[1]);
        QCOMPARE(f.main().docs()->currentIndex(), f.main().docs()->indexOf(docs[1]));
        QCOMPARE(f.main().statusPanel(2), QString("doc1.txt"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(MainWindowFixture::readFile(f.path(QString("doc%1.txt").arg(i))),
                     QString("new %1").arg(i).toLatin1());
            QVERIFY(!docs[i]->Edit->modified());
        }
    }

    // An untitled document is named in the save dialog in front of the user;
    // the window active before is active again afterwards.
    void saveAllNamesAnUntitledDocument() {
        MainWindowFixture f;
        f.show();
        TEditFrm *untitled = f.doc();
        untitled->Edit->replaceWholeText("fresh");
        const QString titled = f.path("titled.txt");
        MainWindowFixture::writeFile(titled, "same");
        open(f, titled);
        TEditFrm *active = f.doc();
        // Keeps the first window activated during Save All. A later activation, such as the return
        // to the earlier window, must not overwrite it. The connection is made after the titled
        // file was opened, so that opening does not count.
        TEditFrm *named = nullptr;
        QObject::connect(&f.main(), &Tmainfrm::documentActivated, [&](TEditFrm *w) {
            if (!named) named = w;
        });
        // One answer is enough: the titled document is written to its own path without a dialog.
        f.dialogs().fileAnswers.push_back(f.path("fresh.txt"));
        QVERIFY(f.run("actSaveAll"));
        QCOMPARE(named, untitled);
        QCOMPARE(f.doc(), active);
        QCOMPARE(MainWindowFixture::readFile(f.path("fresh.txt")), QByteArray("fresh"));
        QCOMPARE(untitled->caption(), f.path("fresh.txt"));
        QCOMPARE(MainWindowFixture::readFile(titled), QByteArray("same")); // unmodified, written again
    }

    void validatorCopy() {
        MainWindowFixture f;
        QDir(f.dir()).mkpath("validator");
        f.show();
        f.edit()->replaceSelection("<b>x</b>");
        f.dialogs().fileAnswers.push_back(f.path("page.html"));
        QVERIFY(f.run("actSave"));
        // Saving the page also leaves its contents as test.html in the validator folder. The
        // folder is created beforehand, so the test does not say what happens without it.
        QCOMPARE(MainWindowFixture::readFile(f.path("validator/test.html")), QByteArray("<b>x</b>"));
        QVERIFY(!f.edit()->modified());
    }

    void historyNewestFirst() {
        MainWindowFixture f;
        f.show();
        QStringList paths;
        for (int i = 0; i < 5; ++i) {
            paths << f.path(QString("f%1.txt").arg(i));
            MainWindowFixture::writeFile(paths.last(), "x");
            open(f, paths.last());
        }
        QCOMPARE(historyCaptions(f.main()), (QStringList{paths[4], paths[3], paths[2], paths[1], paths[0]}));
        open(f, paths[1].toUpper() == paths[1] ? paths[1] : paths[1]);
        // Opening a file already listed moves its entry to the front. The size of 5 in the next
        // check shows that no second entry was added.
        QCOMPARE(historyCaptions(f.main()).first(), paths[1]);
        QCOMPARE(historyCaptions(f.main()).size(), 5);
        f.main().run().Maxf = 3;
        open(f, paths[0]);
        // Before this open the order was 1, 4, 3, 2, 0. File 0 moves to the front, giving 0, 1, 4,
        // 3, 2, and the limit of three cuts off the last two.
        QCOMPARE(historyCaptions(f.main()), (QStringList{paths[0], paths[1], paths[4]}));
        QVERIFY(f.run("actClearH"));
        QVERIFY(historyCaptions(f.main()).isEmpty());
        QVERIFY(!MainWindowFixture::readFile(f.path("History.ini")).contains("HISTORY"));
    }

    void historyItemWithAmpersandOpensItsPath() {
        MainWindowFixture f;
        f.show();
        const QString path = f.path("R&D.txt");
        MainWindowFixture::writeFile(path, "research");
        open(f, path);
        QMenu *history = f.main().menu("miHistory");
        // Only one file has been opened, and history entries stand at the end of the menu, so the
        // last action is its entry.
        QAction *item = history->actions().last();
        // A single ampersand in an action's text marks a shortcut letter and is not shown, so it
        // is doubled. The path to open must not be taken from this text.
        QCOMPARE(item->text(), f.path("R&&D.txt"));
        item->trigger();
        // The three are the untitled first window, the file opened by the dialog and the same file
        // opened again from the history, which gets a window of its own.
        QCOMPARE(f.main().documents().size(), 3);
        QCOMPARE(f.edit()->wholeText(), QString("research"));
    }

    // A history entry is read as single-byte text whatever UseUnicode says;
    // one whose file is gone does nothing and stays.
    void historyEntryReadsSingleByteAndSkipsGoneFiles() {
        MainWindowFixture f;
        f.show();
        const QString kept = f.path("kept.txt"), gone = f.path("gone.txt");
        MainWindowFixture::writeFile(kept, "ab");
        MainWindowFixture::writeFile(gone, "cd");
        open(f, kept);
        open(f, gone);
        QFile::remove(gone);
        f.main().run().UseUnicode = true; // as UTF-16, "ab" would be one character
        const auto item = [&](const QString &path) {
            for (QAction *a : f.main().menu("miHistory")->actions())
                if (a->data().toString() == path) return a;
            // The cast is needed because both returns of the lambda must have the same type; a
            // plain nullptr would not match QAction *.
            return static_cast<QAction *>(nullptr);
        };
        const int windows = f.main().documents().size();
        item(gone)->trigger();
        QCOMPARE(f.main().documents().size(), windows);
        QCOMPARE(historyCaptions(f.main()), (QStringList{gone, kept}));
        item(kept)->trigger();
        QCOMPARE(f.main().documents().size(), windows + 1);
        QCOMPARE(f.edit()->wholeText(), QString("ab"));
        QCOMPARE(f.doc()->caption(), kept);
    }

    void closeCommandsAsk() {
        MainWindowFixture f;
        f.show();
        f.edit()->replaceSelection("keep me");
        f.dialogs().messageAnswers.push_back(Dialogs::Cancel);
        // Cancel keeps the document, yet run returns true: the result says that the command was
        // available, not that a window was closed.
        QVERIFY(f.run("actCloseCurWin"));
        QCoreApplication::processEvents();
        QCOMPARE(f.main().documents().size(), 1);
        // No discards the text, so the close goes through without a file name being asked for.
        f.dialogs().messageAnswers.push_back(Dialogs::No);
        QVERIFY(f.run("actCloseAll"));
        QCoreApplication::processEvents();
        QCOMPARE(f.main().documents().size(), 0);
    }

    void highlighterByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::newRow(".c") << "a.c"
                            << "C/C++";
        QTest::newRow(".h") << "a.h"
                            << "C/C++";
        QTest::newRow(".pm") << "a.pm"
                             << "Perl";
        QTest::newRow(".cmd") << "a.cmd"
                              << "MS-DOS Batch";
        // The extension is matched without regard to case.
        QTest::newRow(".HTML") << "a.HTML"
                               << "HTML";
        QTest::newRow(".inc") << "a.inc"
                              << "CA-Clipper";
        // The whole extension has to match; beginning with a known one such as ".html" is not
        // enough.
        QTest::newRow(".html5") << "a.html5"
                                << "No highlight";
        QTest::newRow("no extension") << "Makefile"
                                      << "No highlight";
    }
    void highlighterByExtension() {
        QFETCH(QString, name);
        QFETCH(QString, language);
        MainWindowFixture f;
        f.show();
        MainWindowFixture::writeFile(f.path(name), "x");
        open(f, f.path(name));
        QCOMPARE(f.main().statusPanel(1), language);
    }

    void openDialogListsEveryHighlighter() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.run("actOpen")); // cancelled
        const FileDialogState shown = f.dialogs().fileDialogs.last();
        // The filter is a row of pairs, description then mask, split by bars: 64 parts make 32
        // entries. The index counts from 1, so 32 preselects the last entry, whose description is
        // part (32 - 1) * 2 = 62.
        QCOMPARE(shown.filterIndex, 32);
        const QStringList parts = shown.filter.split('|', Qt::SkipEmptyParts);
        QCOMPARE(parts.size(), 64);
        QCOMPARE(parts[62], QString("All files (*.*)"));
    }

    void saveIsEnabledOnlyWhenModified() {
        MainWindowFixture f;
        f.show();
        QVERIFY(!f.run("actSave"));
        f.edit()->replaceSelection("x");
        f.dialogs().fileAnswers.push_back(f.path("a.txt"));
        QVERIFY(f.run("actSave"));
        // The first save cleared the modified flag, so the command is disabled again. The document
        // now has a name, and the tab shows only the file name while the caption holds the full
        // path.
        QVERIFY(!f.run("actSave"));
        QCOMPARE(f.main().docs()->tabText(0), QString("a.txt"));
    }
};

VELMORA_TEST_MAIN(TestDocuments)
#include "tst_documents.moc"
