// Colour files, user highlighters and styles through the main window: the
// shipped colour files, a user highlighter colouring a document, errors that
// keep what was applied, and a saved style applied to another document.
#include "MainWindowFixture.h"
#include "TestMain.h"

#include "app/ColorMapping.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/highlighters/AttributeTable.h"
#include "app/highlighters/GeneralLexer.h"
#include "app/highlighters/HighlighterRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QRegularExpression>

#include <Qsci/qscilexercpp.h>

namespace {

using Sci = QsciScintillaBase;

// Scintilla styles text lazily, so the whole document is styled first; otherwise the style read
// could be stale or still unset. The position is a byte offset into the UTF-8 text, not a
// character index, so callers with non-ASCII text must convert it.
int styleAt(Editor *e, qsizetype position) {
    // An end of -1 means up to the end of the document.
    e->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    return int(e->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

// Every style a highlighter describes, with its look.
QStringList looksOf(QsciLexer *lexer) {
    // One line per described style, so two lists compare equal only when all the styles agree.
    // Font family and size are left out, so a difference in those goes unnoticed.
    QStringList out;
    for (int s = 0; s <= Sci::STYLE_MAX; ++s) {
        // QScintilla marks a style number as unused by an empty description.
        if (lexer->description(s).isEmpty()) continue;
        const QFont f = lexer->font(s);
        // A style reads like "5 #ff0000 #ffffff 1000": number, text colour, paper, then four 0/1
        // flags for bold, italic, underline and strike-out. Passing both colour names to one arg
        // call fills %2 and %3 in a single pass.
        out << QStringLiteral("%1 %2 %3 %4%5%6%7")
                   .arg(s)
                   .arg(lexer->color(s).name(), lexer->paper(s).name())
                   .arg(f.bold())
                   .arg(f.italic())
                   .arg(f.underline())
                   .arg(f.strikeOut());
    }
    return out;
}

// The source folder comes from the environment, so the variable must be set for the tests that
// copy shipped files.
QString sourceData(const QString &relative) {
    return qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/data/") + relative;
}

// Copies the plain files of one folder without descending into subfolders. A failing QVERIFY here
// records the failure but leaves only this helper, so the calling test still runs on.
void copyFolder(const QString &from, const QString &to) {
    // QFile::copy does not create missing folders, so the target has to exist first. It also
    // refuses to overwrite, so the target must not hold files of the same names.
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files))
        QVERIFY(QFile::copy(f.filePath(), to + QLatin1Char('/') + f.fileName()));
}

// Finds the first action whose text matches exactly, case included. Without a match the result is
// null, which a caller must expect if the entry might not be there.
QAction *entry(QMenu *menu, const QString &caption) {
    for (QAction *a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// Colours are written as $00BBGGRR, so $000000FF is pure red. Style=1 sets bold alone; the test
// checks that italic stays off.
const QByteArray kMineCfg = "[Reserved Word]\nForeground=$000000FF\n[Comment]\nStyle=1\n";
// Paired with the text in userHighlighterColoursTheDocument: with these values a double-quoted
// piece is a string, a single-quoted one is not, and // starts a comment. The quotes around "end
// if" make one keyword of two words, and the Cyrillic keyword checks that case is ignored beyond
// ASCII.
const QByteArray kMineXml = "<def>\n"
                            "  <deffilter>Mine (*.my)|*.my</deffilter>\n"
                            "  <detectprep>true</detectprep>\n"
                            "  <stringdelim>2</stringdelim>\n"
                            "  <comments>7</comments>\n"
                            "  <keywords>  begin \"end if\" Выход  </keywords>\n"
                            "</def>\n";

} // namespace

// Each test builds its own MainWindowFixture, so no window, menu or file is carried from one test
// to the next. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class TestHighlighterAddons : public QObject {
    Q_OBJECT

private slots:
    void shippedColorFilesKeepTheStartupLooks();
    void colorFileChangesItsHighlighterEverywhere();
    void startupColorFileReachesTheFirstDocumentUsingIt();
    void userHighlighterColoursTheDocument();
    void userHighlighterErrorsKeepWhatWasApplied_data();
    void userHighlighterErrorsKeepWhatWasApplied();
    void lastUserHighlighterShowsInEveryDocument();
    void longKeywordListStylesQuickly();
    void shippedUserHighlightersAndStylesApply();
    void savedStyleGivesAnotherDocumentTheSameLook();
};

// Takes a snapshot of all the looks, has the files read again through the update action, and
// compares. A shipped file that sets a value other than the one in the snapshot fails the last
// loop.
void TestHighlighterAddons::shippedColorFilesKeepTheStartupLooks() {
    MainWindowFixture f({}, [](const QString &dir) { copyFolder(sourceData("highlighters"), dir + "/highlighters"); });
    HighlighterRegistry *registry = f.main().highlighters();
    QStringList files = QDir(f.path("highlighters")).entryList({"*.cfg"}, QDir::Files);
    // The number is fixed on purpose of the check: adding or removing a shipped colour file means
    // changing it here too.
    QCOMPARE(files.size(), 29);
    // Each file's sections name attributes of its own highlighter.
    static const QRegularExpression section(QStringLiteral(R"(^\[(.*)\]\r?$)"), QRegularExpression::MultilineOption);
    QHash<QString, QStringList> before;
    // The snapshot is keyed by highlighter name, and the second loop looks it up by the same name.
    // It has to be taken before the update action and the ensureLooks calls.
    for (const HighlighterEntry &e : registry->highlighterList()) before.insert(e.name, looksOf(e.lexer));
    for (const QString &file : files) {
        const QString component = file.chopped(5); // "htmlh.cfg": html
        QsciLexer *lexer = registry->byComponent(component);
        QVERIFY2(lexer, qPrintable(file));
        const QString text = QString::fromUtf8(MainWindowFixture::readFile(f.path("highlighters/" + file)));
        // Counting the sections keeps a file in which the pattern finds nothing from passing
        // unnoticed, since the loop body would then never run.
        int sections = 0;
        for (auto it = section.globalMatch(text); it.hasNext(); ++sections) {
            // next() both returns the match and moves the iterator on; the loop header only
            // counts. Group 1 is the name without brackets, and the pattern leaves a trailing
            // carriage return outside it.
            const QString name = it.next().captured(1);
            QVERIFY2(registry->attributes(lexer)->contains(name), qPrintable(file + ": " + name));
        }
        QVERIFY2(sections > 0, qPrintable(file));
    }
    QVERIFY(f.run("actUpdateH"));
    for (const HighlighterEntry &e : registry->highlighterList()) {
        registry->ensureLooks(e.lexer); // each file is read on first use
        QCOMPARE(looksOf(e.lexer), before.value(e.name));
    }
    QVERIFY(!QFile::exists(f.path("errors.log")));
}

// Start-up reads a colour file when its highlighter is first used.
void TestHighlighterAddons::startupColorFileReachesTheFirstDocumentUsingIt() {
    // The update action is not run in this test, so the colour can only come from the file that
    // the callback puts in the folder.
    MainWindowFixture f({}, [](const QString &dir) {
        // A file is matched to its highlighter by name: the component "cpp" plus "h.cfg". In
        // $00FF0000 the high colour byte is blue.
        MainWindowFixture::writeFile(dir + "/highlighters/cpph.cfg", "[Number]\r\nForeground=$00FF0000\r\n");
    });
    f.show();
    QsciLexer *cpp = f.main().highlighters()->byComponent("cpp");
    // This is the first use of the highlighter, so the file has to be read before the document
    // takes over the styles.
    f.main().applyHighlighter(f.doc(), cpp);
    // The lexer and the editor are checked separately. The lexer gives a QColor in red, green,
    // blue order, while Scintilla keeps the file's own order with blue in the high byte, so the
    // same blue reads as 0xFF0000 there.
    QCOMPARE(cpp->color(QsciLexerCPP::Number), QColor(0, 0, 0xFF));
    QCOMPARE(f.edit()->SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(QsciLexerCPP::Number)),
             0xFF0000L);
}

