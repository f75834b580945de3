// The conversion commands in the main window: menus, enabling rules, the
// selection and whole-text frames, errors, and characters Windows-1251 lacks.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "convert/core/Cp1251.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QMenu>
#include <QTest>
#include <QToolBar>

// Lets QTest::addColumn and QFETCH carry an optional string, which changeStringAsksForAPattern
// needs to tell a cancelled dialog from an empty answer. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// One UTF-16 unit that Windows-1251 has no byte for.
const QString kChinese = QString::fromUtf8("中");

// A menu as "name=caption" entries, "-" for separators and ">name=caption"
// for submenus.
QStringList menuEntries(QMenu *menu) {
    QStringList out;
    for (QAction *a : menu->actions()) {
        // Separators are sorted out first, as they carry no caption worth comparing. Plain
        // captions lose their '&' mnemonic markers, while submenu captions are compared as they
        // stand.
        if (a->isSeparator())
            out << "-";
        else if (a->menu())
            out << ">" + a->menu()->objectName() + "=" + a->text();
        else
            out << a->objectName() + "=" + a->text().remove('&');
    }
    return out;
}

// Reads the log of the current fixture's folder. Tests that expect no error check that the file
// does not exist instead.
QString errorLog(MainWindowFixture &f) { return QString::fromUtf8(MainWindowFixture::readFile(f.path("errors.log"))); }

// Puts `before`, `selected` and `after` into the editor (LF line breaks, as
// from a Unix file) and selects `selected`.
void setSelected(Editor *edit, const QString &before, const QString &selected, const QString &after) {
    edit->loadText(before + selected + after);
    // Editor offsets count a line break as two characters, so both lengths are measured after
    // expanding LF to CR LF. With "x\n" before and "YWJj\n" selected, the selection runs from 3 to
    // 9. The arguments must use bare LF, since a CR LF would grow to CR CR LF here.
    const qint64 start = QString(before).replace("\n", "\r\n").size();
    edit->setSelectionOffsets(start, start + QString(selected).replace("\n", "\r\n").size());
}

} // namespace

// Drives the commands by action name through the fixture's run(), then reads the outcome from the
// editor, the undo state, errors.log and the recorded dialogs. Input dialogs are answered from a
// queue that a test fills before it runs the command.
class TestConvertCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_f;

    // Usable only between init() and cleanup(); outside them m_f is null.
    MainWindowFixture &f() { return *m_f; }
    Editor *edit() { return m_f->edit(); }

