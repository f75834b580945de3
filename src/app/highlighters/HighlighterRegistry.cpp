// The main window's highlighters: one shared instance per language, the sorted list, filters and look-up by extension.
#include "HighlighterRegistry.h"

#include "app/ColorMapping.h"

#include "AsmLexer.h"
#include "AttributeTable.h"
#include "BatchLexer.h"
#include "GeneralLexer.h"
#include "IniLexer.h"
#include "LexerVariants.h"
#include "OwnLexers.h"
#include "RubyLexer.h"
#include "ScintillaLexer.h"
#include "ShellLexer.h"
#include "TclLexer.h"
#include "TexLexer.h"
#include "TokenStyle.h"
#include "UriLexer.h"

#include <QGuiApplication>
#include <QPalette>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerfortran77.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <utility>

namespace C = TokenColour;

namespace {

const QString noHighlight = QStringLiteral("No highlight");

void paint(QsciLexer *lexer, const QList<int> &styles, const QColor &colour) {
    for (int style : styles) lexer->setColor(colour, style);
}

void embolden(QsciLexer *lexer, const QList<int> &styles) {
    for (int style : styles) {
        QFont font = lexer->font(style);
        font.setBold(true);
        lexer->setFont(font, style);
    }
}

// The C-family lexers keep a second set of styles for code in inactive preprocessor branches.
// Code in inactive preprocessor branches has the same styles shifted by this offset.
constexpr int inactiveOffset = 0x40;

QList<int> cppStrings() {
    return {QsciLexerCPP::DoubleQuotedString, QsciLexerCPP::SingleQuotedString,         QsciLexerCPP::VerbatimString,
            QsciLexerCPP::RawString,          QsciLexerCPP::TripleQuotedVerbatimString, QsciLexerCPP::HashQuotedString};
}

void paintCpp(QsciLexer *lexer, const QList<int> &styles, const QColor &colour) {
    for (int style : styles) {
        lexer->setColor(colour, style);
        lexer->setColor(colour, style | inactiveOffset);
    }
}

void emboldenCpp(QsciLexer *lexer, const QList<int> &styles) {
    for (int style : styles) embolden(lexer, QList<int>{style, style | inactiveOffset});
}

} // namespace

