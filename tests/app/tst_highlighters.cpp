// Tests of the highlighter registry, the own highlighters and the link opener.
#include "app/highlighters/AttributeTable.h"
#include "app/highlighters/GeneralLexer.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "app/highlighters/LinkOpener.h"
#include "app/highlighters/OwnLexers.h"
#include "app/highlighters/UriLexer.h"

#include "support/TestMain.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <memory>

namespace {

using Sci = QsciScintillaBase;

// Checks how highlighters are listed, chosen and applied, and which styles the tokens of a sample
// get. The styling checks run the same path: the registry hands out a shared highlighter, an
// editor receives text and highlighter, colourise forces styling, and styleAt reads the style
// number back. Large tables feed samples through that path, one row per token. Each test function
// and each row works on a fresh registry, so changed filters, attributes or column settings do not
// carry over. The link tests add a LinkFixture, which turns texts into mouse positions and records
// what would have been opened.
int styleAt(const QsciScintilla &editor, long position) {
    return int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

// Styles the whole document at once (0 to -1). Scintilla otherwise styles lazily, so an editor
// that is never painted could still report style 0; call this after a change of text or settings
// and before styleAt.
void colourise(QsciScintilla &editor) { editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L); }

} // namespace

// The slots are called by QTest; a slot ending in _data fills the table whose rows its namesake
// then runs through. The test functions keep their editors local, so these are gone before cleanup
// drops the registry whose highlighters they use.
class TestHighlighters : public QObject {
    Q_OBJECT

private slots:
    void init() { m_registry = std::make_unique<HighlighterRegistry>(); }
    void cleanup() { m_registry.reset(); }

    void listIsSortedByLanguageName();
    void filterHasOneEntryPerFilteredHighlighter();
    void extensionSelectsHighlighter_data();
    void extensionSelectsHighlighter();
    void changedFilterTakesPartInLookups();
    void applyHighlighterSetsAndClears();
    void sharedHighlighterStylesEveryEditor();
    void stylingStopsAtTheRequestedLine();
    void tokensGetTheirStyles_data();
    void tokensGetTheirStyles();
    void eachLanguageNamesItsTokens_data();
    void eachLanguageNamesItsTokens();
    void cobolAreasFollowTheirSettings();
    void generalHighlighterFollowsItsDefinition_data();
    void generalHighlighterFollowsItsDefinition();
    void attributesAreReadAndSetByName();
    void startupLooks_data();
    void startupLooks();
    void linkTargets_data();
    void linkTargets();
    void ctrlClickOpensLink();
    void clickIsIgnoredWithoutCtrlOrWhenDragged();

private:
    // Builds an unshown editor with the text, puts the highlighter on it and styles it through, so
    // styleAt can be used on the result directly. The caller owns the editor; the highlighter
    // remains the shared one.
    std::unique_ptr<QsciScintilla> styledEditor(QsciLexer *lexer, const QString &text) const {
        auto editor = std::make_unique<QsciScintilla>();
        editor->setText(text);
        m_registry->applyHighlighter(editor.get(), lexer);
        colourise(*editor);
        return editor;
    }

    // Set only between init and cleanup. QTest runs the _data functions before init, so the tables
    // name highlighters by component or language string and cannot look them up here.
    std::unique_ptr<HighlighterRegistry> m_registry;
};

// Compares the list with the exact order, which ignores case: COBOL and CORBA IDL come after
// Cascading Style Sheet, although by character code a capital O sorts before a small a.
// Punctuation still counts, so C# (0x23) precedes C/C++ (0x2F) and CA-Clipper precedes Cascading
// Style Sheet. Lookups by extension depend on this order, as the first match wins.
void TestHighlighters::listIsSortedByLanguageName() {
    const QStringList expected{"AWK",
                               "Borland Forms",
                               "C#",
                               "C/C++",
                               "CA-Clipper",
                               "Cascading Style Sheet",
                               "COBOL",
                               "CORBA IDL",
                               "Fortran",
                               "Foxpro",
                               "General",
                               "HTML",
                               "INI File",
                               "Java",
                               "JavaScript",
                               "Modula 3",
                               "MS VBScript",
                               "MS-DOS Batch",
                               "Object Pascal",
                               "Perl",
                               "PHP",
                               "Python",
                               "Ruby",
                               "SQL",
                               "Tcl/Tk",
                               "TeX",
                               "UNIX Shell Script",
                               "URI",
                               "Visual Basic",
                               "Vrml97",
                               "x86 Assembly",
                               "XML"};
    QStringList names;
    QSet<QsciLexer *> lexers;
    for (const HighlighterEntry &entry : m_registry->highlighterList()) {
        names.append(entry.name);
        lexers.insert(entry.lexer);
        QCOMPARE(m_registry->languageName(entry.lexer), entry.name);
        QCOMPARE(m_registry->byName(entry.name.toUpper()), entry.lexer);
    }
    QCOMPARE(names, expected);
    QCOMPARE(lexers.size(), 32);
}

// An entry is a description and its patterns, each closed by a bar, hence two bars per entry. 62
// bars make 31 entries for 32 highlighters: the last check finds HTML directly after Foxpro, so
// General, which sorts between them, has no entry.
void TestHighlighters::filterHasOneEntryPerFilteredHighlighter() {
    const QString filter = m_registry->highlighterFilter();
    QVERIFY(filter.startsWith("AWK Scripts (*.awk)|*.awk|Borland Form Files (*.dfm;*.xfm)|*.dfm;*.xfm|"));
    QVERIFY(filter.endsWith("|XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd|"));
    QCOMPARE(filter.count('|'), 2 * 31);
    QVERIFY(filter.contains("|Foxpro Files (*.prg)|*.prg|HTML Document (*.htm,*.html)|*.htm;*.html|"));
}