private slots:
    // QTest calls this before every test function and again for every data row, so each row starts
    // with a new window and no undo history left from the row before.
    void init() {
        m_f = std::make_unique<MainWindowFixture>();
        m_f->show();
    }
    // Destroys the window here, so the old fixture is gone before init() builds the next one.
    void cleanup() { m_f.reset(); }

    // Rows list the entries in menu order, in the notation of menuEntries. A submenu appears in
    // its parent's row as a single ">" entry, and its contents are checked in a row of their own,
    // as with Sorting1.
    void menusHoldTheirEntriesInOrder_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("case") << "caseMenu"
                              << QStringList{"Uppercase1=Upper Case",
                                             "LowerCase1=Lower Case",
                                             "RandomCase1=Random Case",
                                             "InvertCase1=Invert Case",
                                             "-",
                                             "FromFirstUp1=From First Up",
                                             "EveryFrazeFirstUp1=Every Fraze First Up",
                                             "EveryWordFirstUp1=Every Word First Up",
                                             "-",
                                             "Convert1=Convert",
                                             "RussianLatin1=Russian -> Latin",
                                             "LatinRussian1=Latin -> Russian"};
        QTest::newRow("format") << "mipFormat"
                                << QStringList{"actOptimize=Optimize",
                                               "actChangeStr=Change String",
                                               "actNumUSA=Num -> USA",
                                               "actDelSpace1=Delete Non-single Spaces",
                                               "actReplaceTire=Replace --",
                                               "-",
                                               "actCodToText=Codes To Text",
                                               "actTextToCod=Text To Codes",
                                               "actTextToHTML=Text To HTML",
                                               "actHTMLToText=HTML To Text",
                                               "actDelSpace=Delete Spaces",
                                               "actDelEnter=Delete Enters",
                                               "actHexToColor=Hex To Color",
                                               "actUpperTags=Tags To Upper Case",
                                               "actLowerTags=Tags To Lower Case",
                                               ">Sorting1=Sorting",
                                               "-",
                                               ">miWordWrapMode=Word Wrap Mode",
                                               "-",
                                               "actPageFont=Page Font",
                                               "actGutterfont=Gutter Font",
                                               ">miSelection=Selection"};
        QTest::newRow("sorting") << "Sorting1" << QStringList{"actSortA=Ascending", "actSortD=Descending"};
        QTest::newRow("coding") << "mipCoding"
                                << QStringList{"actWinDos=Windows-1251 -> Dos-866",
                                               "actWinKoi8R=Windows-1251 -> Koi8-R",
                                               "actWinISO=Windows-1251 -> ISO",
                                               "actWinMac=Windows-1251 -> Mac",
                                               "-",
                                               "actDosWin=Dos-866 -> Windows-1251",
                                               "actKoi8RWin=Koi8-R -> Windows-1251",
                                               "actISOWin=ISO -> Windows-1251",
                                               "actMacWin=Mac -> Windows-1251",
                                               "-",
                                               "actMIMEEnc=MIME Encode",
                                               "actMIMEDec=MIME Decode",
                                               "actUUEEnc=UUE Encode",
                                               "actUUEDec=UUE Decode",
                                               "actXXEEnc=XXE Encode",
                                               "actXXEDec=XXE Decode",
                                               "actQPEnc=Quoted Printable Encode",
                                               "actQPDec=Quoted Printable Decode",
                                               "-",
                                               "actTranslit=Translit",
                                               "actDetranslit=Detranslit",
                                               "-",
                                               "actAutoCod=Determine Automatically"};
        QTest::newRow("convert") << "mipConvert"
                                 << QStringList{">Dec1=Dec",
                                                ">Bin1=Bin",
                                                ">Hex1=Hex",
                                                ">Oct1=Oct",
                                                "-",
                                                "actArabicToR=Arabic -> Roman",
                                                "actRomanToA=Roman -> Arabic",
                                                "-",
                                                "actRusLat=Russian -> Latin",
                                                "actLatRus=Latin -> Russian"};
        // Several actions share a caption, so only the object name tells them apart: Dec2 converts
        // from binary, Dec3 from hexadecimal and Dec4 from octal, while Bin2, Hex2 and Oct2 start
        // from decimal.
        QTest::newRow("dec") << "Dec1" << QStringList{"Bin2=Bin", "Hex2=Hex", "Oct2=Oct"};
        QTest::newRow("bin") << "Bin1" << QStringList{"Dec2=Dec", "Hex3=Hex"};
        QTest::newRow("hex") << "Hex1" << QStringList{"Dec3=Dec", "Bin3=Bin"};
        QTest::newRow("oct") << "Oct1" << QStringList{"Dec4=Dec"};
    }
    void menusHoldTheirEntriesInOrder() {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        QMenu *m = f().main().menu(menu);
        // Stops here on an unknown menu name, before menuEntries dereferences the pointer.
        QVERIFY(m);
        QCOMPARE(menuEntries(m), entries);
    }

    void shortcutsAndTheCaseButton() {
        ActionList &actions = f().main().actions();
        QCOMPARE(actions.action("actChangeStr")->shortcut(), QKeySequence("Ctrl+Alt+S"));
        QCOMPARE(actions.action("actTranslit")->shortcut(), QKeySequence("Ctrl+F5"));
        QCOMPARE(actions.action("actDetranslit")->shortcut(), QKeySequence("Ctrl+F4"));
        // A sample from different menus that must stay free of shortcuts, so that a key assigned
        // by accident is noticed.
        for (const char *name : {"Uppercase1", "actOptimize", "actWinDos", "actAutoCod", "Bin2", "actRusLat"})
            QVERIFY2(actions.action(name)->shortcut().isEmpty(), name);

        QAction *caseAction = actions.action("actCase");
        // The toolbar action must open the very menu object that the window knows as caseMenu, not
        // a copy with the same entries.
        QCOMPARE(caseAction->menu(), f().main().menu("caseMenu"));
        QCOMPARE(caseAction->toolTip(), QString("Case"));
        // Asks the toolbar for the button it built for the action. The result is null if the
        // action is not on that bar, hence the check before its name is read.
        QWidget *button = f().main().toolBar("MainBar")->widgetForAction(caseAction);
        QVERIFY(button);
        QCOMPARE(button->objectName(), QString("btnCase"));
    }

    void shortcutReachesItsCommand() {
        // Key events go to the focused widget of the active window, so both are set up first.
        // Unlike the other tests, this one covers the way from the key press to the command
        // instead of calling run().
        f().main().activateWindow();
        edit()->setFocus();
        edit()->loadText(QString::fromUtf8("Я"));
        edit()->selectAll();
        QTest::keySequence(edit(), QKeySequence("Ctrl+F5"));
        QCOMPARE(edit()->wholeText(), QString("Ya"));
    }

    void enablingRules() {
        ActionList &actions = f().main().actions();
        // Samples from several menus: the first list needs a selection, the second stays enabled
        // without one.
        const QStringList selectionRule = {"actChangeStr", "actNumUSA",  "actSortA",     "actWinKoi8R", "actMIMEEnc",
                                           "actTranslit",  "actAutoCod", "actArabicToR", "actLatRus"};
        const QStringList always = {"Uppercase1", "Convert1", "Bin2", "Dec4", "actOptimize"};
        // Refreshes all actions before reading one, so the answer reflects the editor as it is now
        // and not as it was at the last update.
        auto enabled = [&](const QString &name) {
            actions.updateAll();
            return actions.action(name)->isEnabled();
        };
        edit()->loadText("some text");
        for (const QString &name : selectionRule) QVERIFY2(!enabled(name), qPrintable(name));
        for (const QString &name : always) QVERIFY2(enabled(name), qPrintable(name));
        QVERIFY(enabled("actCase"));

        edit()->setSelectionOffsets(0, 4);
        for (const QString &name : selectionRule) QVERIFY2(enabled(name), qPrintable(name));

        // Without a document window rule S leaves the state alone; rule D
        // disables; a command left enabled does nothing.
        QVERIFY(f().run("actCloseAll"));
        QVERIFY(f().main().documents().isEmpty());
        // The state left alone is the enabled one from the selection made above, so that step has
        // to come before actCloseAll.
        for (const QString &name : selectionRule) QVERIFY2(enabled(name), qPrintable(name));
        QVERIFY(!enabled("actCase"));
        // run() must report success for each of them although there is no editor to work on, and
        // leave neither a message nor a log file.
        for (const QString &name : selectionRule + always) QVERIFY2(f().run(name), qPrintable(name));
        QVERIFY(f().dialogs().messages.isEmpty());
        QVERIFY(!QFile::exists(f().path("errors.log")));
    }

    // `selected` is what the command gets and `result` what should stand in its place. A row where
    // the two are equal means the command declines, and selectionCommands then expects the
    // selection and undo state to be untouched.
    void selectionCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("result");
        const auto u = [](const char *s) { return QString::fromUtf8(s); };
        // 'ä' stays small because Windows-1251 lacks it, and the LF comes back as CR LF.
        QTest::newRow("upper") << "Uppercase1" << u("Ёжик ä 1\nx") << u("ЁЖИК ä 1\r\nX");
        QTest::newRow("invert") << "InvertCase1" << u("ёЁaA") << u("ЁёAa");
        QTest::newRow("from first up") << "FromFirstUp1" << u(" привет МИР") << u(" привет мир");
        QTest::newRow("every word") << "EveryWordFirstUp1" << u("one two  three") << u("One Two  Three");
        QTest::newRow("every fraze") << "EveryFrazeFirstUp1" << u("end. next.  third.") << u("End. Next.  Third.");
        // The layout is swapped in both directions at once: Latin letters become the Russian ones
        // on the same keys, and the other way round.
        QTest::newRow("convert layout") << "Convert1" << u("ghbdtn мир") << u("привет vbh");
        QTest::newRow("russian latin") << "RussianLatin1" << u("руддщ ё") << u("hello ё");
        QTest::newRow("latin russian cmd") << "actLatRus" << u("ghbdtn") << u("привет");
        // Duplicates are kept, and the last line gets a break it did not have before.
        QTest::newRow("sort gets CR LF") << "actSortA" << u("b\nA\nA") << u("A\r\nA\r\nb\r\n");
        QTest::newRow("sort descending") << "actSortD" << u("a\nc\nb") << u("c\r\nb\r\na\r\n");
        QTest::newRow("delete spaces") << "actDelSpace" << u("a b\t c") << u("ab\tc");
        // Only runs of spaces shrink to one. The tab splits " \t " into two single spaces, which
        // stay.
        QTest::newRow("non-single spaces") << "actDelSpace1" << u("a   b \t c") << u("a b \t c");
        QTest::newRow("delete enters") << "actDelEnter" << u("a\nb\nc") << u("abc");
        QTest::newRow("replace tire") << "actReplaceTire" << u("a---b") << u("a--b");
        QTest::newRow("num usa") << "actNumUSA" << u("1234567") << u("1,234,567");
        // A number that already has its comma is left as it is.
        QTest::newRow("num usa comma") << "actNumUSA" << u("12,345") << u("12,345");
        QTest::newRow("text to html") << "actTextToHTML" << u("a<b & c>d\ny\n")
                                      << u("a&lt;b &amp; c&gt;d<br />\r\ny<br />\r\n");
        QTest::newRow("html to text") << "actHTMLToText" << u("<p>Hi <b>there</b></p>") << u("Hi there");
        // Tags inside an HTML comment are not touched.
        QTest::newRow("upper tags") << "actUpperTags" << u("<!-- <b> --><b>bold</b>") << u("<!-- <b> --><B>bold</B>");
        QTest::newRow("lower tags") << "actLowerTags" << u("<A HREF=\"X\">Y</A>") << u("<a href=\"x\">Y</a>");
        QTest::newRow("text to codes") << "actTextToCod" << u("Да! A") << u("&#1044;&#1072;!&nbsp;A");
        // Codes are replaced in one pass: "&amp;lt;" gives "&lt;", which is not decoded again into
        // "<".
        QTest::newRow("codes to text") << "actCodToText" << u("&#1040;&#1041;&amp;lt;") << u("АБ&lt;");
        // Red goes into the lowest byte and blue into the third, so pure blue is 255 * 65536 =
        // 16711680.
        QTest::newRow("hex to color") << "actHexToColor" << u("#0000FF") << u("16711680");
        QTest::newRow("dec to hex") << "Hex2" << u("255") << u("ff");
        // The trailing space is enough to make the command decline the number.
        QTest::newRow("dec to bin, trailing space") << "Bin2" << u("12 ") << u("12 ");
        QTest::newRow("dec to oct") << "Oct2" << u("10") << u("12");
        // Thirty-two ones are read as a signed 32-bit number, hence -1.
        QTest::newRow("bin to dec") << "Dec2" << u("11111111111111111111111111111111") << u("-1");
        QTest::newRow("bin to hex") << "Hex3" << u("11111111") << u("ff");
        QTest::newRow("hex to dec") << "Dec3" << u("ff") << u("255");
        // Nine hex digits make 2^32, one more than 32 bits can hold; the expected answer is 0 and
        // not an error.
        QTest::newRow("hex to dec, too long") << "Dec3" << u("100000000") << u("0");
        QTest::newRow("hex to bin") << "Bin3" << u("a") << u("1010");
        QTest::newRow("oct to dec") << "Dec4" << u("17") << u("15");
        // 8 is no octal digit, so the text is returned unchanged and nothing is logged.
        QTest::newRow("oct to dec, not octal") << "Dec4" << u("18") << u("18");
        // Covers the subtractive pairs: M is 1000, CM 900, XC 90 and IV 4.
        QTest::newRow("arabic to roman") << "actArabicToR" << u("1994") << u("MCMXCIV");
        // Zero has no Roman form, so the selection is replaced by nothing. This still counts as a
        // change, not as a declined command.
        QTest::newRow("arabic zero") << "actArabicToR" << u("0") << u("");
        QTest::newRow("roman to arabic") << "actRomanToA" << u("-x") << u("-10");
        QTest::newRow("mime") << "actMIMEEnc" << u("ab") << u("YWI=");
        QTest::newRow("mime decode") << "actMIMEDec" << u("xOA=") << u("Да");
        // '#' is the length sign, 32 + 3 bytes. The three bytes split into the 6-bit values 24,
        // 22, 9 and 35, and adding 32 to each gives "86)C".
        QTest::newRow("uue") << "actUUEEnc" << u("abc") << u("#86)C");
        QTest::newRow("uue back") << "actUUEDec" << u("#86)C") << u("abc");
        // The same length and 6-bit values as in the uue row, written with the alphabet that
        // starts "+-0123456789A": 3 is '1' and 24 is 'M'.
        QTest::newRow("xxe") << "actXXEEnc" << u("abc") << u("1MK7X");
        QTest::newRow("xxe back") << "actXXEDec" << u("1MK7X") << u("abc");
        QTest::newRow("qp") << "actQPEnc" << u("a=b") << u("a=3Db");
        QTest::newRow("qp back") << "actQPDec" << u("a=3Db") << u("a=b");
        // Encoders work on Windows-1251 bytes, not UTF-8: the two letters are C4 E0, which fill
        // one base64 group with a single '='.
        QTest::newRow("mime of russian") << "actMIMEEnc" << u("Да") << u("xOA=");
        // base64 of the bytes C4 E0 0D 0A ED E5 F2: the break goes in as CR LF.
        QTest::newRow("mime of lines") << "actMIMEEnc" << u("Да\nнет") << u("xOANCu3l8g==");
        QTest::newRow("mime decode of lines") << "actMIMEDec" << u("xOANCu3l8g==") << u("Да\r\nнет");
        QTest::newRow("translit") << "actTranslit" << u("Щука и ёж, Хлеб") << u("Chuka i yozh, Xleb");
        // Not the reverse of translit: Щ and Ч both correspond to "Ch" here, so "Щука" would come
        // back as "Чука".
        QTest::newRow("detranslit") << "actDetranslit" << u("Chuka i yozh, shhh c") << u("Чука и ёж, шхх ц");
        // The result is given as KOI8-R bytes read through Windows-1251, since that is how the
        // editor shows converted text: П turns into byte F0, which appears as 'р'. The letter ў is
        // expected to pass unchanged.
        QTest::newRow("win to koi8") << "actWinKoi8R" << u("Привет\nў")
                                     << Cp1251::decode("\xf0\xd2\xc9\xd7\xc5\xd4\r\n") + u("ў");
        QTest::newRow("koi8 to win") << "actKoi8RWin" << Cp1251::decode("\xf0\xd2\xc9\xd7\xc5\xd4") << u("Привет");
        QTest::newRow("win to mac") << "actWinMac" << u("аб") << Cp1251::decode("\xff\xf0");
        QTest::newRow("mac to win") << "actMacWin" << Cp1251::decode("\xff\xf0") << u("аб");
        // Only я changes: its DOS byte EF reads as 'п' in Windows-1251. The other two letters are
        // expected to stay.
        QTest::newRow("win to dos keeps other letters") << "actWinDos" << u("a1 ўє я") << u("a1 ўє п");
        QTest::newRow("numero to koi8") << "actWinKoi8R" << u("№5") << u("N5");
    }
    void selectionCommands() {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(QString, result);
        // The markers on both sides prove that the command changes nothing outside the selection.
        setSelected(edit(), "<<", selected, ">>");
        QVERIFY(f().run(command));
        // Rows may write breaks as LF or CR LF. Folding them to LF first keeps the second replace
        // from turning CR LF into CR CR LF.
        const QString written = QString(result).replace("\r\n", "\n").replace("\n", "\r\n");
        QCOMPARE(edit()->wholeText(), "<<" + written + ">>");
        if (result == selected) {
            // Declined: the selection and the undo history stay.
            QCOMPARE(edit()->selectionLength(), qint64(written.size()));
            QVERIFY(!edit()->canUndoEdit());
        } else {
            // The caret stands behind the inserted text, nothing selected.
            QCOMPARE(edit()->selectionLength(), qint64(0));
            // The 2 stands for the "<<" in front. In the "upper" row 11 characters are written,
            // counting CR LF as two, so the caret is at 13.
            QCOMPARE(edit()->selectionStartOffset(), qint64(2 + written.size()));
        }
        // Holds for the declining rows as well: refusing unsuitable text is not an error.
        QVERIFY(!QFile::exists(f().path("errors.log")));
    }

    void oneUndoRestoresTheSelection_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("upper") << "Uppercase1";
        QTest::newRow("change string") << "actChangeStr";
        QTest::newRow("sort") << "actSortD";
        QTest::newRow("code table") << "actWinDos";
        QTest::newRow("encoder") << "actQPEnc";
    }
    void oneUndoRestoresTheSelection() {
        QFETCH(QString, command);
        const QString text = QString::fromUtf8("head\nпервая строка\n\nthird = line\ntail");
        edit()->loadText(text);
        // "head" and its break take 6 characters, so the selection starts at the second line; it
        // ends after the 't' of "tail". The commands thus get an empty line and a last line that
        // is only partly selected.
        edit()->setSelectionOffsets(6, edit()->textLength() - 3);
        // Only actChangeStr asks for input. For the other commands the answer stays in the queue
        // unused.
        f().dialogs().inputAnswers.push_back(QString("<li>~</li>"));
        QVERIFY(f().run(command));
        // Without this check a command that did nothing would pass the comparison after undo().
        QVERIFY(edit()->textWithLf() != text);
        edit()->undo();
        QCOMPARE(edit()->textWithLf(), text);
        // One undo must empty the history, so the whole conversion has to be a single step.
        QVERIFY(!edit()->canUndoEdit());
    }

    void changeStringAsksForAPattern_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("result");
        QTest::newRow("wrap") << std::optional<QString>("li~/li") << QString("lia/li\r\nlib/li\r\n");
        // The first tilde marks the place of the line and the rest is literal: the prefix is empty
        // and the suffix is ":~".
        QTest::newRow("later tildes stay") << std::optional<QString>("~:~") << QString("a:~\r\nb:~\r\n");
        QTest::newRow("no tilde") << std::optional<QString>("li") << QString("a\r\nb");
        QTest::newRow("empty") << std::optional<QString>("") << QString("a\r\nb");
        // An optional without a value stands for a cancelled dialog, unlike the empty string in
        // the row above, though both must leave the text alone.
        QTest::newRow("cancelled") << std::optional<QString>() << QString("a\r\nb");
    }
    void changeStringAsksForAPattern() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, result);
        edit()->loadText("a\nb");
        edit()->selectAll();
        f().dialogs().inputAnswers.push_back(answer);
        QVERIFY(f().run("actChangeStr"));
        // An emptied queue shows that the command really asked, which the unchanged text of the
        // last three rows could not tell.
        QVERIFY(f().dialogs().inputAnswers.empty());
        QCOMPARE(edit()->wholeText(), result);
        // Only a pattern with a tilde may leave an undo step. The first operand keeps a cancelled
        // answer from being dereferenced.
        QCOMPARE(edit()->canUndoEdit(), answer && answer->contains('~'));
    }

    void randomCaseKeepsOneGeneratorForTheRun() {
        edit()->loadText("abcdefghijkl");
        edit()->selectAll();
        QVERIFY(f().run("RandomCase1"));
        // The exact spelling can be expected because the sequence starts from a fixed state. It
        // holds only if no earlier RandomCase1 has drawn from the same generator.
        QCOMPARE(edit()->wholeText(), QString("ABcDEfGHIJKL"));
        edit()->selectAll();
        // Puts the letters back to their starting form, so the second random run begins with the
        // same text as the first.
        QVERIFY(f().run("LowerCase1"));
        edit()->selectAll();
        QVERIFY(f().run("RandomCase1"));
        // The sequence goes on instead of starting again.
        QVERIFY(edit()->wholeText() != QString("ABcDEfGHIJKL"));
    }

    void failedConversionChangesNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("logged");
        QTest::newRow("roman of no integer") << "actArabicToR"
                                             << "abc"
                                             << "'abc' is not a valid integer value";
        // One more than 2147483647, the largest signed 32-bit number.
        QTest::newRow("dec above int range") << "Hex2"
                                             << "2147483648"
                                             << "'2147483648' is not a valid integer value";
        // The break reaches the decoder as CR LF, so 4 symbols and 2 break characters make 6,
        // which is no multiple of four.
        QTest::newRow("base64 with break") << "actMIMEDec"
                                           << "YWJj\n"
                                           << "Uneven size in DecodeToStream.";
    }
    void failedConversionChangesNothing() {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(QString, logged);
        setSelected(edit(), "x\n", selected, "y");
        // Cleared so that the check below can only see a change made by the failed command.
        edit()->setModifiedFlag(false);
        const qint64 start = edit()->selectionStartOffset(), end = edit()->selectionEndOffset();
        // A failed conversion makes run() return false, unlike a declined one in
        // selectionCommands, where it returns true.
        QVERIFY(!f().run(command));
        QCOMPARE(edit()->textWithLf(), "x\n" + selected + "y");
        QCOMPARE(edit()->selectionStartOffset(), start);
        QCOMPARE(edit()->selectionEndOffset(), end);
        QVERIFY(!edit()->canUndoEdit());
        QVERIFY(!edit()->modified());
        QVERIFY2(errorLog(f()).contains(logged), qPrintable(errorLog(f())));
        // These errors go to the log only; encoderRefusesForeignCharacters expects a message as
        // well.
        QVERIFY(f().dialogs().messages.isEmpty());
    }

    // Characters Windows-1251 lacks pass every character-wise conversion and
    // every code-table command unchanged.
    void foreignCharactersSurvive_data() {
        // `command` may hold several action names separated by commas, run one after the other on
        // the whole text, as in the KOI8-R round trip.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("result");
        QTest::newRow("upper") << "Uppercase1"
                               << "ПРИВЕТ" + kChinese + " МИР 😀";
        QTest::newRow("translit") << "actTranslit"
                                  << "privet" + kChinese + " mir 😀";
        QTest::newRow("to koi8 and back") << "actWinKoi8R,actKoi8RWin"
                                          << "привет" + kChinese + " мир 😀";
        QTest::newRow("text to codes") << "actTextToCod"
                                       << "&#1087;&#1088;&#1080;&#1074;&#1077;&#1090;" + kChinese
                                              + "&nbsp;&#1084;&#1080;&#1088;&nbsp;😀";
    }
    void foreignCharactersSurvive() {
        QFETCH(QString, command);
        QFETCH(QString, result);
        edit()->loadText(QString::fromUtf8("привет") + kChinese + QString::fromUtf8(" мир 😀"));
        for (const QString &name : command.split(',')) {
            // Needed before every command, since a conversion leaves the caret behind its text
            // with nothing selected and the next one would have no input.
            edit()->selectAll();
            QVERIFY(f().run(name));
        }
        QCOMPARE(edit()->wholeText(), result);
    }

    // An encoder needs a byte for each character, so unlike the character-wise commands it cannot
    // let a foreign one through. It must refuse the whole selection, even though "Да" alone could
    // be encoded.
    void encoderRefusesForeignCharacters() {
        const QString text = QString::fromUtf8("Да") + kChinese;
        for (const char *command : {"actMIMEEnc", "actUUEEnc", "actXXEEnc", "actQPEnc"}) {
            edit()->loadText(text);
            edit()->selectAll();
            // Emptied for each command, so that exactly one new message can be counted below.
            f().dialogs().messages.clear();
            QVERIFY(!f().run(command));
            QCOMPARE(edit()->wholeText(), text);
            QVERIFY(!edit()->canUndoEdit());
            QCOMPARE(f().dialogs().messages.size(), 1);
            QVERIFY(f().dialogs().messages[0].text.contains("Windows-1251"));
        }
        // The log is not cleared between the commands, so all four entries add up.
        QCOMPARE(errorLog(f()).count("The selection holds characters"), 4);
    }

    void optimizeDeletesTheListedStrings() {
        // The list mixes LF, CR LF and a blank line on purpose. The leading space belongs to the
        // entry, so it is deleted together with the attribute.
        MainWindowFixture::writeFile(f().path("combos/optim.lst"), " border=0\n class=MsoNormal\r\n\r\n");
        // Deleting " border=0" leaves "tableTable", which becomes "table".
        edit()->loadText("<table border=0Table><p class=MsoNormal>x</p>\n<td border=0>y</td></table>");
        // Lines and columns count from 1, so 'Z' lands between 't' and 'd' of the second line and
        // gives "<tZd" in the result.
        edit()->setCaret(2, 3);
        edit()->insert("Z"); // an undoable edit before
        QVERIFY(edit()->canUndoEdit());
        QVERIFY(f().run("actOptimize"));
        QCOMPARE(edit()->wholeText(), QString("<table><p>x</p>\r\n<tZd>y</td></table>"));
        // Unlike the selection commands, this one replaces the whole text: the undo history is
        // dropped, the earlier insert included, and the caret returns to the start.
        QVERIFY(!edit()->canUndoEdit());
        QCOMPARE(edit()->caretLine(), 1);
        QCOMPARE(edit()->caretColumn(), 1);
    }

    void optimizeWithoutItsListDoesNothing_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no combos folder") << false;
        QTest::newRow("no list file") << true;
    }
    void optimizeWithoutItsListDoesNothing() {
        QFETCH(bool, folder);
        // Neither row writes optim.lst; they differ only in whether its folder exists.
        if (folder) QVERIFY(QDir(f().dir()).mkpath("combos"));
        edit()->loadText("a border=0");
        edit()->insert("b");
        QVERIFY(f().run("actOptimize"));
        QCOMPARE(edit()->wholeText(), QString("ba border=0"));
        // The insert above must still be undoable, which shows that the text was not replaced by
        // an equal copy.
        QVERIFY(edit()->canUndoEdit());
    }

    void determineAutomaticallyRepairsTheWholeText() {
        // KOI8-R bytes read as Windows-1251, and a character outside both.
        const QString koi8 = Cp1251::decode("\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2\n\xe1\xc2\xd7 ") + kChinese;
        edit()->loadText(koi8);
        QVERIFY(!f().run("actAutoCod")); // nothing selected: disabled
        QCOMPARE(edit()->textWithLf(), koi8);
        // The selection serves only to enable the command. The text outside these two characters
        // must be repaired too.
        edit()->setSelectionOffsets(2, 4);
        QVERIFY(f().run("actAutoCod"));
        QCOMPARE(edit()->wholeText(), QString::fromUtf8("Привет, мир\r\nАбв ") + kChinese);
        // As with actOptimize, the repaired text starts without undo history and with the caret at
        // the first position.
        QVERIFY(!edit()->canUndoEdit());
        QCOMPARE(edit()->caretLine(), 1);
        QCOMPARE(edit()->caretColumn(), 1);
    }

    void determineAutomaticallyLeavesWindowsTextAlone() {
        const QString text = QString::fromUtf8("Привет, мир, это обычный текст");
        edit()->loadText(text);
        // Leaves an undo step, so the checks below can tell an untouched document from one that
        // was loaded again.
        edit()->insert("!");
        edit()->setSelectionOffsets(3, 8);
        QVERIFY(f().run("actAutoCod"));
        QCOMPARE(edit()->wholeText(), "!" + text);
        QVERIFY(edit()->canUndoEdit());
        // When the text already reads as Windows-1251, the command must leave even the selection
        // where it was.
        QCOMPARE(edit()->selectionStartOffset(), qint64(3));
        QCOMPARE(edit()->selectionEndOffset(), qint64(8));
    }
};

VELMORA_TEST_MAIN(TestConvertCommands)
#include "tst_convertcommands.moc"