void TestHighlighterAddons::colorFileChangesItsHighlighterEverywhere() {
    // The fixture gets no callback here, so there is no highlighters folder at first and the first
    // update must be harmless.
    MainWindowFixture f;
    f.show();
    QsciLexer *cpp = f.main().highlighters()->byComponent("cpp");
    // Kept for later: the comment section in the file sets only a style, so this colour must come
    // through the update unchanged.
    const QColor commentColour = cpp->color(QsciLexerCPP::Comment);
    // No folder: nothing changes.
    QVERIFY(f.run("actUpdateH"));
    QCOMPARE(cpp->font(QsciLexerCPP::Comment).bold(), false);

    // A size other than the usual one is set before the highlighter is applied. The last checks
    // use it to show that a reloaded colour file does not reset the document's font size.
    Editor::Settings big = f.edit()->currentSettings();
    big.font.size = 17;
    f.edit()->applySettings(big);
    f.main().applyHighlighter(f.doc(), cpp);
    // The file is written while the document already uses the highlighter, so the action has to
    // refresh both the lexer and the open editor. Style=3 is bold (1) plus italic (2).
    MainWindowFixture::writeFile(
        f.path("highlighters/cpph.cfg"),
        "[C comment]\r\nStyle=3\r\n[Number]\r\nForeground=$00FF0000\r\nBackground=$0000FFFF\r\n");
    QVERIFY(f.run("actUpdateH"));
    QCOMPARE(cpp->font(QsciLexerCPP::Comment).bold(), true);
    QCOMPARE(cpp->font(QsciLexerCPP::Comment).italic(), true);
    QCOMPARE(cpp->color(QsciLexerCPP::Comment), commentColour);
    QCOMPARE(cpp->color(QsciLexerCPP::Number), QColor(0, 0, 0xFF));
    // $0000FFFF has FF in the low byte for red and FF in the next for green, which gives yellow.
    QCOMPARE(cpp->paper(QsciLexerCPP::Number), QColor(0xFF, 0xFF, 0));
    // The document shows the new look in its own font size.
    Editor *e = f.edit();
    // The editor keeps Qt's weights (negated): bold is 700.
    QCOMPARE(qAbs(e->SendScintilla(Sci::SCI_STYLEGETWEIGHT, static_cast<unsigned long>(QsciLexerCPP::Comment))), 700);
    QCOMPARE(e->SendScintilla(Sci::SCI_STYLEGETITALIC, static_cast<unsigned long>(QsciLexerCPP::Comment)), 1);
    // The colour file carries no size, so the 17 set above has to survive.
    QCOMPARE(e->SendScintilla(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(QsciLexerCPP::Comment)), 17);
    QCOMPARE(e->SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(QsciLexerCPP::Number)), 0xFF0000);
    QVERIFY(!QFile::exists(f.path("errors.log")));
}