// An extension goes to the first language, in list order, whose patterns hold it; case does not
// matter. "No highlight" stands for a lookup that found nothing.
void TestHighlighters::extensionSelectsHighlighter_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("language");
    // C# comes first in the list and its .cs begins with .c, but the character after the match
    // must be a semicolon or the end, so C/C++ gets the extension.
    QTest::newRow("c despite C# first") << ".c"
                                        << "C/C++";
    QTest::newRow("h") << ".h"
                       << "C/C++";
    QTest::newRow("pm in the middle") << ".pm"
                                      << "Perl";
    QTest::newRow("cmd last") << ".cmd"
                              << "MS-DOS Batch";
    QTest::newRow("upper case") << ".HTML"
                                << "HTML";
    QTest::newRow("htm") << ".htm"
                         << "HTML";
    QTest::newRow("inc claimed thrice") << ".inc"
                                        << "CA-Clipper";
    // Foxpro lists *.prg too, but CA-Clipper sorts before it and is found first.
    QTest::newRow("prg claimed twice") << ".prg"
                                       << "CA-Clipper";
    QTest::newRow("cs") << ".Cs"
                        << "C#";
    QTest::newRow("x3d") << ".x3d"
                         << "Vrml97";
    QTest::newRow("for") << ".for"
                         << "Fortran";
    QTest::newRow("f in no pattern") << ".f"
                                     << "No highlight";
    QTest::newRow("html5 in no pattern") << ".html5"
                                         << "No highlight";
    QTest::newRow("txt") << ".txt"
                         << "No highlight";
    QTest::newRow("no extension") << ""
                                  << "No highlight";
}

void TestHighlighters::extensionSelectsHighlighter() {
    QFETCH(QString, extension);
    QFETCH(QString, language);
    // languageName turns a null highlighter into "No highlight", so rows without a match need no
    // case of their own.
    QCOMPARE(m_registry->languageName(m_registry->highlighterForExtension(extension)), language);
}

void TestHighlighters::changedFilterTakesPartInLookups() {
    QsciLexer *gen = m_registry->general();
    QCOMPARE(m_registry->highlighterForExtension(".foo"), nullptr);
    // The description also contains .foo, followed by a bracket. The lookup still succeeds, so the
    // search covers the part after the bar and not the description.
    m_registry->setFilter(gen, "Foo files (*.foo)|*.bar;*.foo");
    QCOMPARE(m_registry->highlighterForExtension(".FOO"), gen);
    // Only the first occurrence counts, and only a semicolon or the end may follow it.
    m_registry->setFilter(gen, "Foo files (*.foo)|*.foo|");
    QCOMPARE(m_registry->highlighterForExtension(".foo"), nullptr);
    // The first .foo lies inside .foox and is followed by x, so the lookup gives up on this filter
    // although a proper *.foo comes later.
    m_registry->setFilter(gen, "Foo files|*.foox;*.foo");
    QCOMPARE(m_registry->highlighterForExtension(".foo"), nullptr);
    // A name sorting before General keeps what it claims.
    m_registry->setFilter(gen, "Mine|*.c");
    QCOMPARE(m_registry->languageName(m_registry->highlighterForExtension(".c")), QString("C/C++"));
}

void TestHighlighters::applyHighlighterSetsAndClears() {
    QsciScintilla editor;
    editor.setText("int x; // note");
    QsciLexer *cpp = m_registry->byComponent("cpp");
    QCOMPARE(m_registry->applyHighlighter(&editor, cpp), QString("C/C++"));
    colourise(editor);
    QCOMPARE(editor.lexer(), cpp);
    QCOMPARE(styleAt(editor, 0), int(QsciLexerCPP::Keyword));

    QCOMPARE(m_registry->applyHighlighter(&editor, nullptr), QString("No highlight"));
    colourise(editor);
    QCOMPARE(editor.lexer(), nullptr);
    // Old C++ styles must not linger: without a highlighter each byte goes back to style 0, the
    // keyword and the comment alike.
    for (long i = 0; i < editor.length(); ++i) QCOMPARE(styleAt(editor, i), 0);
}

// One highlighter object serves two editors whose texts change in turn. The first editor is
// restyled after the highlighter was last given to the second, which would go wrong if the
// highlighter knew only its latest editor.
void TestHighlighters::sharedHighlighterStylesEveryEditor() {
    QsciLexer *awk = m_registry->byComponent("awk");
    auto first = styledEditor(awk, "BEGIN { x = 1 }");
    auto second = styledEditor(awk, "END { print }");
    first->setText("# changed");
    colourise(*first);
    second->append("\nBEGIN");
    colourise(*second);
    QCOMPARE(styleAt(*first, 0), int(AwkLexer::Comment));
    QCOMPARE(styleAt(*second, second->length() - 1), int(AwkLexer::ReservedWord));
}

// Guards the cost of editing long texts: styling has to stop near the position asked for instead
// of running through 20000 lines. SCI_GETENDSTYLED tells how far the text counts as styled, and
// that is compared with line starts.
void TestHighlighters::stylingStopsAtTheRequestedLine() {
    QsciScintilla editor;
    QString text;
    for (int i = 0; i < 20000; ++i) text += "BEGIN 'string' 42 word\n";
    editor.setText(text);
    m_registry->applyHighlighter(&editor, m_registry->general());
    const auto lineStart = [&](long line) { return editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line); };

    // An edit restyles from its own line up to the line asked for, not to the end.
    editor.insertAt("x", 50, 0);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETENDSTYLED), lineStart(50));
    m_registry->general()->styleUpTo(&editor, int(lineStart(100)));
    const long styled = editor.SendScintilla(Sci::SCI_GETENDSTYLED);
    QVERIFY(styled > lineStart(100));
    QVERIFY(styled <= lineStart(101));
    QCOMPARE(styleAt(editor, lineStart(50)), int(GeneralLexer::Identifier));
    // The line is BEGIN, a blank and then 'string', so offset 6 is the quote and 7 the s inside
    // it.
    QCOMPARE(styleAt(editor, lineStart(60) + 7), int(GeneralLexer::String));
}