bool languageNameLess(const QString &a, const QString &b) {
    QString keyA = a, keyB = b;
    keyA.remove(QLatin1Char('-'));
    keyB.remove(QLatin1Char('-'));
    const int order = keyA.compare(keyB, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

HighlighterRegistry::HighlighterRegistry(QObject *parent) : QObject(parent) {
    m_general = new GeneralLexer(this);
    m_uri = new UriLexer(this);
    m_cobol = new CobolLexer(this);

    add("AWK", "awk", "AWK Scripts (*.awk)|*.awk", new AwkLexer(this));
    add("Borland Forms", "dfm", "Borland Form Files (*.dfm;*.xfm)|*.dfm;*.xfm", new DfmLexer(this));
    add("C#", "cs", "C# Files (*.cs)|*.cs", new CSharpLexer(this));
    add("C/C++", "cpp", "C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp", new QsciLexerCPP(this));
    add("CA-Clipper", "cac", "CA-Clipper Files (*.prg;*.ch;*.inc)|*.prg;*.ch;*.inc", ScintillaLexers::clipper(this));
    add("Cascading Style Sheet", "css", "Cascading Stylesheets (*.css)|*.css", new QsciLexerCSS(this));
    add("COBOL", "cobol", "COBOL Files (*.cbl;*.cob)|*.cbl;*.cob", m_cobol);
    add("CORBA IDL", "idl", "CORBA IDL Files (*.idl)|*.idl", new CorbaIdlLexer(this));
    add("Fortran", "fortran", "Fortran Files (*.for)|*.for", new QsciLexerFortran77(this));
    add("Foxpro", "fox", "Foxpro Files (*.prg)|*.prg", ScintillaLexers::foxPro(this));
    add("General", "gen", QString(), m_general);
    add("HTML", "html", "HTML Document (*.htm,*.html)|*.htm;*.html", new HtmlLexer(this));
    add("INI File", "ini", "INI Files (*.ini)|*.ini", new IniLexer(this));
    add("Java", "java", "Java Files (*.java)|*.java", new JavaLexer(this));
    add("JavaScript", "js", "Javascript Files (*.js)|*.js", new JavaScriptLexer(this));
    add("Modula 3", "m3", "Modula-3 Files (*.m3)|*.m3", ScintillaLexers::modula3(this));
    add("MS VBScript", "vbs", "VBScript Files (*.vbs)|*.vbs", ScintillaLexers::vbScript(this));
    add("MS-DOS Batch", "bat", "MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd", new BatchLexer(this));
    add("Object Pascal", "pas", "Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc",
        new PascalLexer(this));
    add("Perl", "perl", "Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi", new QsciLexerPerl(this));
    add("PHP", "php", "PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc", new PhpLexer(this));
    add("Python", "python", "Python Files (*.py)|*.py", new PythonLexer(this));
    add("Ruby", "ruby", "Ruby Files (*.rb;*.rbw)|*.rb;*.rbw", new RubyLexer(this));
    add("SQL", "sql", "SQL Files (*.sql)|*.sql", new SybaseSqlLexer(this));
    add("Tcl/Tk", "tcl", "Tcl/Tk Files (*.tcl)|*.tcl", new TclLexer(this));
    add("TeX", "tex", "TeX Files (*.tex)|*.tex", new TexLexer(this));
    add("UNIX Shell Script", "unix", "UNIX Shell Scripts (*.sh)|*.sh", new ShellLexer(this));
    add("URI", "url", "All Files (*.*)|*.*", m_uri);
    add("Visual Basic", "basic", "Visual Basic Files (*.bas)|*.bas", ScintillaLexers::visualBasic(this));
    add("Vrml97", "vrml", "Vrml97/X3D World (*.wrl;*.wrml;*.vrl;*.vrml;*.x3d)|*.wrl;*.wrml;*.vrl;*.vrml;*.x3d",
        new VrmlLexer(this));
    add("x86 Assembly", "assm", "x86 Assembly Files (*.asm)|*.asm", new AsmLexer(this));
    add("XML", "xml", "XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd",
        new QsciLexerXML(this));

    // The editor's default font, as the desktop can show it.
    setBaseFont(toQFont(FontValue{}));
    applyStartupLooks();
    collectHighlighters();
}

HighlighterRegistry::~HighlighterRegistry() = default;

void HighlighterRegistry::add(const QString &name, const QString &component, const QString &filter, QsciLexer *lexer) {
    m_highlighters.push_back({name, component, filter, lexer, nullptr});
}

// The looks the main window gives its highlighters beyond their defaults.
void HighlighterRegistry::applyStartupLooks() {
    const QColor activeCaption = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);

    paint(byComponent("html"), {QsciLexerHTML::Entity}, C::Purple);

    QsciLexer *js = byComponent("js");
    paintCpp(js, {QsciLexerCPP::Identifier}, activeCaption);
    paintCpp(js, {QsciLexerCPP::Keyword}, C::Purple);
    paintCpp(js, {QsciLexerCPP::KeywordSet2}, C::Maroon);
    emboldenCpp(js, {QsciLexerCPP::GlobalClass});
    paintCpp(js, cppStrings(), C::Gray);

    QsciLexer *css = byComponent("css");
    paint(css,
          {QsciLexerCSS::CSS1Property, QsciLexerCSS::CSS2Property, QsciLexerCSS::CSS3Property,
           QsciLexerCSS::ExtendedCSSProperty},
          C::Purple);
    paint(css, {QsciLexerCSS::DoubleQuotedString, QsciLexerCSS::SingleQuotedString}, C::Gray);

    QsciLexer *php = byComponent("php");
    paint(php, {QsciLexerHTML::PHPDefault}, C::Blue);
    paint(php, {QsciLexerHTML::PHPKeyword}, C::Purple);
    paint(php, {QsciLexerHTML::PHPDoubleQuotedString, QsciLexerHTML::PHPSingleQuotedString}, C::Gray);
    paint(php, {QsciLexerHTML::PHPVariable, QsciLexerHTML::PHPDoubleQuotedVariable, PhpLexer::PHPComplexVariable},
          C::Green);

    QsciLexer *cpp = byComponent("cpp");
    paintCpp(cpp, {QsciLexerCPP::PreProcessor}, C::Green);
    emboldenCpp(cpp, {QsciLexerCPP::PreProcessor});
    paintCpp(cpp, {QsciLexerCPP::Identifier}, C::Blue);
    paintCpp(cpp, {QsciLexerCPP::UnclosedString}, C::Red);
    paintCpp(cpp, {QsciLexerCPP::Keyword}, C::Purple);
    paintCpp(cpp, cppStrings(), C::Gray);

    QsciLexer *java = byComponent("java");
    paintCpp(java, {QsciLexerCPP::Identifier}, C::Blue);
    paintCpp(java, {QsciLexerCPP::UnclosedString}, C::Red);
    paintCpp(java, {QsciLexerCPP::Keyword}, C::Purple);
    paintCpp(java, cppStrings(), C::Gray);

    QsciLexer *perl = byComponent("perl");
    paint(perl, {QsciLexerPerl::Identifier}, C::Blue);
    paint(perl, {QsciLexerPerl::Error}, C::Red);
    paint(perl, {QsciLexerPerl::Keyword}, C::Purple);
    paint(perl, {QsciLexerPerl::Operator}, C::Maroon);
    paint(perl, {QsciLexerPerl::POD, QsciLexerPerl::PODVerbatim}, C::Green);
    paint(perl,
          {QsciLexerPerl::DoubleQuotedString, QsciLexerPerl::SingleQuotedString, QsciLexerPerl::QuotedStringQ,
           QsciLexerPerl::QuotedStringQQ, QsciLexerPerl::QuotedStringQW, QsciLexerPerl::DoubleQuotedStringVar,
           QsciLexerPerl::QuotedStringQQVar, QsciLexerPerl::SingleQuotedHereDocument,
           QsciLexerPerl::DoubleQuotedHereDocument, QsciLexerPerl::DoubleQuotedHereDocumentVar},
          C::Gray);
    paint(perl, {QsciLexerPerl::Scalar, QsciLexerPerl::Array, QsciLexerPerl::Hash, QsciLexerPerl::SymbolTable},
          C::Teal);

    QsciLexer *pas = byComponent("pas");
    embolden(pas, {QsciLexerPascal::Asm});
    paint(pas, {QsciLexerPascal::Comment, QsciLexerPascal::CommentParenthesis, QsciLexerPascal::CommentLine}, C::Navy);
    paint(pas, {QsciLexerPascal::PreProcessor, QsciLexerPascal::PreProcessorParenthesis}, C::Green);
}

void HighlighterRegistry::collectHighlighters() {
    // Visited from the last to the first: of two with the same name the later one wins.
    for (auto it = m_highlighters.rbegin(); it != m_highlighters.rend(); ++it) {
        const bool known = std::any_of(m_list.cbegin(), m_list.cend(), [&](const HighlighterEntry &e) {
            return e.name.compare(it->name, Qt::CaseInsensitive) == 0;
        });
        if (!known) {
            const HighlighterEntry entry{it->name, it->lexer};
            const auto pos = std::upper_bound(
                m_list.begin(), m_list.end(), entry,
                [](const HighlighterEntry &a, const HighlighterEntry &b) { return languageNameLess(a.name, b.name); });
            m_list.insert(pos, entry);
        }
    }
}

const HighlighterRegistry::Highlighter *HighlighterRegistry::find(const QsciLexer *lexer) const {
    if (!lexer) return nullptr;
    const auto it = std::find_if(m_highlighters.cbegin(), m_highlighters.cend(),
                                 [lexer](const Highlighter &h) { return h.lexer == lexer; });
    return it == m_highlighters.cend() ? nullptr : &*it;
}

QString HighlighterRegistry::highlighterFilter() const {
    QString result;
    for (const HighlighterEntry &entry : m_list) {
        const QString f = filter(entry.lexer);
        if (f.isEmpty()) continue;
        result += f;
        if (!f.endsWith(QLatin1Char('|'))) result += QLatin1Char('|');
    }
    return result;
}

QsciLexer *HighlighterRegistry::highlighterForExtension(const QString &extension) const {
    return ::highlighterForExtension(m_list, extension, [this](const QsciLexer *l) { return filter(l); });
}

QsciLexer *HighlighterRegistry::byName(const QString &languageName) const {
    for (const HighlighterEntry &entry : m_list)
        if (entry.name.compare(languageName, Qt::CaseInsensitive) == 0) return entry.lexer;
    return nullptr;
}

QsciLexer *HighlighterRegistry::byComponent(const QString &component) const {
    for (const Highlighter &h : m_highlighters)
        if (h.component.compare(component, Qt::CaseInsensitive) == 0) return h.lexer;
    return nullptr;
}

QString HighlighterRegistry::languageName(const QsciLexer *lexer) const {
    const Highlighter *h = find(lexer);
    return h ? h->name : noHighlight;
}

QString HighlighterRegistry::componentName(const QsciLexer *lexer) const {
    const Highlighter *h = find(lexer);
    return h ? h->component : QString();
}

QString HighlighterRegistry::filter(const QsciLexer *lexer) const {
    const Highlighter *h = find(lexer);
    return h ? h->filter : QString();
}

void HighlighterRegistry::setFilter(QsciLexer *lexer, const QString &filter) {
    if (auto *h = const_cast<Highlighter *>(find(lexer))) h->filter = filter;
}

void HighlighterRegistry::setPendingLooks(QsciLexer *lexer, std::function<void()> apply) {
    if (const Highlighter *h = find(lexer)) h->pendingLooks = std::move(apply);
}

void HighlighterRegistry::ensureLooks(QsciLexer *lexer) const {
    const Highlighter *h = lexer ? find(lexer) : nullptr;
    // Taken out first: applying the looks asks for the attributes.
    if (std::function<void()> apply = h ? std::exchange(h->pendingLooks, {}) : nullptr) apply();
}

AttributeTable *HighlighterRegistry::attributes(QsciLexer *lexer) const {
    ensureLooks(lexer);
    const Highlighter *h = find(lexer);
    if (!h) return nullptr;
    // Built when first asked for: most runs never address attributes by name.
    if (!h->attributes) h->attributes = std::make_unique<AttributeTable>(h->lexer);
    return h->attributes.get();
}

void HighlighterRegistry::setBaseFont(const QFont &font) {
    for (const Highlighter &h : m_highlighters) {
        h.lexer->setDefaultFont(font);
        for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
            if (h.lexer->description(style).isEmpty()) continue;
            const QFont old = h.lexer->font(style);
            QFont changed = font;
            changed.setBold(old.bold());
            changed.setItalic(old.italic());
            changed.setUnderline(old.underline());
            changed.setStrikeOut(old.strikeOut());
            h.lexer->setFont(changed, style);
        }
    }
}

QString HighlighterRegistry::applyHighlighter(QsciScintilla *editor, QsciLexer *lexer) const {
    if (!editor) return languageName(lexer);
    editor->setLexer(lexer);
    if (!lexer) {
        // Without a lexer the text must lose the colours of the previous one.
        editor->SendScintilla(QsciScintillaBase::SCI_SETLEXER, QsciScintillaBase::SCLEX_NULL);
        editor->SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
    }
    return languageName(lexer);
}