void TestHighlighterAddons::userHighlighterColoursTheDocument() {
    MainWindowFixture f({}, [](const QString &dir) {
        MainWindowFixture::writeFile(dir + "/userh/Mine.cfg", kMineCfg);
        MainWindowFixture::writeFile(dir + "/userh/Mine.xml", kMineXml);
    });
    f.show();
    QVERIFY(f.run("actUpdateHigh"));
    // The second run must rebuild the entries and not add to them; the count of three below would
    // become larger if it appended.
    QVERIFY(f.run("actUpdateHigh"));
    QMenu *menu = f.main().menu("mipHigh");
    QVERIFY(menu);
    QCOMPARE(menu->actions().first()->objectName(), QString("actUpdateHigh"));
    QCOMPARE(menu->actions().size(), 3); // the update, a separator, one entry
    QAction *mine = entry(menu, "Mine");
    QVERIFY(mine);

    const QString text = QString::fromUtf8("BEGIN x \"s\" 'n' // note\nEnd If #inc\nвыход 12");
    // The words differ in case from the keywords in kMineXml: BEGIN for begin, End If for "end
    // if", and a lower-case Cyrillic word for a capitalised one.
    f.edit()->setText(text);
    mine->trigger();
    GeneralLexer *gen = f.main().highlighters()->general();
    // A user highlighter has no lexer of its own. Choosing an entry loads its colours and
    // definition into the one general lexer, which is why the checks compare with that object.
    QCOMPARE(f.edit()->highlighter(), static_cast<QsciLexer *>(gen));
    QCOMPARE(f.main().statusPanel(1), QString("Mine"));
    QCOMPARE(gen->color(GeneralLexer::ReservedWord), QColor(0xFF, 0, 0));
    QCOMPARE(gen->font(GeneralLexer::Comment).bold(), true);
    QCOMPARE(gen->font(GeneralLexer::Comment).italic(), false);
    // The extension comes from the definition's filter, "Mine (*.my)|*.my".
    QCOMPARE(f.main().highlighters()->highlighterForExtension(".my"), static_cast<QsciLexer *>(gen));

    // Scintilla counts bytes, and each Cyrillic letter takes two in UTF-8. Searching the encoded
    // text gives offsets that styleAt can use directly, even after such letters.
    const QByteArray utf8 = text.toUtf8();
    const auto at = [&](const char *token) { return qsizetype(utf8.indexOf(token)); };
    Editor *e = f.edit();
    QCOMPARE(styleAt(e, at("BEGIN")), int(GeneralLexer::ReservedWord));
    // The trailing space is part of the search text, so the match is the lone x at offset 6.
    QCOMPARE(styleAt(e, at("x ")), int(GeneralLexer::Identifier));
    QCOMPARE(styleAt(e, at("\"s\"")), int(GeneralLexer::String));
    QCOMPARE(styleAt(e, at("'n'")), int(GeneralLexer::Symbol));
    QCOMPARE(styleAt(e, at("note")), int(GeneralLexer::Comment));
    // This offset lies in the second word of "End If", which shows that the whole phrase is styled
    // as one keyword.
    QCOMPARE(styleAt(e, at("If")), int(GeneralLexer::ReservedWord));
    // Two bytes on is the n, so the check covers the directive's name and not just the # sign.
    QCOMPARE(styleAt(e, at("#inc") + 2), int(GeneralLexer::Preprocessor));
    QCOMPARE(styleAt(e, at("\xD0\xB2\xD1\x8B\xD1\x85")), int(GeneralLexer::ReservedWord)); // "вых", case folded
    QCOMPARE(styleAt(e, at("12")), int(GeneralLexer::Number));
    QVERIFY(!QFile::exists(f.path("errors.log")));
}