// Each row gives a sample, a token in it and the style number that the bytes of the token must
// get. The token is searched from the start, so it has to be written such that its first
// occurrence is the one meant.
void TestHighlighters::tokensGetTheirStyles_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("style");

    const QString awk = "BEGIN { print $1, NR > \"out\" } # note\n/ab+c/ { n = length($0) }";
    QTest::newRow("awk keyword") << "awk" << awk << "BEGIN" << int(AwkLexer::ReservedWord);
    QTest::newRow("awk field") << "awk" << awk << "$1" << int(AwkLexer::Field);
    QTest::newRow("awk variable") << "awk" << awk << "NR" << int(AwkLexer::Variable);
    QTest::newRow("awk string") << "awk" << awk << "\"out\"" << int(AwkLexer::String);
    QTest::newRow("awk comment") << "awk" << awk << "# note" << int(AwkLexer::Comment);
    // At the start of a statement a slash opens a regular expression; after an operand, as in the
    // division row below, it is a plain symbol.
    QTest::newRow("awk regexp") << "awk" << awk << "/ab+c/" << int(AwkLexer::RegExp);
    QTest::newRow("awk function") << "awk" << awk << "length" << int(AwkLexer::Function);
    QTest::newRow("awk division") << "awk"
                                  << "x = y / 2"
                                  << "/" << int(AwkLexer::Symbol);

    const QString dfm = "object Form1: TForm1\n  Caption = 'It''s'#13#10'ok'\n  Left = -8\n"
                        "  Data = {\n    0A0B\n  }\nend";
    QTest::newRow("dfm key") << "dfm" << dfm << "object" << int(DfmLexer::Key);
    QTest::newRow("dfm identifier") << "dfm" << dfm << "TForm1" << int(DfmLexer::Identifier);
    // A doubled quote and the #13#10 character codes join the quoted pieces into one string token.
    QTest::newRow("dfm string") << "dfm" << dfm << "'It''s'#13#10'ok'" << int(DfmLexer::String);
    QTest::newRow("dfm number") << "dfm" << dfm << "-8" << int(DfmLexer::Number);
    // The binary block opens on an earlier line, so this row needs the state to be carried across
    // line breaks; the next row shows that the closing brace ends it.
    QTest::newRow("dfm binary over lines") << "dfm" << dfm << "0A0B" << int(DfmLexer::BinaryData);
    QTest::newRow("dfm end after binary") << "dfm" << dfm << "\nend" << int(DfmLexer::Key);

    const QString vrml = "#VRML V2.0 utf8\nDEF Ball Transform { children Shape { geometry Sphere "
                         "{ radius 1.5e-1 } } }\nWorldInfo { title \"two\nlines\" info 3 }";
    QTest::newRow("vrml comment") << "vrml" << vrml << "#VRML V2.0 utf8" << int(VrmlLexer::Comment);
    QTest::newRow("vrml keyword") << "vrml" << vrml << "DEF" << int(VrmlLexer::ReservedWord);
    QTest::newRow("vrml node") << "vrml" << vrml << "Transform" << int(VrmlLexer::Node);
    QTest::newRow("vrml identifier") << "vrml" << vrml << "Ball" << int(VrmlLexer::Identifier);
    QTest::newRow("vrml number") << "vrml" << vrml << "1.5e-1" << int(VrmlLexer::Number);
    QTest::newRow("vrml string over lines") << "vrml" << vrml << "lines\"" << int(VrmlLexer::String);
    QTest::newRow("vrml after string") << "vrml" << vrml << "info" << int(VrmlLexer::Identifier);

    // Columns count from 0: 0 to 5 hold the sequence number, 6 the comment star, 7 starts area A
    // and 11 area B. Padding the last two lines to 72 characters puts CMTAREA and TAGAREA at
    // column 72, just past the code end of 71.
    const QString cobol = "000100 IDENTIFICATION DIVISION.\n000200 MAIN-PARA.\n000300     MOVE 12 TO WS-X.\n"
                          "000400* a comment line\n"
                          + QString("000450* a comment to the code end").leftJustified(72, ' ') + "CMTAREA\n"
                          + QString("000500     DISPLAY 'HI'").leftJustified(72, ' ') + "TAGAREA";
    QTest::newRow("cobol sequence") << "cobol" << cobol << "000200" << int(CobolLexer::SequenceNumber);
    QTest::newRow("cobol area A name") << "cobol" << cobol << "MAIN-PARA" << int(CobolLexer::AreaA);
    QTest::newRow("cobol keyword") << "cobol" << cobol << "MOVE" << int(CobolLexer::ReservedWord);
    QTest::newRow("cobol number") << "cobol" << cobol << "12" << int(CobolLexer::Number);
    QTest::newRow("cobol area B name") << "cobol" << cobol << "WS-X" << int(CobolLexer::Identifier);
    QTest::newRow("cobol comment") << "cobol" << cobol << "* a comment line" << int(CobolLexer::Comment);
    QTest::newRow("cobol string") << "cobol" << cobol << "'HI'" << int(CobolLexer::String);
    QTest::newRow("cobol identification") << "cobol" << cobol << "TAGAREA" << int(CobolLexer::IdentificationArea);
    QTest::newRow("cobol comment to the code end")
        << "cobol" << cobol << "* a comment to the code end" << int(CobolLexer::Comment);
    // A comment ends with the code columns, so the identification area keeps its own style behind
    // it.
    QTest::newRow("cobol identification of a comment line")
        << "cobol" << cobol << "CMTAREA" << int(CobolLexer::IdentificationArea);

    const QString uri = "see http://example.com/a(b). or (www.x.org), mail me@host.org; xhttp://no";
    // The bracket pair inside the address belongs to it, while the full stop after it does not, as
    // the next row checks.
    QTest::newRow("uri scheme") << "url" << uri << "http://example.com/a(b)" << int(UriLexer::Uri);
    QTest::newRow("uri trailing dot") << "url" << uri << ". or (" << int(UriLexer::Space);
    QTest::newRow("uri www") << "url" << uri << "www.x.org" << int(UriLexer::Uri);
    QTest::newRow("uri closing bracket") << "url" << uri << ")," << int(UriLexer::Space);
    QTest::newRow("uri e-mail") << "url" << uri << "me@host.org" << int(UriLexer::Uri);
    // A scheme counts only at the start of a word; the x before http prevents the link.
    QTest::newRow("uri inside word") << "url" << uri << "xhttp://no" << int(UriLexer::Space);

    QTest::newRow("gen keyword") << "gen"
                                 << "begin x;y 'str' 12"
                                 << "begin" << int(GeneralLexer::ReservedWord);
    QTest::newRow("gen identifier over symbols") << "gen"
                                                 << "begin x;y 'str' 12"
                                                 << "x;y" << int(GeneralLexer::Identifier);
    QTest::newRow("gen string") << "gen"
                                << "begin x;y 'str' 12"
                                << "'str'" << int(GeneralLexer::String);
    QTest::newRow("gen number") << "gen"
                                << "begin x;y 'str' 12"
                                << "12" << int(GeneralLexer::Number);

    // The editor component's own lexers selected by name (numbers are theirs).
    QTest::newRow("basic keyword") << "basic"
                                   << "Dim x As Integer ' note"
                                   << "Dim" << 3;
    QTest::newRow("basic comment") << "basic"
                                   << "Dim x As Integer ' note"
                                   << "' note" << 1;
    QTest::newRow("vbscript keyword") << "vbs"
                                      << "Dim x\nx = \"s\""
                                      << "Dim" << 3;
    QTest::newRow("vbscript string") << "vbs"
                                     << "Dim x\nx = \"s\""
                                     << "\"s\"" << 4;
    QTest::newRow("modula keyword") << "m3"
                                    << "MODULE Main; BEGIN END Main."
                                    << "MODULE" << 4;
    QTest::newRow("clipper keyword") << "cac"
                                     << "local x := \"a\"\n// c"
                                     << "local" << 7;
    QTest::newRow("clipper line comment") << "cac"
                                          << "local x := \"a\"\n&& c"
                                          << "&& c" << 2;
    QTest::newRow("foxpro string") << "fox"
                                   << "local x := \"a\""
                                   << "\"a\"" << 12;
    QTest::newRow("asm instruction") << "assm"
                                     << "mov eax, 1 ; c"
                                     << "mov" << 6;
    QTest::newRow("asm register") << "assm"
                                  << "mov eax, 1 ; c"
                                  << "eax" << 8;
    QTest::newRow("asm comment") << "assm"
                                 << "mov eax, 1 ; c"
                                 << "; c" << 1;
}

