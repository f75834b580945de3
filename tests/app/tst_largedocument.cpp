// Large documents: a large text that no highlighter styles is held without
// style bytes, and a highlighter given to it later keeps the user's text,
// caret, markers, modified flag and undo history.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "search/EditorTargets.h"
#include "search/core/TemplateSearch.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qscilexerjavascript.h>

namespace {

// About 1.2 MiB of script lines with CR LF breaks, one line ending in LF.
QByteArray largeScript() {
    QByteArray bytes;
    for (int i = 0; bytes.size() < (1200 << 10); ++i)
        bytes += "var v" + QByteArray::number(i) + " = \"\xD0\xB6\" + " + QByteArray::number(i) + ";"
                 + (i == 3 ? "\n" : "\r\n");
    return bytes;
}

} // namespace

class TestLargeDocument : public QObject {
    Q_OBJECT
private slots:
    void styleBytesOnlyWhereNeeded_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("styleBytes");
        QTest::newRow("large, plain") << -1 << false << false;
        QTest::newRow("large, highlighted") << -1 << true << true;
        QTest::newRow("small, plain") << 10 << false << true;
    }
    void styleBytesOnlyWhereNeeded() {
        QFETCH(int, lines);
        QFETCH(bool, highlighted);
        QFETCH(bool, styleBytes);
        QByteArray bytes = largeScript();
        if (lines > 0) bytes = bytes.left(bytes.indexOf("var v10 "));
        Editor e;
        e.loadFileBytes(bytes, false, {}, highlighted);
        QCOMPARE(e.hasStyleBytes(), styleBytes);
        QCOMPARE(e.textWithLf().toUtf8(), QByteArray(bytes).replace("\r\n", "\n").chopped(1)); // no final break
        // A small text loaded next goes back to a document with style bytes.
        e.loadFileBytes("a\r\nb", false, {}, false);
        QVERIFY(e.hasStyleBytes());
        QCOMPARE(e.textWithLf(), QString("a\nb"));
    }

    void highlighterKeepsTheUsersWork() {
        Editor e;
        e.loadFileBytes(largeScript(), false, {}, false);
        QVERIFY(!e.hasStyleBytes());
        const QList<LineBreakAt> ownBreaks = e.ownLineBreaks();
        QCOMPARE(ownBreaks.size(), 1);
        QStringList states{e.textWithLf()};
        e.setCaret(1, 1);
        e.replaceSelection("one ");
        states << e.textWithLf();
        e.setCaret(6, 5);
        e.replaceSelection("two\nlines");
        states << e.textWithLf();
        e.setModifiedFlag(false); // saved here
        e.setSelectionOffsets(10, 16);
        e.clearSelection();
        states << e.textWithLf();
        e.setCaret(20, 3);
        e.replaceSelection("four");
        states << e.textWithLf();
        e.undo(); // "four" can be redone
        e.setBookmark(2, 30, 4);
        e.setCaret(12, 7);
        QVERIFY(e.modified());

        QsciLexerJavaScript script;
        e.setHighlighter(&script);

        QVERIFY(e.hasStyleBytes());
        QCOMPARE(e.textWithLf(), states[3]);
        QCOMPARE(e.caretLine(), 12);
        QCOMPARE(e.caretColumn(), 7);
        // A caret move still moves the caret: it does not start a selection.
        e.SendScintilla(QsciScintilla::SCI_CHARRIGHT);
        QCOMPARE(e.caretColumn(), 8);
        QVERIFY(!e.hasSelectedText());
        QVERIFY(e.modified());
        int line = 0, column = 0;
        QVERIFY(e.bookmark(2, &line, &column));
        QCOMPARE(line, 30);
        QCOMPARE(e.ownLineBreaks().size(), 1);
        // The highlighter styles the moved text: "var" is a keyword.
        e.SendScintilla(QsciScintilla::SCI_COLOURISE, 0UL, -1L);
        const long var = e.positionOfOffset(e.wholeText().indexOf("var v2 "));
        QCOMPARE(e.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(var)),
                 long(QsciLexerJavaScript::Keyword));

        e.undo();
        QCOMPARE(e.textWithLf(), states[2]);
        QVERIFY(!e.modified()); // the saved text
        e.undo();
        QCOMPARE(e.textWithLf(), states[1]);
        QVERIFY(e.modified());
        e.undo();
        QCOMPARE(e.textWithLf(), states[0]);
        QVERIFY(!e.canUndoEdit());
        QCOMPARE(e.ownLineBreaks(), ownBreaks);
        for (int i = 1; i <= 4; ++i) {
            e.redo();
            QCOMPARE(e.textWithLf(), states[i]);
        }
        QVERIFY(!e.canRedoEdit());
    }

    // A read-only text keeps its history too (undo does nothing while it is read-only).
    void readOnlyTextKeepsItsHistory() {
        Editor e;
        e.loadFileBytes(largeScript(), false, {}, false);
        const QString loaded = e.textWithLf();
        e.setCaret(2, 1);
        e.replaceSelection("edit ");
        const QString edited = e.textWithLf();
        e.setReadOnly(true);
        e.setSelMode(Editor::SelMode::Column); // the user's mode: caret moves select a column
        QsciLexerJavaScript script;
        e.setHighlighter(&script);
        QVERIFY(e.hasStyleBytes());
        QVERIFY(e.isReadOnly());
        QCOMPARE(e.selMode(), Editor::SelMode::Column);
        e.SendScintilla(QsciScintilla::SCI_CHARRIGHT);
        QVERIFY(e.hasSelectedText());
        e.setSelMode(Editor::SelMode::Normal);
        QCOMPARE(e.textWithLf(), edited);
        e.setReadOnly(false);
        e.undo();
        QCOMPARE(e.textWithLf(), loaded);
    }

    // Open goes the same way: a large file whose extension has no
    // highlighter, read again from the file as it is decoded, gives its text
    // without style bytes; one with a highlighter keeps them.
    void openedLargeFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("styleBytes");
        QTest::newRow("plain text") << "big.txt" << false;
        QTest::newRow("script") << "big.js" << true;
    }
    void openedLargeFiles() {
        QFETCH(QString, name);
        QFETCH(bool, styleBytes);
        QTemporaryDir data;
        const QString file = data.filePath(name);
        const QByteArray bytes = largeScript();
        MainWindowFixture::writeFile(file, bytes);
        MainWindowFixture f({file});
        f.show();
        QCOMPARE(f.doc()->caption(), file);
        QCOMPARE(f.edit()->hasStyleBytes(), styleBytes);
        QCOMPARE(f.edit()->textWithLf().toUtf8(), QByteArray(bytes).replace("\r\n", "\n").chopped(1));
        f.edit()->setModifiedFlag(true);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), bytes);
    }

    // A line the editor cannot show and edit briskly is told in the status
    // bar; the same characters in short lines are not.
    void veryLongLineIsTold_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("language");
        QTest::newRow("one line") << "line.txt" << true
                                  << "line.txt (large file: word wrap off; a very long line: slow to edit)"
                                  << "No highlight";
        QTest::newRow("short lines") << "line.txt" << false << "line.txt (large file: word wrap off)"
                                     << "No highlight";
        QTest::newRow("script in one line")
            << "line.js" << true
            << "line.js (large file: word wrap off; a very long line: highlighting off, slow to edit)"
            << "No highlight";
        QTest::newRow("script in short lines") << "line.js" << false << "line.js (large file: word wrap off)"
                                               << "JavaScript";
    }
    void veryLongLineIsTold() {
        QFETCH(QString, name);
        QFETCH(bool, oneLine);
        QFETCH(QString, panel);
        QFETCH(QString, language);
        QTemporaryDir data;
        const QString file = data.filePath(name);
        QByteArray bytes((1 << 20) + 100, 'a');
        if (!oneLine)
            for (qsizetype i = 80; i < bytes.size(); i += 81) bytes[i] = '\n';
        MainWindowFixture::writeFile(file, bytes);
        MainWindowFixture f({file});
        f.show();
        QCOMPARE(f.main().statusPanel(2), panel);
        QCOMPARE(f.main().statusPanel(1), language);
        // Each blink lays such a line out again: the caret stands still.
        QCOMPARE(f.main().activeDocument()->Edit->SendScintilla(QsciScintilla::SCI_GETCARETPERIOD) == 0, oneLine);
    }

    // A very long line without a highlighter is styled in stripes of one or
    // two characters in two styles that look alike, so that the component
    // finds the widths of nearly all its pieces among the ones it keeps: a
    // stripe never starts inside a character or before a mark that goes on
    // a letter, and the file is saved byte for byte. A highlighter given and
    // taken away leaves the stripes again.
    void veryLongPlainLineIsStriped() {
        QTemporaryDir data;
        const QString file = data.filePath("line.txt");
        QByteArray bytes;
        // Russian words, a letter with a combining breve, a run of Cyrillic
        // without a space, and ASCII.
        while (bytes.size() < (2 << 20))
            bytes += "\xD1\x81\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB8\xCC\x86\xD0\xBE\xD0\xB4, "
                     "\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6"
                     "\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6 x+1;";
        MainWindowFixture::writeFile(file, bytes);
        MainWindowFixture f({file});
        f.show();
        Editor &e = *f.edit();
        QVERIFY(e.hasSlowLine());
        const auto style = [&e](long pos) {
            return e.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
        };
        const auto checkStripes = [&] {
            const QByteArray text = e.textWithLf().toUtf8();
            long pieces = 1, pieceStart = 0;
            for (long i = 1; i < text.size(); ++i) {
                if (style(i) == style(i - 1)) continue;
                const auto byte = static_cast<unsigned char>(text.at(i));
                if (!(byte < 0x80 || byte == 0xD0 || byte == 0xD1)) return false;
                if (i - pieceStart >= 30) return false; // not kept by the component
                ++pieces;
                pieceStart = i;
            }
            return pieces > text.size() / 4; // so short that they repeat
        };
        const auto looksAlike = [&e] {
            for (int attribute : {QsciScintilla::SCI_STYLEGETFORE, QsciScintilla::SCI_STYLEGETBACK,
                                  QsciScintilla::SCI_STYLEGETSIZE, QsciScintilla::SCI_STYLEGETBOLD,
                                  QsciScintilla::SCI_STYLEGETITALIC})
                if (e.SendScintilla(attribute, 0UL) != e.SendScintilla(attribute, 1UL)) return false;
            return true;
        };
        QVERIFY(checkStripes());
        QVERIFY(looksAlike());
        QVERIFY(!e.modified());
        QVERIFY(!e.isUndoAvailable());

        QsciLexerJavaScript script;
        e.setLexer(&script);
        QVERIFY(!looksAlike()); // the script's comments are not its plain text
        e.setLexer(nullptr);
        QVERIFY(checkStripes());
        QVERIFY(looksAlike());

        e.setModifiedFlag(true);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), bytes);
    }

    // A slow line made by an edit in a text without style bytes gets them and
    // its stripes once no dialog is up: moving the text plays the undo history
    // again, which must not happen in the middle of a command.
    void slowLineOfAnEditStripedOnlyBetweenCommands() {
        Editor e;
        e.loadFileBytes(largeScript(), false, {}, false);
        QVERIFY(!e.hasStyleBytes());
        const QByteArray before = e.textWithLf().toUtf8();
        const QByteArray line((1 << 20) + 10, 'b');
        const auto append = [&e, &line] {
            e.SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(line.size()), line.constData());
            QCoreApplication::processEvents();
        };
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        append();
        QVERIFY(e.hasSlowLine());
        QVERIFY(!e.hasStyleBytes());
        dialog.close();
        append();
        QVERIFY(e.hasStyleBytes());
        const long end = e.SendScintilla(QsciScintilla::SCI_GETLENGTH);
        QSet<long> styles; // of the last 60 bytes
        for (long pos = end - 60; pos < end; ++pos)
            styles << e.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
        QCOMPARE(styles.size(), 2);
        e.undo();
        e.undo();
        QCOMPARE(e.textWithLf().toUtf8(), before);
    }

    // A very long line made by an edit is striped before anything lays it
    // out: a text with style bytes takes the stripes as the line comes in;
    // without them a paint that comes first stripes it, and the scroll to
    // the caret waits for the stripes. Laid out unstriped, 10 MB took seconds.
    void slowLineOfAnEditStripedBeforeItsLayout_data() {
        QTest::addColumn<bool>("styleBytes");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("document with style bytes") << true << false;
        QTest::newRow("document without them") << false << false;
        QTest::newRow("pasted, with style bytes") << true << true;
        QTest::newRow("pasted, without them") << false << true;
    }
    void slowLineOfAnEditStripedBeforeItsLayout() {
        QFETCH(bool, styleBytes);
        QFETCH(bool, pasted);
        Editor e;
        e.resize(500, 300);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        if (!styleBytes) e.loadFileBytes(largeScript(), false, {}, false);
        QCOMPARE(e.hasStyleBytes(), styleBytes);
        e.setCaret(1, 1);
        const auto striped = [&e] {
            const long start = e.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS) - 100;
            QSet<long> styles;
            for (long pos = start; pos < start + 60; ++pos)
                styles << e.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
            return styles.size() == 2;
        };
        const auto scrolled = [&e] { // across or, with word wrap, down
            return e.SendScintilla(QsciScintilla::SCI_GETXOFFSET) > 0
                   || e.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE) > 0;
        };
        const QString line((1 << 20) + 10, QLatin1Char('b'));
        const qint64 before = e.textLength();
        if (pasted) {
            QApplication::clipboard()->setText(line);
            e.paste();
        } else {
            e.replaceSelection(line);
        }
        QCOMPARE(e.textLength(), before + line.size());
        QCOMPARE(striped(), styleBytes);
        QVERIFY(!scrolled()); // the scroll to the caret waits
        e.viewport()->repaint(); // before the timer of the change
        QVERIFY(striped());
        QTRY_VERIFY(scrolled()); // then the caret is shown
        QVERIFY(e.hasSlowLine());
    }

    // Wrapping a very long line lays it out again at every change: a
    // wrapped text that an edit gives one goes unwrapped while the line
    // lasts, already during an undo or a redo, and the status bar says so.
    // A switch of the user's meanwhile stands.
    void slowLineMadeByAnEditUnwraps() {
        MainWindowFixture f;
        f.show();
        Editor &e = *f.edit();
        e.setWordWrap(true);
        const auto wrapped = [&e] {
            return e.SendScintilla(QsciScintilla::SCI_GETWRAPMODE) != QsciScintilla::SC_WRAP_NONE;
        };
        QApplication::clipboard()->setText(QString((1 << 20) + 10, QLatin1Char('b')));
        QVERIFY(f.run("actPaste"));
        QTRY_VERIFY(e.hasSlowLine());
        QVERIFY(!wrapped());
        QVERIFY(!e.currentSettings().wordWrap);
        QVERIFY(f.main().statusPanel(2).endsWith("(a very long line: word wrap off)"));
        QVERIFY(f.run("actUndo"));
        QTRY_VERIFY(!e.hasSlowLine());
        QVERIFY(wrapped());
        QVERIFY(e.currentSettings().wordWrap);
        QVERIFY(f.run("actRedo"));
        QVERIFY(!wrapped()); // before the redo's own scroll to the caret
        QVERIFY(f.run("actWordWrap")); // the user's: on
        QVERIFY(f.run("actWordWrap")); // and off
        QVERIFY(f.run("actUndo"));
        QTRY_VERIFY(!e.hasSlowLine());
        QVERIFY(!wrapped());
    }

    // An undo or a redo scrolls to its caret inside the component, which
    // lays the line out then: a long line it brings back is striped as it
    // comes in (Delete All and Undo on a 4 MB line took three seconds).
    void slowLineBroughtBackByUndoIsStriped() {
        Editor e;
        e.resize(500, 300);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        const QByteArray line = QByteArray("x = 1; ").repeated((1 << 20) / 7 + 10);
        e.replaceSelection(QString::fromLatin1(line));
        QTRY_VERIFY(e.hasSlowLine());
        const auto striped = [&e] {
            QSet<long> styles;
            for (unsigned long pos = 1000; pos < 1060; ++pos)
                styles << e.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, pos);
            return styles.size() == 2;
        };
        QVERIFY(striped());
        e.SendScintilla(QsciScintilla::SCI_CLEARALL);
        e.undo();
        QVERIFY(striped());
        e.redo();
        e.redo();
        e.undo();
        QVERIFY(striped());
        QCOMPARE(e.textWithLf().toLatin1(), line);
    }

    // Edits that make or remove a very long line start or stop the blinking
    // once they are done: a large insert, lines joined by deleting their
    // break, a large deletion. A Replace all over more than a MiB of short
    // lines changes nothing (it rebuilds the character index afterwards: the
    // lines measured during the change aborted the program).
    void caretFollowsVeryLongLinesMadeByEdits() {
        Editor e;
        // The component's text width cache is large exactly while the caret stands still.
        const long plainWidthCache = e.SendScintilla(QsciScintilla::SCI_GETPOSITIONCACHE);
        bool widthCacheFollowed = true;
        const auto blinks = [&] {
            QCoreApplication::processEvents();
            const bool blinking = e.SendScintilla(QsciScintilla::SCI_GETCARETPERIOD) != 0;
            const long widthCache = blinking ? plainWidthCache : long(Editor::kSlowLineWidthCache);
            widthCacheFollowed &= e.SendScintilla(QsciScintilla::SCI_GETPOSITIONCACHE) == widthCache;
            return blinking;
        };
        const auto append = [&e](const QByteArray &bytes) {
            e.SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
        };
        QVERIFY(blinks());
        const QByteArray half(600 * 1024, 'a');
        append(half + '\n');
        append(half);
        QVERIFY(blinks()); // two lines, neither slow
        e.SendScintilla(QsciScintilla::SCI_DELETERANGE, static_cast<unsigned long>(half.size()), 1L);
        QVERIFY(!blinks()); // joined into one
        e.SendScintilla(QsciScintilla::SCI_DELETERANGE, 0UL, static_cast<long>(half.size() + 10));
        QVERIFY(blinks());
        append(QByteArray((1 << 20) + 10, 'b'));
        QVERIFY(!blinks());

        e.SendScintilla(QsciScintilla::SCI_CLEARALL);
        QVERIFY(blinks());
        QByteArray lines;
        for (int i = 0; i < 40000; ++i) lines += "a line of thirty bytes or so\n";
        append(lines);
        EditorSearchTarget target(e);
        QCOMPARE(Search::searchReplace(target, "thirty", "THIRTY",
                                       Search::SearchOption::Replace | Search::SearchOption::ReplaceAll
                                           | Search::SearchOption::EntireScope),
                 40000);
        QVERIFY(blinks());
        QVERIFY(widthCacheFollowed);
    }

    // The component's own accessible counts the text from its start at every
    // caret move and paint (Ctrl+End in a 200 MB text took seconds): while no
    // assistive technology is active an editor has Qt's plain widget
    // accessible, without the text interface.
    void noTextAccessibleWithoutAssistiveTechnology() {
        QVERIFY(!QAccessible::isActive());
        Editor e;
        e.show();
        e.setFocus(); // focus and show ask for the accessible even while none is active
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&e);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(!iface->textInterface());
    }
};

VELMORA_TEST_MAIN(TestLargeDocument)
#include "tst_largedocument.moc"