// The rows show that a definition is applied step by step: filter, detectprep, then the byte
// values. An error stops at its step, what came before it stays, and the document is not switched.
// XML that cannot be parsed applies nothing.
void TestHighlighterAddons::userHighlighterErrorsKeepWhatWasApplied_data() {
    QTest::addColumn<QByteArray>("xml"); // empty: no ".xml" file
    QTest::addColumn<QString>("filter"); // the general highlighter's filter afterwards
    QTest::addColumn<bool>("detectsPreprocessor");
    QTest::addColumn<bool>("switched"); // the document shows the general highlighter
    QTest::addColumn<QString>("logged");
    // A colour file alone is enough for a menu entry. No definition is not an error, so the
    // document is switched and nothing is logged.
    QTest::newRow("no definition") << QByteArray() << "" << false << true << "";
    // The closing tag of detectprep is missing. The filter stands before the fault, yet it stays
    // empty because the document is parsed as a whole before any value is used.
    QTest::newRow("not well-formed") << QByteArray("<def><deffilter>A|*.a</deffilter><detectprep>1</def>") << ""
                                     << false << false << "Bad.xml";
    // Each entity repeats the one below it many times, so a short file would expand to a long
    // text. It must end as a logged error like other bad XML.
    QTest::newRow("hostile entities") << QByteArray("<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                                                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                                    "<d><keywords>&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;</keywords></d>")
                                      << "" << false << false << "Bad.xml";
    // The filter is already in place when the Boolean is refused, so it remains; the log quotes
    // the value that could not be read.
    QTest::newRow("detectprep not a Boolean")
        << QByteArray("<def><deffilter>A|*.a</deffilter><detectprep>maybe</detectprep></def>") << "A|*.a" << false
        << false << "maybe";
    // A missing element has no text, and empty text is no Boolean. The log names the element
    // because there is no value to quote.
    QTest::newRow("detectprep absent") << QByteArray("<def><deffilter>A|*.a</deffilter><comments>1</comments></def>")
                                       << "A|*.a" << false << false << "detectprep";
    // 256 is one past the largest byte. The filter and detectprep=1 come earlier and stay applied,
    // which makes this the only row that expects preprocessor detection to be on.
    QTest::newRow("comments out of range") << QByteArray("<def><deffilter>A|*.a</deffilter><detectprep>1</detectprep>"
                                                         "<stringdelim>0</stringdelim><comments>256</comments></def>")
                                           << "A|*.a" << true << false << "256";
}

void TestHighlighterAddons::userHighlighterErrorsKeepWhatWasApplied() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, filter);
    QFETCH(bool, detectsPreprocessor);
    QFETCH(bool, switched);
    QFETCH(QString, logged);
    // Bad.cfg is written for every row so that the menu has its entry; the XML file is left out
    // when the row's column is empty.
    MainWindowFixture f({}, [&](const QString &dir) {
        MainWindowFixture::writeFile(dir + "/userh/Bad.cfg", "[String]\nForeground=$00008000\n");
        if (!xml.isEmpty()) MainWindowFixture::writeFile(dir + "/userh/Bad.xml", xml);
    });
    f.show();
    GeneralLexer *gen = f.main().highlighters()->general();
    // Taken before the entry is triggered. None of the rows gets as far as setting keywords, so
    // the list must be the same afterwards.
    const QStringList keywords = gen->keywords();
    QVERIFY(f.run("actUpdateHigh"));
    entry(f.main().menu("mipHigh"), "Bad")->trigger();
    QCOMPARE(gen->color(GeneralLexer::String), QColor(0, 0x80, 0)); // the colours always stay
    QCOMPARE(f.main().highlighters()->filter(gen), filter);
    QCOMPARE(gen->detectPreprocessor(), detectsPreprocessor);
    QCOMPARE(gen->keywords(), keywords);
    QCOMPARE(f.edit()->highlighter() == gen, switched);
    const QByteArray log = MainWindowFixture::readFile(f.path("errors.log"));
    if (logged.isEmpty())
        QVERIFY(log.isEmpty());
    else
        QVERIFY2(log.contains(logged.toUtf8()), log.constData());
}