void TestHighlighters::tokensGetTheirStyles() {
    QFETCH(QString, component);
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(int, style);
    QsciLexer *lexer = m_registry->byComponent(component);
    QVERIFY(lexer);
    const auto editor = styledEditor(lexer, text);
    // Scintilla positions are byte offsets, hence the search in UTF-8.
    const int at = int(text.toUtf8().indexOf(token.toUtf8()));
    QVERIFY(at >= 0);
    const int length = int(token.toUtf8().size());
    for (int i = 0; i < length; ++i) {
        // Line breaks inside a token are not checked. The index is a byte offset used on
        // characters, so tokens in this table have to be plain ASCII.
        if (token.at(i) == '\n') continue;
        QCOMPARE(styleAt(*editor, at + i), style);
    }
}

// One realistic sample per language; each row names a token of it and the token kind
// (attribute name) the highlighter must give every byte of it.
void TestHighlighters::eachLanguageNamesItsTokens_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("kind");
    // Adds one row per token, named by component and token, such as "awk 1024". A token is looked
    // up by its first occurrence in the sample, so several carry a blank or a line break to hit
    // the right place.
    const auto rows = [](const char *component, const QString &text,
                         std::initializer_list<std::pair<const char *, const char *>> tokens) {
        for (const auto &[token, kind] : tokens)
            QTest::newRow(qPrintable(QString("%1 %2").arg(component, token))) << component << text << token << kind;
    };

    rows("awk", "{ total += $10 / 1024  # kilobytes\n  if ($1 ~ /^a/) n++ }\nEND { print total / n }",
         {{"/", "Symbol"}, {"1024", "Number"}, {"# kilobytes", "Comment"}, {"/^a/", "Regular Expression"}});
    // In fixed form a C or * in the first column makes the line a comment; statements start in the
    // seventh.
    rows("fortran", "C     Fixed-form comment\n* another\n      PROGRAM MAIN\n      X = 1.5\n      END\n",
         {{"C     Fixed-form comment", "Comment"}, {"* another", "Comment"}, {"PROGRAM", "Keyword"}});
    // \% is a command that prints a percent sign and must not start a comment; the plain % before
    // it does.
    rows("tex", "\\section{Intro} % the start\n50\\% of $x^2$\n",
         {{"% the start", "Comment"}, {"\\section", "Command"}, {"\\%", "Command"}, {"{", "Group"}, {"$", "Special"}});
    rows("js",
         "let x = `a ${b} c`;\nconst y = 1;\nclass A { static async f() { await g(); } *h() { yield 1; } }\n"
         "for (const v of list) {}\n",
         {{"`a ${b} c`", "Template literal"},
          {"let", "Keyword"},
          {"const", "Keyword"},
          {"class", "Keyword"},
          {"static", "Keyword"},
          {"async", "Keyword"},
          {"await", "Keyword"},
          {"yield", "Keyword"},
          {"of", "Keyword"}});
    rows("java", "String s = \"\"\"\n    hello\n    \"\"\";\nlong n = 123_456L;\nint h = 0x1F;\nenum E { A }\n",
         {{"\"\"\"\n    hello\n    \"\"\"", "Text block"},
          {"123_456L", "Number"},
          {"0x1F", "Number"},
          {"enum", "Keyword"}});
    rows("cs", "var x = 1;\nasync Task F() { await G(); }\nvar n = nameof(x);\n",
         {{"var", "Keyword"}, {"async", "Keyword"}, {"await", "Keyword"}, {"nameof", "Keyword"}});
    rows("php",
         "<?php\nnamespace App;\nuse Foo\\Bar;\n$f = fn($x) => match($x) { 1 => 'a' };\nenum E {}\n"
         "echo \"v {$x} and $y\";\n?>\n",
         {{"namespace", "PHP keyword"},
          {"use", "PHP keyword"},
          {"fn", "PHP keyword"},
          {"match", "PHP keyword"},
          {"enum", "PHP keyword"},
          {"{$x}", "PHP complex variable"}});
    rows("pas", "var\n  I: Integer;\n  B: Boolean;\nbegin\n  B := True or False xor B;\nend.\n",
         {{"Integer", "Keyword"},
          {"Boolean", "Keyword"},
          {"True", "Keyword"},
          {"False", "Keyword"},
          {"xor", "Keyword"}});
    // print and exec are ordinary names in Python 3, while True, None and False are keywords.
    rows("python", "x = True if y is None else False\nprint(x)\nexec(code)\n",
         {{"True", "Keyword"},
          {"None", "Keyword"},
          {"False", "Keyword"},
          {"print", "Identifier"},
          {"exec", "Identifier"}});
    // Strings and interpolation nest here: inside #{ } the text is Ruby again and may hold another
    // string, and after the closing brace the outer style must return. So "}, #{" is string, while
    // the braces of the map block are operators. EOS with a line break after it is the opening
    // delimiter, with four blanks before it the closing one. The quoted 'RAW' turns interpolation
    // off, so "no #{x}" is plain here-document text. A slash after total divides; after =~ it
    // opens an expression.
    rows("ruby",
         "# Greets.\nclass Greeter < Base\n  def greet(name:)\n    puts \"Hi #{@name}, #{items.map { |i| \"<#{i}>\" "
         "}.join}!\"\n"
         "    text = <<~EOS\n      Dear #{v};\n    EOS\n    raw = <<-'RAW'\n      no #{x}\n      RAW\n"
         "    rate = total / 2 if line =~ /^a+/\n    list = %w[one (two)]\n    h = { key: :sym }\n"
         "    msg = \"one\n  two #{n} end\"\n  end\nend\n"
         "=begin\ndocs\n=end\n__END__\nrest #{data}\n",
         {{"# Greets.", "Comment"},
          {"class", "Keyword"},
          {"Greeter", "Class name"},
          {"greet", "Function or method name"},
          {"\"Hi #{", "Double-quoted string"},
          {"@name", "Instance variable"},
          {"}, #{", "Double-quoted string"},
          {"items", "Identifier"},
          {" { |", "Operator"},
          {"\"<#{", "Double-quoted string"},
          {"}>\"", "Double-quoted string"},
          {" }.", "Operator"},
          {"}!\"", "Double-quoted string"},
          {"<<~", "Operator"},
          {"EOS\n", "Here document delimiter"},
          {"Dear #{", "Here document"},
          {"v", "Identifier"},
          {"};", "Here document"},
          {"    EOS", "Here document delimiter"},
          {"'RAW'", "Here document delimiter"},
          {"no #{x}", "Here document"},
          {"      RAW", "Here document delimiter"},
          {" / ", "Operator"},
          {"2", "Number"},
          {"/^a+/", "Regular expression"},
          {"%w[one (two)]", "%w string"},
          {"key:", "Symbol"},
          {":sym", "Symbol"},
          {"\"one\n  two #{", "Double-quoted string"},
          {"} end\"", "Double-quoted string"},
          {"=begin\ndocs\n=end", "POD"},
          {"__END__\nrest #{data}", "Data section"}});
    rows("idl",
         "module M {\n  interface I {\n    readonly attribute octet a;\n    oneway void f(inout any v) raises (E);\n"
         "  };\n  struct S { sequence<long> l; };\n  union U switch (long) { case 1: long x; };\n  typedef long "
         "T;\n};\n",
         {{"module", "Keyword"},
          {"interface", "Keyword"},
          {"readonly", "Keyword"},
          {"attribute", "Keyword"},
          {"octet", "Keyword"},
          {"oneway", "Keyword"},
          {"inout", "Keyword"},
          {"any", "Keyword"},
          {"raises", "Keyword"},
          {"struct", "Keyword"},
          {"sequence", "Keyword"},
          {"union", "Keyword"},
          {"typedef", "Keyword"}});
    rows("assm", ".386\n.model flat, stdcall\nstart:  mov eax, 0FFh  ; load\n        db \"abc\", 0x1F\n",
         {{".386", "Directive"},
          {".model", "Directive"},
          {"mov", "Instruction"},
          {"eax", "Register"},
          {"0FFh", "Number"},
          {"0x1F", "Number"},
          {"; load", "Comment"},
          {"\"abc\"", "String"}});
    // The # opens a comment here because a semicolon ended the command before it. Inside the
    // quotes $r and ${unit} are substitutions, and the minus in -3 belongs to the number.
    rows("tcl",
         "proc area {r} {\n    set mask 0x1F ;# low bits\n    puts \"r=$r ${unit}\"\n"
         "    return [expr {-3 + 2.5e3 * $r}]\n}\n",
         {{"proc", "TCL keyword"},
          {"0x1F", "Number"},
          {"# low bits", "Comment line"},
          {"\"r=", "Quoted string"},
          {"$r", "Substitution"},
          {"${unit}", "Brace substitution"},
          {"expr", "TCL keyword"},
          {"-3", "Number"},
          {"2.5e3", "Number"},
          {"mask", "Identifier"}});
    // Position decides about keywords: done on a line of its own ends the loop, but after echo
    // both done and true are arguments. The first EOF is the delimiter after <<, and the one
    // between line breaks closes the text. Variables in that text are still marked, as $count
    // shows, but not under the quoted 'RAW', although the kind name is the same for both texts.
    // The awk program stays one single-quoted string over its line break, and a lone $ is an
    // ordinary word.
    rows("unix",
         "#!/bin/sh\n# Report the sizes of the logs.\ndir=${1:-/var/log}\n"
         "if [ -n \"$dir\" ] && [[ -z $quiet ]]; then\n    echo \"Logs at $dir: $(ls \"$dir\" | wc -l)\"\nfi\n"
         "for f in \"$dir\"/*.log; do\n    cat -n \"$f\" | head -20 >> report.txt 2>&1\ndone\n"
         "count=$((count + 1))\nprintf '%s\\n' 'single $x'\nawk '{ print $1 }\nEND { print NR }' list\n"
         "cat <<EOF\nTotal: $count\nEOF\ncat <<'RAW'\nno $expansion here\nRAW\n"
         "echo done test $\necho $(pwd) true\n",
         {{"# Report the sizes of the logs.", "Comment"},
          {"dir", "Identifier"},
          {"${1:-/var/log}", "Parameter expansion"},
          {"if ", "Keyword"},
          {"[", "Operator"},
          {"-n", "Identifier"},
          {"$dir", "Scalar"},
          {"&&", "Operator"},
          {"[[", "Operator"},
          {"-z", "Identifier"},
          {"then", "Keyword"},
          {"echo", "Keyword"},
          {"\"Logs at ", "Double-quoted string"},
          {"$(ls \"$dir\" | wc -l)", "Backticks"},
          {"for", "Keyword"},
          {" in ", "Keyword"},
          {" do\n", "Keyword"},
          {"cat -n", "Identifier"},
          {"head -20", "Identifier"},
          {">>", "Operator"},
          {"report.txt", "Identifier"},
          {" 2", "Number"},
          {">&", "Operator"},
          {"\ndone\n", "Keyword"},
          {"$((count + 1))", "Parameter expansion"},
          {"printf", "Keyword"},
          {"'single $x'", "Single-quoted string"},
          {"END { print NR }'", "Single-quoted string"},
          {"<<", "Operator"},
          {"EOF\n", "Here document delimiter"},
          {"Total: ", "Single-quoted here document"},
          {"$count", "Scalar"},
          {"\nEOF\n", "Here document delimiter"},
          {"'RAW'", "Here document delimiter"},
          {"no $expansion here", "Single-quoted here document"},
          {"\nRAW\n", "Here document delimiter"},
          {"done test", "Identifier"},
          {" $\n", "Identifier"},
          {"pwd", "Keyword"},
          {" true\n", "Identifier"}});
    // Quotes take the special meaning from |, so "Tom | Jerry" is plain text, while the & after
    // the closing quote joins two commands. type is built into the command interpreter and xcopy
    // is a program of its own, which gives them different kinds.
    rows("bat",
         "@echo off\nset \"NAME=Tom | Jerry\" & call :sub %NAME%\nset /p \"ANS=Go on? \"\n"
         "if exist \"%~dp0x.txt\" (del x.txt) else goto end\n"
         "for %%f in (*.txt) do type %%f\nxcopy a b\n:end\nrem done\n",
         {{"@", "Hide command character"},
          {"echo", "Keyword"},
          {"set", "Keyword"},
          {"NAME", "Default"},
          {"=", "Operator"},
          {"Tom | Jerry", "Default"},
          {"&", "Operator"},
          {"call", "Keyword"},
          {"%NAME%", "Variable"},
          {"Go on? ", "Default"},
          {"%~dp0", "Variable"},
          {"del", "Keyword"},
          {"else", "Keyword"},
          {"goto", "Keyword"},
          {"%%f", "Variable"},
          {"*.txt", "Default"},
          {"do", "Keyword"},
          {"type", "Keyword"},
          {"xcopy", "External command"},
          {":end", "Label"},
          {"rem done", "Comment"}});
    // A semicolon opens a comment at the start of a line; within a value it is just text.
    rows("ini", "[Main]\nPath=C:\\x ; not a comment\n; a comment\n",
         {{"[Main]", "Section"}, {"Path", "Key"}, {"C:\\x ; not a comment", "Value"}, {"; a comment", "Comment"}});
    // A word is a number only if the whole of it reads as one, which 12abc and 7.5.3 do not. The
    // blank in "12 " skips the 12 at the front of 12abc and finds the number standing alone.
    rows("gen", "begin 12abc 7.5.3 12 3.25 1e-9 0x1F 12.\n",
         {{"12abc", "Identifier"},
          {"7.5.3", "Identifier"},
          {"12 ", "Number"},
          {"3.25", "Number"},
          {"1e-9", "Number"},
          {"0x1F", "Number"}});
}

