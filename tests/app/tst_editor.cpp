// The editor control's operations in their units: lines, CR LF strings,
// offsets with breaks counting two, undo, modified flag, bookmarks, keys.
#include "app/Editor.h"

#include "support/TestMain.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

// Exercises the Editor on its own, without the main window, through its methods, real key events
// and direct Scintilla messages. Three units meet here and must not be mixed. Lines and columns of
// the caret count from 1, offsets count UTF-16 units with a break as two, and Scintilla positions
// count UTF-8 bytes. Where a result depends on the component, the component itself is asked for
// the reference value. Break forms of single lines are checked by writing the text out and
// comparing bytes.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void replaceWholeText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("whole");
        // CR, LF and CR LF each end a line, and the text comes back with CR LF throughout. The
        // final break is dropped, so the result has two breaks for three lines.
        QTest::newRow("mixed breaks") << "a\rb\nc\r\n" << 3 << "a\r\nb\r\nc";
        QTest::newRow("final break adds no line") << "x\n" << 1 << "x";
        QTest::newRow("empty") << "" << 1 << "";
        QTest::newRow("NUL ends the text") << QString("ab") + QChar(0) + "cd" << 1 << "ab";
        QTest::newRow("blank lines kept") << "\n\nz" << 3 << "\r\n\r\nz";
        // The pair is recognised after the lone CR, which makes two breaks and one empty line
        // between them. Counting each character by itself would give four lines.
        QTest::newRow("CR before CR LF") << "a\r\r\nb" << 3 << "a\r\n\r\nb";
    }
    void replaceWholeText() {
        QFETCH(QString, input);
        QFETCH(int, lines);
        QFETCH(QString, whole);
        Editor e;
        e.replaceWholeText(input);
        QCOMPARE(e.lineCount(), lines);
        QCOMPARE(e.wholeText(), whole);
        // The length follows the CR LF form: the first row gives "a", "b", "c" and two breaks of
        // two, 7 in all.
        QCOMPARE(e.textLength(), qint64(whole.size()));
        QCOMPARE(e.caretLine(), 1);
        QCOMPARE(e.caretColumn(), 1);
        // A whole new text cannot be undone, so undo never leads back into the text that stood
        // there before.
        QVERIFY(!e.canUndoEdit());
    }

    // A new text starts at line 1, column 1, shown from its top left corner,
    // wherever the caret and the view were before.
    void newTextShowsItsStart() {
        Editor e;
        // Without wrapping, lines of 400 characters run far beyond a window 300 pixels wide, so
        // the view can also scroll sideways.
        e.setWordWrap(false);
        e.resize(300, 200);
        e.show();
        QString text;
        for (int i = 0; i < 200; ++i) text += QString(400, QLatin1Char('x')) + QLatin1Char('\n');
        e.replaceWholeText(text);
        e.setCaret(200, 400);
        // Scrolling to the caret may wait for the event loop, so events are handled before the
        // view is measured.
        QCoreApplication::processEvents();
        // Makes sure the view has really moved down and right. Otherwise the zero offsets checked
        // at the end would prove nothing.
        QVERIFY(e.firstVisibleLine() > 0);
        QVERIFY(e.SendScintilla(QsciScintilla::SCI_GETXOFFSET) > 0);
        e.replaceWholeText("a\nb");
        QCOMPARE(e.caretLine(), 1);
        QCOMPARE(e.caretColumn(), 1);
        QCOMPARE(e.firstVisibleLine(), 0);
        QCOMPARE(e.SendScintilla(QsciScintilla::SCI_GETXOFFSET), 0L);
    }

    // A leading U+FEFF is text, not a mark to drop.
    void leadingByteOrderMarkCharacterStays() {
        Editor e;
        const QString text = QString(QChar(0xFEFF)) + "a";
        e.loadText(text);
        QCOMPARE(e.textWithLf(), text);
        QCOMPARE(e.lineAt(0), text);
    }

    void loadTextKeepsNul() {
        Editor e;
        const QString text = QString("a") + QChar(0) + "b\nc";
        // loadText keeps NUL as a character of the line, whereas replaceWholeText ends the text
        // there. Contents that must come back unchanged therefore have to go through loadText.
        e.loadText(text);
        QCOMPARE(e.textWithLf(), text);
        QCOMPARE(e.lineAt(0), QString("a") + QChar(0) + "b");
        QCOMPARE(e.lineAt(1), QString("c"));
    }

    // The line number margin widens with the line count, whether the lines
    // come from a load or from typing, so five-digit numbers are not cut.
    void lineNumberMarginFitsTheLastLine() {
        Editor e;
        // Asks the component for the width in pixels of margin 0, the one with the line numbers.
        const auto width = [&e] { return int(e.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL)); };
        const int small = width();
        QVERIFY(small > 0);
        // 12000 breaks give line numbers of five digits, so the margin must be wider than for an
        // empty editor.
        e.loadFileBytes(QByteArray(12000, '\n'), false);
        const int loaded = width();
        QVERIFY2(loaded > small, qPrintable(QString("%1 -> %2").arg(small).arg(loaded)));
        e.loadText(QString());
        // The margin has to shrink again as well: a short text after a long one gets the narrow
        // margin back.
        QCOMPARE(width(), small);
        // This insertion is an ordinary edit and not a load. With 120000 breaks the numbers reach
        // six digits, so the margin must grow beyond the width for five.
        e.insert(QString(120000, QLatin1Char('\n')));
        QVERIFY(width() > loaded);
    }
    // Offsets count characters, not bytes, and a break as two.
    void offsetsWithCyrillic() {
        Editor e;
        e.replaceWholeText(QString::fromUtf8("привет\r\nмир"));
        // Six letters, a break counted as two and three letters make 11. In UTF-8 the letters
        // alone would take 18 bytes.
        QCOMPARE(e.textLength(), qint64(11));
        e.setSelectionOffsets(8, 11);
        QCOMPARE(e.selectedText(), QString::fromUtf8("мир"));
        QCOMPARE(e.selectionLength(), qint64(3));
        // Offset 4 is the fifth letter, the break takes 6 and 7, and 8 is the first letter of the
        // second line. The range up to 9 thus holds two letters, the break and one letter: 5
        // units.
        e.setSelectionOffsets(4, 9);
        QCOMPARE(e.selectedTextCrLf(), QString::fromUtf8("ет\r\nм"));
        QCOMPARE(e.selectionLength(), qint64(5));
        QCOMPARE(e.selectionStartOffset(), qint64(4));
        e.setCaret(2, 2);
        // The component gives the caret as a byte position, which has to be converted. The second
        // line starts at offset 8, so its column 2 is offset 9.
        QCOMPARE(e.offsetOfPosition(e.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)), qint64(9));
    }

    // Columns and offsets are counted over the bytes where that is plain, and
    // must agree with the component's own count everywhere, invalid bytes
    // included.
    void codeUnitsAsTheComponentCounts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII and Cyrillic") << QByteArray("ab \xD0\xBF\xD1\x80\xD0\xB8 c\xD1\x8F");
        // A character of four bytes counts as two units, one of two or three bytes as one. The
        // literal is split before "b" because b is a hex digit and would otherwise be read as part
        // of the escape.
        QTest::newRow("three and four bytes") << QByteArray("a\xE4\xB8\xAD\xD0\xB6\xF0\x9F\x98\x80" "b\xE2\x82\xAC");
        QTest::newRow("invalid bytes") << QByteArray("a\xD0 \x80\xC0\x80\xC1\xBF\xED\xA0\x80\xF4\x90\x80\x80"
                                                     "\xE0\x80\xAF\xD0\xD1\x8F\xFF\xD0");
    }
    void codeUnitsAsTheComponentCounts() {
        QFETCH(QByteArray, bytes);
        Editor e;
        // The bytes go straight to the component, because a QString could not carry the invalid
        // ones. The message reads up to a NUL, so the rows must not contain one.
        e.SendScintilla(QsciScintilla::SCI_SETTEXT, 0UL, bytes.constData());
        QList<long> boundaries{0};
        // Walks the text one character at a time as the component divides it. For "ab " and the
        // first Cyrillic letter the boundaries are 0, 1, 2, 3 and 5, so no range starts or ends
        // inside a valid character.
        for (long p = 0; p < long(bytes.size());)
            boundaries << (p = e.SendScintilla(QsciScintilla::SCI_POSITIONAFTER, static_cast<unsigned long>(p)));
        boundaries << long(bytes.size()) + 5; // as a caret left beyond the end by an edit
        // Every ordered pair of boundaries is compared, empty ranges among them, so a miscount
        // shows up wherever in a range it occurs.
        for (const long start : boundaries)
            for (const long end : boundaries)
                if (start <= end)
                    QCOMPARE(e.codeUnitsBetween(start, end),
                             e.SendScintilla(QsciScintilla::SCI_COUNTCODEUNITS, static_cast<unsigned long>(start), end));
    }

    // The caret's moves are told once each, with the UTF-16 index in the line.
    void caretMoveToldOnceWithItsIndex() {
        Editor e;
        e.replaceWholeText(QString::fromUtf8("x\n\xD0\xB6\xF0\x9F\x98\x80" "a"));
        e.show();
        // The window must be exposed first, as the component may report caret moves only when it
        // updates its display.
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QSignalSpy told(&e, &QsciScintilla::cursorPositionChanged);
        e.setCaret(2, 4);
        QTRY_COMPARE(told.size(), 1);
        // Line and index count from 0 here. Before the "a" stand one letter of one unit and one
        // character of two, so column 4 is index 3.
        QCOMPARE(told[0], (QList<QVariant>{1, 3}));
        // Waits a little longer, so that a second report arriving late would still be counted.
        QTest::qWait(50);
        QCOMPARE(told.size(), 1);
    }

    void replaceSelectionIsOneUndoStep() {
        Editor e;
        e.replaceWholeText("one two");
        e.setSelectionOffsets(4, 7);
        e.replaceSelection("2\r\n3");
        QCOMPARE(e.wholeText(), QString("one 2\r\n3"));
        QCOMPARE(e.caretLine(), 2);
        QCOMPARE(e.caretColumn(), 2);
        QCOMPARE(e.selectionLength(), qint64(0));
        // A single undo must bring back the removed word as well as take out the new text.
        // Recorded as two steps, it would leave a text without either.
        e.undo();
        QCOMPARE(e.wholeText(), QString("one two"));
    }

    void replaceSelectionKeepsNulAndLargeTextWraps() {
        Editor e;
        e.replaceSelection(QString("x") + QChar(0) + "y");
        // NUL counts as a character like any other, so the length is 3 and the caret stands in
        // column 4.
        QCOMPARE(e.textLength(), qint64(3));
        QCOMPARE(e.caretColumn(), 4);
        // A text of this size makes the editor pause wrapping during the insertion. The check
        // below would fail if the pause left wrapping switched off.
        const QString big(Editor::WrapPause::kLargeText, 'a');
        e.replaceSelection(big);
        QCOMPARE(e.textLength(), qint64(3) + big.size());
        QVERIFY(e.currentSettings().wordWrap); // the pause restored the wrap mode
    }

    void modifiedFlag() {
        Editor e;
        QVERIFY(!e.modified());
        e.replaceWholeText("loaded");
        QVERIFY(!e.modified()); // replacing the whole text leaves the flag
        e.replaceSelection("x");
        QVERIFY(e.modified());
        // The flag is neither cleared nor set by a new text: it was false before the first
        // replacement and stays so, and it is true here and stays true. Whoever loads a document
        // has to reset it.
        e.replaceWholeText("again");
        QVERIFY(e.modified());
        e.clearAll(); // one undoable step that leaves the flag set
        QVERIFY(e.modified());
        QVERIFY(e.canUndoEdit());
        QVERIFY(e.isEmptyText());
    }

    void lockUndo() {
        Editor e;
        e.replaceWholeText("abc");
        // Locks are counted. After two locks and one unlock the count is still 1, so the "2" is
        // not recorded either; only the second unlock opens the undo list again.
        e.lockUndo();
        e.lockUndo();
        e.replaceSelection("1");
        e.unlockUndo();
        e.replaceSelection("2");
        e.unlockUndo();
        e.unlockUndo(); // never below zero
        QCOMPARE(e.undoLockCount(), 0);
        QVERIFY(!e.canUndoEdit()); // nothing recorded while locked
        e.replaceSelection("3");
        QVERIFY(e.canUndoEdit());
        e.undo();
        // The undo removes only the "3". The text typed under the lock stays, because no step was
        // recorded for it.
        QCOMPARE(e.wholeText(), QString("12abc"));
    }

    void bookmarks() {
        Editor e;
        e.replaceWholeText("a\nbb\nccc");
        // The arguments are the bookmark's number, then line and column, both counted from 1.
        e.setBookmark(3, 2, 2);
        int line = 0, col = 0;
        QVERIFY(e.bookmark(3, &line, &col));
        QCOMPARE(line, 2);
        QCOMPARE(col, 2);
        // The caret is moved away first, so that the key has a real distance to jump back.
        e.setCaret(3, 3);
        QTest::keyClick(&e, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(e.caretLine(), 2);
        QCOMPARE(e.caretColumn(), 2);
        e.clearBookmark(3);
        // Null pointers are accepted here, for a caller that only wants to know whether the
        // bookmark is set.
        QVERIFY(!e.bookmark(3, nullptr, nullptr));
        e.setCaret(3, 3);
        QTest::keyClick(&e, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(e.caretLine(), 3); // unset: only the column goes to 1
        QCOMPARE(e.caretColumn(), 1);
    }

    void f10QuotesTheSelection() {
        Editor e;
        e.replaceWholeText("x abc y");
        e.setSelectionOffsets(2, 5);
        QTest::keyClick(&e, Qt::Key_F10);
        QCOMPARE(e.wholeText(), QString("x \"abc\" y"));
        // Both quotes belong to one undo step. Two steps would leave one of them in the text.
        e.undo();
        QCOMPARE(e.wholeText(), QString("x abc y"));
        e.replaceWholeText("");
        QTest::keyClick(&e, Qt::Key_F10);
        // With nothing selected, the key inserts an empty pair of quotes.
        QCOMPARE(e.wholeText(), QString("\"\""));
    }

    // Deleting across breaks: the line left ends with the break of the last
    // line the deletion reached; other lines keep their own.
    void deletionKeepsTheBreaksOfOtherLines_data() {
        // The positions refer to the text with LF: a is 0, b is 2, c is 4, d is 6, and the breaks
        // lie at 1, 3 and 5.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("expected");
        // The file "a\r\nb\nc\r\nd\r\n" is the text "a\nb\nc\nd"; b alone ends with LF.
        QTest::newRow("line b") << 2 << 4 << QByteArray("a\r\nc\r\nd\r\n");
        QTest::newRow("lines a and b") << 0 << 4 << QByteArray("c\r\nd\r\n");
        QTest::newRow("line c") << 4 << 6 << QByteArray("a\r\nb\nd\r\n");
        // Lines a and b become one. It ends with LF, the break of b, because b is the last line
        // the deletion reached.
        QTest::newRow("break after a") << 1 << 2 << QByteArray("ab\nc\r\nd\r\n");
        // Here the joined line takes the CR LF of c, so the only lone LF disappears from the file.
        QTest::newRow("break after b") << 3 << 4 << QByteArray("a\r\nbc\r\nd\r\n");
        // The break itself is not touched, so the emptied line keeps its LF.
        QTest::newRow("within line b") << 2 << 3 << QByteArray("a\r\n\nc\r\nd\r\n");
        // Even an emptied text is written with a final CR LF: the last break of the file is not
        // part of the text, so deleting the text does not remove it.
        QTest::newRow("everything") << 0 << 7 << QByteArray("\r\n");
    }
    void deletionKeepsTheBreaksOfOtherLines() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, expected);
        Editor e;
        e.loadFileBytes(QByteArrayView("a\r\nb\nc\r\nd\r\n"), false);
        // The message takes a start and a length, not an end. Byte positions equal character
        // positions here because the text is plain ASCII.
        e.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(from),
                        static_cast<long>(to - from));
        QByteArray out;
        QBuffer buffer(&out);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // The breaks of single lines do not show in the text, which has LF throughout, so the test
        // has to look at the bytes written.
        QVERIFY(e.writeText(buffer, e.fileFormat()));
        QCOMPARE(out, expected);
    }
    // Typing keys: the editor reports each change as the component itself
    // does (the bare component is the reference), through keys that insert,
    // delete, replace a selection, indent a new line and join CR with LF.
    void typingReportsEachChange_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("keys"); // \b BackSpace, \x7f Delete, \n Return, \x16 paste
        QTest::newRow("letters in the middle") << QByteArray("one two") << 3 << 3 << "xy";
        // The positions are bytes: two Cyrillic letters take four, so 4 is the end of the text.
        QTest::newRow("Cyrillic at the end") << QByteArray("ёж") << 4 << 4 << "щ";
        QTest::newRow("over a selection") << QByteArray("one\ntwo\nthree") << 2 << 9 << "Ж";
        QTest::newRow("new line indented") << QByteArray("    one") << 7 << 7 << "\nz";
        // The caret stands before b. The first BackSpace removes the whole CR LF and joins the
        // lines, the second removes the a.
        QTest::newRow("BackSpace joins CR LF lines") << QByteArray("a\r\nb\r\nc") << 3 << 3 << "\b\b";
        QTest::newRow("Delete of a selection over lines") << QByteArray("a\nb\nc\nd") << 1 << 6 << "\x7f";
        // The LF lands right behind the CR and forms one break with it, so the report must give no
        // added lines although a break character was inserted.
        QTest::newRow("LF after CR adds no line") << QByteArray("a\rb") << 2 << 2 << "\n";
        QTest::newRow("paste over lines") << QByteArray("one\ntwo\nthree") << 2 << 9 << "\x16";
    }
    void typingReportsEachChange() {
        QFETCH(QByteArray, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, keys);
        using Sci = QsciScintillaBase;
        Editor editor;
        QsciScintilla bare;
        // The bare component gets the same encoding and indentation settings as the editor;
        // otherwise the reports would differ for reasons that have nothing to do with typing.
        bare.setUtf8(true);
        bare.setAutoIndent(true);
        QApplication::clipboard()->setText(QStringLiteral("вставка\nв две строки"));
        QCoreApplication::processEvents();
        QStringList reports[2];
        int side = 0;
        for (QsciScintilla *e : {static_cast<QsciScintilla *>(&editor), &bare}) {
            // With LF as the break, Return inserts a single character, which the row joining CR
            // with LF depends on.
            e->SendScintilla(Sci::SCI_SETEOLMODE, static_cast<unsigned long>(Sci::SC_EOL_LF));
            e->SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
            e->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(from), long(to));
            QStringList &out = reports[side++];
            // Connected only after the text and the selection are set, so the reports hold the
            // typed changes and not the preparation.
            QObject::connect(
                e, &Sci::SCN_MODIFIED, e,
                [&out](int pos, int type, const char *bytes, int length, int lines, int, int, int, int, int) {
                    // The same signal also tells of other events, such as styling and notices
                    // before a change. Only finished insertions and deletions are compared.
                    if (type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))
                        out << QStringLiteral("%1 %2 %3 %4")
                                   .arg(type & Sci::SC_MOD_INSERTTEXT ? "insert" : "delete")
                                   .arg(pos)
                                   .arg(QString::fromUtf8(bytes, length).toHtmlEscaped())
                                   .arg(lines);
                });
            for (const QChar c : keys) {
                if (c == QLatin1Char('\b'))
                    QTest::keyClick(e, Qt::Key_Backspace);
                else if (c == QLatin1Char('\x7f'))
                    QTest::keyClick(e, Qt::Key_Delete);
                else if (c == QLatin1Char('\n'))
                    QTest::keyClick(e, Qt::Key_Return);
                else if (c == QLatin1Char('\x16'))
                    e->paste();
                else {
                    // The letter travels in the event's text with no key code, so Cyrillic can be
                    // typed whatever the keyboard layout.
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(e, &press);
                }
            }
        }
        // Two empty lists would also be equal, so at least one report is required first.
        QVERIFY(!reports[0].isEmpty());
        QCOMPARE(reports[0], reports[1]);
        QCOMPARE(editor.text(), bare.text());
    }
    void typingBackSpaceKeepsTheBreaksOfOtherLines() {
        Editor e;
        e.loadFileBytes(QByteArrayView("a\r\nb\nc\r\nd\r\n"), false);
        e.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 4UL); // the start of c
        QTest::keyClick(&e, Qt::Key_Backspace);
        QByteArray out;
        QBuffer buffer(&out);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(e.writeText(buffer, e.fileFormat()));
        // The joined line bc ends with the CR LF of c. The result matches the deletion of the
        // break after b above, but is reached through the key, which may take another path through
        // the editor.
        QCOMPARE(out, QByteArray("a\r\nbc\r\nd\r\n"));
    }
    void linesFromFileKeepTheirForm() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt"), out = dir.filePath("out.txt");
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("one\rtwo\r");
        f.close();
        Editor e;
        e.readLinesFromFile(in);
        // Reading lines this way differs from replaceWholeText, where a final break adds no line.
        // The empty third line is what lets the file be written back with exactly its two CRs.
        QCOMPARE(e.lineCount(), 3); // the final break gives an empty last line
        e.writeLinesToFile(out);
        QFile g(out);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), QByteArray("one\rtwo\r"));
    }

    void autoComplete_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caretColumn");
        // The name line is followed by body lines marked with "=", and the bar shows where the
        // caret goes. The prefix is replaced and the second line gets the same two columns of
        // indent. Two blanks and the 14 characters before the bar put the caret in column 17.
        QTest::newRow("equals form, single prefix") << "for\n=for i := 0 to | do\n=begin\n"
                                                    << "  fo"
                                                    << "  for i := 0 to  do\r\n  begin" << 17;
        // The text after the bar in the header is a description and not part of the name. "if"
        // also begins "ifdef", but the exact name is chosen. The closing brace is indented by two,
        // the width of "x." before the word. Two characters and "if (" put the caret in column 7.
        QTest::newRow("bracket form, exact name wins") << "[if | if statement]\nif (|) {\n}\n[ifdef]\n#ifdef\n"
                                                       << "x.if"
                                                       << "x.if () {\r\n  }" << 7;
        // Both names begin with "ab" and neither equals it, so no choice can be made; text and
        // caret stay as they are.
        QTest::newRow("ambiguous prefix does nothing") << "abc\n=1\nabd\n=2\n"
                                                       << "ab"
                                                       << "ab" << 3;
    }
    void autoComplete() {
        QFETCH(QString, list);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(int, caretColumn);
        Editor e;
        e.setAutoCompleteList(AutoCompleteList::parse(list));
        e.replaceWholeText(line);
        // The caret goes behind the last character, because the word to complete is the one that
        // ends at the caret.
        e.setCaret(1, line.size() + 1);
        QTest::keyClick(&e, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(e.wholeText(), expected);
        QCOMPARE(e.caretColumn(), caretColumn);
    }

    void selectionModes() {
        Editor e;
        e.replaceWholeText("abcd\nefgh");
        // Each mode is read back directly after it is set, and Normal comes last, so leaving the
        // column and line modes is covered too.
        e.setSelMode(Editor::SelMode::Column);
        QCOMPARE(e.selMode(), Editor::SelMode::Column);
        e.setSelMode(Editor::SelMode::Line);
        QCOMPARE(e.selMode(), Editor::SelMode::Line);
        e.setSelMode(Editor::SelMode::Normal);
        QCOMPARE(e.selMode(), Editor::SelMode::Normal);
    }
};

VELMORA_TEST_MAIN(TestEditor)
#include "tst_editor.moc"