// Two definitions differ in their keyword and comment setting. Choosing the second one in a new
// document must restyle the first document too, because both use the same general lexer.
void TestHighlighterAddons::lastUserHighlighterShowsInEveryDocument() {
    MainWindowFixture f({}, [](const QString &dir) {
        MainWindowFixture::writeFile(dir + "/userh/A.cfg", "");
        MainWindowFixture::writeFile(dir + "/userh/A.xml", "<d><detectprep>0</detectprep><stringdelim>0</stringdelim>"
                                                           "<comments>3</comments><keywords>alpha</keywords></d>");
        MainWindowFixture::writeFile(dir + "/userh/B.cfg", "");
        MainWindowFixture::writeFile(dir + "/userh/B.xml", "<d><detectprep>0</detectprep><stringdelim>0</stringdelim>"
                                                           "<comments>2</comments><keywords>beta</keywords></d>");
    });
    f.show();
    QVERIFY(f.run("actUpdateHigh"));
    QMenu *menu = f.main().menu("mipHigh");
    // Offsets used below: alpha at 0, beta at 6, the semicolon at 11.
    f.edit()->setText("alpha beta ; x");
    Editor *first = f.edit();
    // With A the semicolon starts a comment; with B, chosen later, the same character is a plain
    // symbol.
    entry(menu, "A")->trigger();
    QCOMPARE(styleAt(first, 0), int(GeneralLexer::ReservedWord));
    QCOMPARE(styleAt(first, 11), int(GeneralLexer::Comment));
    QVERIFY(f.run("actNew"));
    QVERIFY(f.edit() != first);
    f.edit()->setText("beta");
    entry(menu, "B")->trigger();
    QCOMPARE(styleAt(f.edit(), 0), int(GeneralLexer::ReservedWord));
    // The first document follows the one general highlighter.
    QCOMPARE(styleAt(first, 0), int(GeneralLexer::Identifier));
    // Each of the three words has now changed sides: alpha is no keyword any more, beta has become
    // one, and the semicolon no longer opens a comment.
    QCOMPARE(styleAt(first, 6), int(GeneralLexer::ReservedWord));
    QCOMPARE(styleAt(first, 11), int(GeneralLexer::Symbol));
}