// Works like tokensGetTheirStyles, but compares the description of each byte's style instead of
// its number, so different style numbers with the same description both satisfy a row.
void TestHighlighters::eachLanguageNamesItsTokens() {
    QFETCH(QString, component);
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(QString, kind);
    QsciLexer *lexer = m_registry->byComponent(component);
    QVERIFY(lexer);
    const auto editor = styledEditor(lexer, text);
    const QByteArray bytes = text.toUtf8();
    const QByteArray wanted = token.toUtf8();
    const int at = int(bytes.indexOf(wanted));
    QVERIFY(at >= 0);
    // Blanks and breaks in a row's token only make it unique: they are not checked.
    for (int i = 0; i < wanted.size(); ++i) {
        if (wanted.at(i) == ' ' || wanted.at(i) == '\n') continue;
        QCOMPARE(lexer->description(styleAt(*editor, at + i)), kind);
    }
}

// Styles one line under changing column limits and reads single offsets: 12 at 0, a blank at 2,
// PARA-X from 3 and MOVE from 11.
void TestHighlighters::cobolAreasFollowTheirSettings() {
    CobolLexer *cobol = m_registry->cobol();
    QCOMPARE(cobol->areaA(), 7);
    QCOMPARE(cobol->areaB(), 11);
    QCOMPARE(cobol->codeEnd(), 71);
    const auto editor = styledEditor(cobol, "12 PARA-X. MOVE");
    // Area A is now columns 3 and 4, area B starts at 5 and the code ends at 12. The text is
    // styled anew explicitly, since only the settings changed.
    cobol->setAreas(3, 5, 12);
    colourise(*editor);
    QCOMPARE(styleAt(*editor, 0), int(CobolLexer::SequenceNumber));
    QCOMPARE(styleAt(*editor, 2), int(CobolLexer::Space));
    QCOMPARE(styleAt(*editor, 3), int(CobolLexer::AreaA));
    QCOMPARE(styleAt(*editor, 11), int(CobolLexer::ReservedWord));
    // Offset 13 is the V of MOVE, past the code end. The word crosses that border, and its
    // beginning at 11 is still recognised as a keyword.
    QCOMPARE(styleAt(*editor, 13), int(CobolLexer::IdentificationArea));
    // With both areas starting at 3, area A has no columns left, so PARA-X becomes an ordinary
    // identifier.
    cobol->setAreas(3, 3, 71);
    colourise(*editor);
    QCOMPARE(styleAt(*editor, 3), int(CobolLexer::Identifier));
}

// Each row pairs a comment code with a sample comment in the form the code selects; 3 and 4 both
// give the semicolon form.
void TestHighlighters::generalHighlighterFollowsItsDefinition_data() {
    QTest::addColumn<int>("commentCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("comment");
    QTest::newRow("paren star over lines") << 0 << "x (* a\nb *) y"
                                           << "(* a\nb *)";
    QTest::newRow("braces") << 1 << "x { a } y"
                            << "{ a }";
    QTest::newRow("slash star") << 2 << "x /* a */ y"
                                << "/* a */";
    QTest::newRow("semicolon 3") << 3 << "x ; a"
                                 << "; a";
    QTest::newRow("semicolon 4") << 4 << "x ; a"
                                 << "; a";
    QTest::newRow("double slash 7") << 7 << "x // a"
                                    << "// a";
}

void TestHighlighters::generalHighlighterFollowsItsDefinition() {
    QFETCH(int, commentCode);
    QFETCH(QString, text);
    QFETCH(QString, comment);
    GeneralLexer *gen = m_registry->general();
    gen->setCommentForm(GeneralLexer::commentFormForCode(commentCode));
    gen->setDetectPreprocessor(true);
    gen->setStringDelimiter('"');
    // "end if" contains a blank and begins with the shorter "end", so the longer entry has to win.
    gen->setKeywords({"end if", "end"});
    const QString full = text + "\n\"q\" 'n' End If #inc";
    const auto editor = styledEditor(gen, full);
    const int at = int(full.indexOf(comment));
    for (int i = 0; i < comment.size(); ++i)
        if (comment.at(i) != '\n') QCOMPARE(styleAt(*editor, at + i), int(GeneralLexer::Comment));
    QCOMPARE(styleAt(*editor, 0), int(GeneralLexer::Identifier));
    QCOMPARE(styleAt(*editor, full.indexOf("\"q\"")), int(GeneralLexer::String));
    QCOMPARE(styleAt(*editor, full.indexOf("'n'")), int(GeneralLexer::Symbol));
    // The six characters include the blank between End and If, which therefore counts as part of
    // the keyword. The mixed case matches the lower-case list.
    for (int i = 0; i < 6; ++i) QCOMPARE(styleAt(*editor, full.indexOf("End If") + i), int(GeneralLexer::ReservedWord));
    QCOMPARE(styleAt(*editor, full.indexOf("#inc") + 3), int(GeneralLexer::Preprocessor));
}

// Reads and changes token looks by attribute name. The new colours are read back from the
// highlighter itself, so a table that merely kept its own values would fail.
void TestHighlighters::attributesAreReadAndSetByName() {
    AttributeTable *gen = m_registry->attributes(m_registry->general());
    QCOMPARE(gen->names(), QStringList({"Space", "Comment", "Identifier", "Reserved Word", "Number", "String", "Symbol",
                                        "Preprocessor"}));
    QCOMPARE(gen->fontStyle("Comment"), int(FontItalic));
    QCOMPARE(gen->fontStyle("Reserved Word"), int(FontBold));

    // The name is matched without regard to case; bold and italic are flags and can be combined.
    QVERIFY(gen->setFontStyle("comment", FontBold | FontItalic));
    QVERIFY(gen->setForeground("Comment", Qt::red));
    QVERIFY(gen->setBackground("Comment", Qt::yellow));
    QCOMPARE(gen->fontStyle("Comment"), int(FontBold | FontItalic));
    QCOMPARE(m_registry->general()->color(GeneralLexer::Comment), QColor(Qt::red));
    QCOMPARE(m_registry->general()->paper(GeneralLexer::Comment), QColor(Qt::yellow));
    // An unknown name makes a setter return false and reads as font style 0.
    QVERIFY(!gen->setForeground("No such kind", Qt::red));
    QCOMPARE(gen->fontStyle("No such kind"), 0);

    // Attributes of a ready-made highlighter gather the styles sharing a name.
    AttributeTable *cpp = m_registry->attributes(m_registry->byComponent("cpp"));
    QVERIFY(cpp->styles("Keyword").contains(QsciLexerCPP::Keyword));
    for (const HighlighterEntry &entry : m_registry->highlighterList())
        QVERIFY2(!m_registry->attributes(entry.lexer)->names().isEmpty(), qPrintable(entry.name));
}

// Colours are written as 0xRRGGBB. init builds a new registry for each row, so these are the looks
// a highlighter has before a test changes them.
void TestHighlighters::startupLooks_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("style");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::newRow("html entity") << "html" << int(QsciLexerHTML::Entity) << QColor(0x800080) << false;
    QTest::newRow("cpp preprocessor") << "cpp" << int(QsciLexerCPP::PreProcessor) << QColor(0x008000) << true;
    QTest::newRow("cpp inactive preprocessor")
        << "cpp" << int(QsciLexerCPP::InactivePreProcessor) << QColor(0x008000) << true;
    QTest::newRow("cpp string") << "cpp" << int(QsciLexerCPP::DoubleQuotedString) << QColor(0x808080) << false;
    QTest::newRow("js non-reserved") << "js" << int(QsciLexerCPP::KeywordSet2) << QColor(0x800000) << false;
    QTest::newRow("php variable") << "php" << int(QsciLexerHTML::PHPVariable) << QColor(0x008000) << false;
    QTest::newRow("php {$x} in a string") << "php" << 104 << QColor(0x008000) << false;
    QTest::newRow("pascal directive") << "pas" << 5 << QColor(0x008000) << false;
}