void TestHighlighterAddons::longKeywordListStylesQuickly() {
    // Each round adds a plain keyword such as kw7 and a phrase such as "kw7 x", so the list holds
    // 400,000 entries and each plain word is also the start of a phrase.
    QByteArray keywords;
    for (int i = 0; i < 200000; ++i)
        keywords += "kw" + QByteArray::number(i) + " \"kw" + QByteArray::number(i) + " x\" ";
    MainWindowFixture f({}, [&](const QString &dir) {
        MainWindowFixture::writeFile(dir + "/userh/Big.cfg", "");
        MainWindowFixture::writeFile(dir + "/userh/Big.xml", "<d><detectprep>0</detectprep><stringdelim>0</stringdelim>"
                                                             "<comments>2</comments><keywords>"
                                                                 + keywords + "</keywords></d>");
    });
    f.show();
    QString text;
    // The largest number is 19999 * 7 = 139993, below 200000, so each KW word is in the list,
    // while the words starting with "word" are not. No KW word is followed by x, so the phrases
    // must be tried and rejected.
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("KW%1 word%1 ").arg(i * 7);
    f.edit()->setText(text);
    QVERIFY(f.run("actUpdateHigh"));
    QElapsedTimer timer;
    // The clock covers reading the definition as well as styling; styleAt forces the styling to
    // take place within the measured time.
    timer.start();
    entry(f.main().menu("mipHigh"), "Big")->trigger();
    QCOMPARE(styleAt(f.edit(), 0), int(GeneralLexer::ReservedWord));
    // The text is pure ASCII, so character indexes and byte offsets agree here.
    QCOMPARE(styleAt(f.edit(), text.indexOf("word")), int(GeneralLexer::Identifier));
    // The text ends in "word139993 ", and five characters back from its end lies inside that last
    // word. The check shows that styling got to the end of the document.
    QCOMPARE(styleAt(f.edit(), text.size() - 5), int(GeneralLexer::Identifier));
    // The plain build takes about 1.5 s, the sanitizer build on a busy machine
    // several; comparing with every keyword took minutes.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
}

void TestHighlighterAddons::shippedUserHighlightersAndStylesApply() {
    MainWindowFixture f({}, [](const QString &dir) {
        copyFolder(sourceData("userh"), dir + "/userh");
        copyFolder(sourceData("styles"), dir + "/styles");
    });
    f.show();
    QVERIFY(f.run("actUpdateHigh"));
    QVERIFY(f.run("actUpdateStyles"));
    f.edit()->setText("func defun x");
    // Maps each shipped highlighter to the offset of a word it must know: func at 0 for Go, defun
    // at 5 for Lisp. A new shipped highlighter needs an entry here and a keyword in the text.
    const QHash<QString, int> keywordAt{{"Go", 0}, {"Lisp", 5}};
    int applied = 0;
    for (QAction *a : f.main().menu("mipHigh")->actions()) {
        // The fixed commands carry object names and the entries made from files do not, which is
        // how the loop tells them apart.
        if (a->isSeparator() || !a->objectName().isEmpty()) continue;
        a->trigger();
        QCOMPARE(f.main().statusPanel(1), a->text());
        // This has to come before value(), which returns 0 for a missing name and would silently
        // test the wrong word.
        QVERIFY2(keywordAt.contains(a->text()), qPrintable(a->text()));
        QCOMPARE(styleAt(f.edit(), keywordAt.value(a->text())), int(GeneralLexer::ReservedWord));
        ++applied;
    }
    // Guards against a menu without entries, for which the loop would check nothing.
    QCOMPARE(applied, keywordAt.size());
    const Editor::Settings fresh = f.edit()->currentSettings();
    QSet<int> lineSpaces;
    for (QAction *a : f.main().menu("mipStyle")->actions()) {
        if (a->isSeparator() || !a->objectName().isEmpty()) continue;
        // Restoring the starting settings before each style keeps a line space left by the
        // previous style from being counted as the next one's.
        f.edit()->applySettings(fresh);
        a->trigger();
        lineSpaces << f.edit()->currentSettings().lineSpace;
    }
    // A set ignores order and repeats, so this checks which line spaces occur, not which style
    // brings each of them.
    QCOMPARE(lineSpaces, QSet<int>({0, 2, 4}));
    QVERIFY(!QFile::exists(f.path("errors.log")));
}