void TestHighlighters::startupLooks() {
    QFETCH(QString, component);
    QFETCH(int, style);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QsciLexer *lexer = m_registry->byComponent(component);
    QCOMPARE(lexer->color(style), colour);
    QCOMPARE(lexer->font(style).bold(), bold);
}

void TestHighlighters::linkTargets_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("target");
    QTest::newRow("www") << "www.example.com/a"
                         << "http://www.example.com/a";
    QTest::newRow("ftp host") << "ftp.example.com"
                              << "http://ftp.example.com";
    QTest::newRow("e-mail") << "me@example.org"
                            << "mailto:me@example.org";
    QTest::newRow("mailto kept") << "mailto:me@example.org"
                                 << "mailto:me@example.org";
    QTest::newRow("MAILTO kept") << "MAILTO:me@example.org"
                                 << "MAILTO:me@example.org";
    QTest::newRow("scheme kept") << "https://example.com/?a=@b"
                                 << "https://example.com/?a=@b";
    QTest::newRow("at after a slash") << "www.example.com/@me"
                                      << "http://www.example.com/@me";
}

void TestHighlighters::linkTargets() {
    QFETCH(QString, token);
    QFETCH(QString, target);
    QCOMPARE(UriLexer::linkTarget(token), target);
}

namespace {

// A shown editor with a web and a mail link, wired to a LinkOpener whose callback records
// addresses instead of opening them. The callback refers to this object, so the fixture must stay
// where it was built.
struct LinkFixture {
    explicit LinkFixture(HighlighterRegistry &registry) {
        editor.resize(640, 200);
        // The 40-pixel margin gives the last test a place left of the text: its click at x = 10
        // falls into it.
        editor.setMarginWidth(0, 40);
        editor.setText("go www.example.com/page now\nand me@example.org");
        registry.applyHighlighter(&editor, registry.uri());
        opener = new LinkOpener(&editor, registry.uri(), [this](const QString &url) { opened.append(url); });
        editor.show();
        colourise(editor);
    }
    // Gives a viewport point on the first occurrence of the text, which must be present: -1 from a
    // failed search plus 1 would give the start of the document. The position of the second
    // character plus 2 pixels lands inside that character, and half a text height centres the
    // point in the line.
    QPoint pointOf(const QString &text) const {
        const long pos = editor.text().toUtf8().indexOf(text.toUtf8()) + 1;
        const int x = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int y = int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
        return {x + 2, y + int(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL)) / 2};
    }
    // Sends the move straight to the viewport, so the result does not depend on the real pointer
    // and is ready on return.
    void moveWithCtrl(const QPoint &p) {
        QMouseEvent move(QEvent::MouseMove, p, editor.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::ControlModifier);
        QApplication::sendEvent(editor.viewport(), &move);
    }
    QsciScintilla editor;
    LinkOpener *opener = nullptr;
    QStringList opened;
};

} // namespace

// Follows a link through its life: marked while the pointer is over it with Ctrl held, cleared
// when the pointer leaves, opened by a click and then shown as visited.
void TestHighlighters::ctrlClickOpensLink() {
    LinkFixture f(*m_registry);
    const QPoint link = f.pointOf("example.com");
    f.moveWithCtrl(link);
    const long pos = f.editor.text().indexOf("www");
    // The pointer is over example.com but the indicator is read at www, so the marking has to
    // reach back to the start of the link.
    QCOMPARE(f.editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, LinkOpener::LinkIndicator, pos), 1L);
    QCOMPARE(f.editor.viewport()->cursor().shape(), Qt::PointingHandCursor);
    f.moveWithCtrl(f.pointOf("now"));
    QCOMPARE(f.editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, LinkOpener::LinkIndicator, pos), 0L);

    QTest::mouseClick(f.editor.viewport(), Qt::LeftButton, Qt::ControlModifier, link);
    QCOMPARE(f.opened, QStringList{"http://www.example.com/page"});
    colourise(f.editor);
    QCOMPARE(styleAt(f.editor, pos), int(UriLexer::VisitedUri));
    QCOMPARE(styleAt(f.editor, f.editor.text().indexOf("me@")), int(UriLexer::Uri));

    QTest::mouseClick(f.editor.viewport(), Qt::LeftButton, Qt::ControlModifier, f.pointOf("example.org"));
    QCOMPARE(f.opened.last(), QString("mailto:me@example.org"));
}

// Makes three attempts that must open nothing, then one that must. One check after the three is
// enough, because the list of opened addresses only grows.
void TestHighlighters::clickIsIgnoredWithoutCtrlOrWhenDragged() {
    LinkFixture f(*m_registry);
    const QPoint link = f.pointOf("example.com");
    QTest::mouseClick(f.editor.viewport(), Qt::LeftButton, Qt::NoModifier, link);
    QTest::mousePress(f.editor.viewport(), Qt::LeftButton, Qt::ControlModifier, link);
    // Released 5 pixels from the press, this is a drag and not a click.
    QTest::mouseRelease(f.editor.viewport(), Qt::LeftButton, Qt::ControlModifier, link + QPoint(5, 0));
    // Ctrl is held, but the point lies in the margin at the height of the link.
    QTest::mouseClick(f.editor.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, link.y()));
    QVERIFY(f.opened.isEmpty());
    // Within four pixels it is still a click.
    QTest::mousePress(f.editor.viewport(), Qt::LeftButton, Qt::ControlModifier, link);
    QTest::mouseRelease(f.editor.viewport(), Qt::LeftButton, Qt::ControlModifier, link + QPoint(2, 2));
    QCOMPARE(f.opened.size(), 1);
}

VELMORA_TEST_MAIN(TestHighlighters)
#include "tst_highlighters.moc"