void TestHighlighterAddons::savedStyleGivesAnotherDocumentTheSameLook() {
    MainWindowFixture f;
    QVERIFY(!f.run("actSaveStyle")); // no document window
    f.show();
    Editor::Settings look = f.edit()->currentSettings();
    // Both fonts and all the colours are given values of their own, so that a setting dropped or
    // swapped on the way through the file shows up in the comparisons below.
    look.font = FontValue{"DejaVu Sans", 13, FontValue::Bold, 0, 0x00000080, 204};
    look.gutterFont = FontValue{"DejaVu Sans Mono", 9, FontValue::Italic, 2, 0x00008000, 1};
    look.color = 0x00F0FBFF;
    look.activeLineColor = 0x00E0FFFF;
    look.gutterColor = 0x00C0C0C0;
    look.selColor = 0x00800000;
    look.selTextColor = 0x00FFFFFF;
    look.lineSpace = 6;
    f.edit()->applySettings(look);
    QDir().mkpath(f.path("styles"));
    const QString file = f.path("styles/Mine.cfg");
    // A foreign section is already in the file, so saving has to add to the file and not replace
    // it.
    MainWindowFixture::writeFile(file, "[OWNER]\nName=me\n");
    // The answer must be queued before the action runs, because the action opens the file dialog
    // and takes its answer from here.
    f.dialogs().fileAnswers.push_back(file);
    QVERIFY(f.run("actSaveStyle"));
    const FileDialogState shown = f.dialogs().fileDialogs.last();
    QCOMPARE(shown.filter, QString("Style Files (*.cfg)|*.cfg"));
    QCOMPARE(shown.defaultExt, QString("CFG"));
    QCOMPARE(shown.initialDir, f.path("styles"));
    QVERIFY(
        MainWindowFixture::readFile(file).replace("\r\n", "\n").startsWith("[OWNER]\nName=me\n\n[STYLE]\nGutterFont="));

    Editor *first = f.edit();
    QVERIFY(f.run("actNew"));
    Editor *second = f.edit();
    QVERIFY(second != first);
    const Editor::Settings fresh = second->currentSettings();
    // A precondition: if the new document already had the saved font, the comparison after
    // applying the style would prove nothing.
    QVERIFY(fresh.font != look.font);
    // The saved file becomes a menu entry only once the styles folder is read again.
    QVERIFY(f.run("actUpdateStyles"));
    QMenu *menu = f.main().menu("mipStyle");
    QCOMPARE(menu->actions().at(0)->objectName(), QString("actUpdateStyles"));
    QCOMPARE(menu->actions().at(1)->objectName(), QString("actSaveStyle"));
    entry(menu, "Mine")->trigger();
    const Editor::Settings got = second->currentSettings();
    QCOMPARE(got.font, look.font);
    QCOMPARE(got.gutterFont, look.gutterFont);
    QCOMPARE(got.color, look.color);
    QCOMPARE(got.activeLineColor, look.activeLineColor);
    QCOMPARE(got.gutterColor, look.gutterColor);
    QCOMPARE(got.selColor, look.selColor);
    QCOMPARE(got.selTextColor, look.selTextColor);
    QCOMPARE(got.lineSpace, look.lineSpace);
    // What the editor shows, not only what it keeps.
    QCOMPARE(second->SendScintilla(Sci::SCI_GETEXTRAASCENT) + second->SendScintilla(Sci::SCI_GETEXTRADESCENT), 6);
    QCOMPARE(second->SendScintilla(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(Sci::STYLE_DEFAULT)), 13);
    // The stored colour uses Scintilla's own byte order, blue high and red low, so it can be
    // compared without conversion.
    QCOMPARE(second->SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT)),
             long(0x00F0FBFF));
    // The other settings of the editor are its own.
    QCOMPARE(got.wordWrap, fresh.wordWrap);
    QCOMPARE(got.lineNumbers, fresh.lineNumbers);
    QVERIFY(!QFile::exists(f.path("errors.log")));
}

// The moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header.
VELMORA_TEST_MAIN(TestHighlighterAddons)
#include "tst_highlighteraddons.moc"
