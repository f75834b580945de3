// A highlighter over one of the editor component's built-in lexers that has no ready-made class, chosen by name.
#include "ScintillaLexer.h"

// Adapts lexers that the editor component finds by name, pairing each with a table of style
// numbers, names, colours and fonts and with a set of word lists. The constructor copies the two
// names and takes over the table and lists. After that nothing changes them, and the overrides
// below only answer the component's queries from these members. The factory functions at the end
// choose the lexer name, table and lists for one language, and several share a table or a list.
// The style enums, the tables and the order of the word lists must all agree with the built-in
// lexer that is named.
ScintillaLexer::ScintillaLexer(const char *language, const char *lexerName, TokenStyles styles,
                               QList<QByteArray> keywordSets, bool caseSensitive, QObject *parent)
    : QsciLexer(parent), m_language(language), m_lexerName(lexerName), m_styles(std::move(styles)),
      m_keywordSets(std::move(keywordSets)), m_caseSensitive(caseSensitive) {}

// The pointer leads into a member of this object, so it stays valid only while the highlighter
// lives.
const char *ScintillaLexer::language() const { return m_language.constData(); }

// The component picks the built-in lexer by this name, while language() is the name for people:
// "Foxpro" and "CA-Clipper" both run on "flagship".
const char *ScintillaLexer::lexer() const { return m_lexerName.constData(); }

// A style number without a row in the table gives an empty string, which is how a QsciLexer says
// that the style is not used.
QString ScintillaLexer::description(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    return s ? s->name : QString();
}

QColor ScintillaLexer::defaultColor(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    // Two cases fall back to the base class: a style with no row, and a row whose colour was left
    // as {}, which makes an invalid QColor. B_OPERATOR is such a row, so symbols take the default
    // text colour.
    return s && s->colour.isValid() ? s->colour : QsciLexer::defaultColor(style);
}

// Only the font style comes from the table; the rest starts from the base class font for that
// style, and a style with no row keeps that font as it is.
QFont ScintillaLexer::defaultFont(int style) const {
    const TokenStyle *s = findTokenStyle(m_styles, style);
    const QFont font = QsciLexer::defaultFont(style);
    return s ? withFontStyle(font, s->fontStyle) : font;
}

// Sets count from 1 but the list from 0, so set 1 reads element 0. With the two lists of Visual
// Basic, set 2 gives the functions and set 3 gives null. The pointer leads into m_keywordSets and
// lives as long as this object.
const char *ScintillaLexer::keywords(int set) const {
    return set >= 1 && set <= m_keywordSets.size() ? m_keywordSets[set - 1].constData() : nullptr;
}

bool ScintillaLexer::caseSensitive() const { return m_caseSensitive; }

namespace C = TokenColour;

namespace {

// The styles of the Basic lexers.
enum BasicStyle {
    // The values run from 0 to 18 by position alone and are the numbers the built-in lexer writes
    // into the text. Inserting, removing or moving an entry would shift those after it and colour
    // the wrong tokens.
    B_DEFAULT,
    B_COMMENT,
    B_NUMBER,
    B_KEYWORD,
    B_STRING,
    B_PREPROCESSOR,
    B_OPERATOR,
    B_IDENTIFIER,
    B_DATE,
    B_STRINGEOL,
    // Words of the second list get this style, which is why the table names it "Function".
    B_KEYWORD2,
    B_KEYWORD3,
    B_KEYWORD4,
    B_CONSTANT,
    B_ASM,
    B_LABEL,
    B_ERROR,
    B_HEXNUMBER,
    B_BINNUMBER
};

// The words are in lower case because the lexer lowers the text before it looks a word up.
// Adjacent literals are joined as they stand, so each piece but the last must end in a space, or
// two words would merge into one.
const char *const basicKeywords =
    "addressof alias and as attribute base begin binary boolean byref byte byval call case cbool cbyte "
    "ccur cdate cdbl cint clng compare const csng cstr currency cvar cverr date declare defbool defbyte "
    "defcur defdate defdbl defdec defint deflng defobj defsng defstr defvar dim do double each else elseif "
    "empty end enum eqv erase error event exit explicit false for friend function get global gosub goto "
    "if imp implements in input integer is let lib like load long loop lset me mid mod module new next not "
    "nothing null object on option optional or paramarray preserve print private property public raiseevent "
    "randomize redim rem resume return rset select set single static step stop string sub then to true type "
    "typeof unload until variant wend while with withevents xor";

const char *const basicFunctions =
    "abs array asc atn chr choose command cos createobject curdir cvdate dateadd datediff datepart "
    "dateserial datevalue day dir doevents environ eof err error exp fileattr filedatetime filelen fix "
    "format freefile getattr getobject hex hour iif instr int isarray isdate isempty iserror ismissing "
    "isnull isnumeric isobject lbound lcase left len loc lof log ltrim minute month msgbox now oct "
    "partition replace right rnd round rtrim second seek sgn shell sin space split sqr str strcomp "
    "strconv switch tab tan time timer timeserial timevalue trim typename ubound ucase val vartype weekday "
    "year";

// This is not a subset of basicKeywords: "class" is only here, and conversions such as "cbool" are
// in vbScriptFunctions instead. CBool is therefore a bold reserved word in Visual Basic but a
// function in VBScript.
const char *const vbScriptKeywords =
    "and as byref byval call case class const dim do each else elseif empty end eqv erase error exit "
    "explicit false for function get goto if imp in is let loop mod new next not nothing null on option "
    "or preserve private property public randomize redim rem resume select set step sub then to true until "
    "wend while with xor";

const char *const vbScriptFunctions =
    "abs array asc atn cbool cbyte ccur cdate cdbl chr cint clng cos createobject csng cstr date dateadd "
    "datediff datepart dateserial datevalue day escape eval exp filter fix formatcurrency formatdatetime "
    "formatnumber formatpercent getlocale getobject getref hex hour inputbox instr instrrev int isarray "
    "isdate isempty isnull isnumeric isobject join lbound lcase left len loadpicture log ltrim mid minute "
    "month monthname msgbox now oct replace rgb right rnd round rtrim scriptengine second setlocale sgn sin "
    "space split sqr strcomp string strreverse tan time timer timeserial timevalue trim typename ubound "
    "ucase unescape vartype weekday weekdayname year";

// The four parameters are what differs between the two Basic highlighters. They share one type, so
// swapped arguments still compile and merely exchange colours.
TokenStyles basicStyles(const QColor &keyword, const QColor &identifier, const QColor &string, const QColor &comment) {
    // A row holds the style number, its name, its colour and, where given, a font style. Rows are
    // found by number, so their order here does not matter, unlike that of the enum.
    return {{B_DEFAULT, "Space", {}},
            {B_COMMENT, "Comment", comment, FontItalic},
            {B_NUMBER, "Number", C::Blue},
            {B_KEYWORD, "Reserved Word", keyword, FontBold},
            {B_STRING, "String", string},
            {B_PREPROCESSOR, "Preprocessor", C::Brown},
            {B_OPERATOR, "Symbol", {}},
            {B_IDENTIFIER, "Identifier", identifier},
            {B_DATE, "Date", C::Teal},
            {B_STRINGEOL, "Unterminated String", C::Red},
            {B_KEYWORD2, "Function", C::Maroon},
            {B_KEYWORD3, "Keyword 3", C::Maroon},
            {B_KEYWORD4, "Keyword 4", C::Maroon},
            {B_CONSTANT, "Constant", C::Teal},
            {B_ASM, "Assembler", {}, FontBold},
            {B_LABEL, "Label", C::Brown, FontBold},
            {B_ERROR, "Error", C::Red},
            {B_HEXNUMBER, "Hex Number", C::Blue},
            {B_BINNUMBER, "Binary Number", C::Blue}};
}

// The styles of the xBase lexer used for CA-Clipper and FoxPro.
enum XBaseStyle {
    // As with the Basic styles, position gives the number, here 0 to 20, and it must match what
    // the "flagship" lexer writes.
    FS_DEFAULT,
    FS_COMMENT,
    FS_COMMENTLINE,
    FS_COMMENTDOC,
    FS_COMMENTLINEDOC,
    FS_COMMENTDOCKEYWORD,
    FS_COMMENTDOCKEYWORDERROR,
    FS_KEYWORD,
    FS_KEYWORD2,
    FS_KEYWORD3,
    FS_KEYWORD4,
    FS_NUMBER,
    FS_STRING,
    FS_PREPROCESSOR,
    FS_OPERATOR,
    FS_IDENTIFIER,
    FS_DATE,
    FS_STRINGEOL,
    FS_CONSTANT,
    FS_WORDOPERATOR,
    FS_DISABLEDCODE
};

// There are no parameters, so Clipper and FoxPro look the same and a change here shows in both.
TokenStyles xBaseStyles() {
    return {{FS_DEFAULT, "Space", {}},
            {FS_COMMENT, "Comment", C::Green, FontItalic},
            {FS_COMMENTLINE, "Line Comment", C::Green, FontItalic},
            {FS_COMMENTDOC, "Documentation Comment", C::Green, FontItalic},
            {FS_COMMENTLINEDOC, "Documentation Line Comment", C::Green, FontItalic},
            {FS_COMMENTDOCKEYWORD, "Documentation Keyword", C::Teal},
            {FS_COMMENTDOCKEYWORDERROR, "Documentation Keyword Error", C::Red},
            {FS_KEYWORD, "Reserved Word", C::Navy, FontBold},
            {FS_KEYWORD2, "Function", C::Purple},
            {FS_KEYWORD3, "Procedure Keyword", C::Navy, FontBold},
            {FS_KEYWORD4, "Class Keyword", C::Maroon, FontBold},
            {FS_NUMBER, "Number", C::Blue},
            {FS_STRING, "String", C::DarkRed},
            {FS_PREPROCESSOR, "Preprocessor", C::Brown},
            {FS_OPERATOR, "Symbol", {}},
            {FS_IDENTIFIER, "Identifier", {}},
            {FS_DATE, "Date", C::Teal},
            {FS_STRINGEOL, "Unterminated String", C::Red},
            {FS_CONSTANT, "Constant", C::Teal},
            {FS_WORDOPERATOR, "Word Operator", C::Navy, FontBold},
            {FS_DISABLEDCODE, "Disabled Code", C::Gray}};
}

// Both xBase highlighters use this as their first word list: Clipper as it stands, FoxPro with
// more words appended. A word that belongs to one dialect only should go into that factory's own
// list.
const char *const xBaseCommands =
    "accept append average begin browse call cancel case clear close commit continue copy count create "
    "declare default delete dir display do else elseif end endcase enddo endif endfor endwhile eject erase "
    "exit external field find for function go goto if index init input join keyboard label list local "
    "locate loop memvar menu next note otherwise pack parameters private procedure public quit read recall "
    "reindex release rename replace request restore return run save say seek select set skip sort static "
    "store sum text to total type unlock update use wait while with zap";

} // namespace

namespace ScintillaLexers {

// As in the other factories, the object comes from new and belongs to parent; with a null parent
// the caller must delete it.
ScintillaLexer *visualBasic(QObject *parent) {
    return new ScintillaLexer("Visual Basic", "vb", basicStyles(C::Navy, C::Blue, C::DarkRed, C::Navy),
                              {basicKeywords, basicFunctions}, false, parent);
}

ScintillaLexer *vbScript(QObject *parent) {
    // "vbscript" is a lexer name of its own, separate from "vb", though both write the same style
    // numbers and so can share basicStyles.
    return new ScintillaLexer("MS VBScript", "vbscript", basicStyles(C::Purple, C::Blue, C::Gray, C::Green),
                              {vbScriptKeywords, vbScriptFunctions}, false, parent);
}

ScintillaLexer *modula3(QObject *parent) {
    enum {
        // The numbers run from 0 to 17 by position and must match those of the "modula" lexer.
        DEFAULT,
        COMMENT,
        DOXYCOMM,
        DOXYKEY,
        KEYWORD,
        RESERVED,
        NUMBER,
        BASENUM,
        FLOAT,
        STRING,
        STRSPEC,
        CHAR,
        CHARSPEC,
        PROC,
        PRAGMA,
        PRGKEY,
        OPERATOR,
        BADSTR
    };
    // PROC has no colour but is bold, so procedure names stand out by weight alone, in the default
    // colour.
    const TokenStyles styles{{DEFAULT, "Space", {}},
                             {COMMENT, "Comment", C::Green, FontItalic},
                             {DOXYCOMM, "Documentation Comment", C::Green, FontItalic},
                             {DOXYKEY, "Documentation Keyword", C::Teal},
                             {KEYWORD, "Reserved Word", C::Navy, FontBold},
                             {RESERVED, "Standard Identifier", C::Purple},
                             {NUMBER, "Number", C::Blue},
                             {BASENUM, "Based Number", C::Blue},
                             {FLOAT, "Float", C::Blue},
                             {STRING, "String", C::DarkRed},
                             {STRSPEC, "String Escape", C::Maroon},
                             {CHAR, "Character", C::DarkRed},
                             {CHARSPEC, "Character Escape", C::Maroon},
                             {PROC, "Procedure Name", {}, FontBold},
                             {PRAGMA, "Pragma", C::Brown},
                             {PRGKEY, "Pragma Keyword", C::Brown, FontBold},
                             {OPERATOR, "Symbol", {}},
                             {BADSTR, "Bad String", C::Red}};
    return new ScintillaLexer(
        "Modula 3", "modula", styles,
        {"AND ANY ARRAY AS BEGIN BITS BRANDED BY CASE CONST DIV DO ELSE ELSIF END EVAL EXCEPT EXCEPTION EXIT "
         "EXPORTS FINALLY FOR FROM GENERIC IF IMPORT IN INTERFACE LOCK LOOP METHODS MOD MODULE NOT OBJECT OF "
         "OR OVERRIDES PROCEDURE RAISE RAISES READONLY RECORD REF REPEAT RETURN REVEAL ROOT SET THEN TO TRY "
         "TYPE TYPECASE UNSAFE UNTIL UNTRACED VALUE VAR WHILE WITH",
         "ABS ADDRESS ADR ADRSIZE BITSIZE BOOLEAN BYTESIZE CARDINAL CEILING CHAR DEC DISPOSE EXTENDED FALSE "
         "FIRST FLOAT FLOOR INC INTEGER ISTYPE LAST LONGREAL LOOPHOLE MAX MIN MUTEX NARROW NEW NIL NULL NUMBER "
         "ORD REAL REFANY ROUND SUBARRAY TEXT TRUE TRUNC TYPECODE VAL",
         "", "INLINE ASSERT TRACE FATAL UNUSED OBSOLETE CALLBACK EXPORTED PRAGMA NOWARN LINE LL LL.sup SPEC",
         "\\ ' \" n t r f", ""},
        true, parent);
}

// Five lists are passed, so keywords() answers sets 1 to 5 and gives null from 6 on.
ScintillaLexer *clipper(QObject *parent) {
    return new ScintillaLexer(
        "CA-Clipper", "flagship", xBaseStyles(),
        {xBaseCommands,
         "aadd abs alert alias alltrim array asc ascan asize atail bof chr col ctod date day dbappend dbcloseall "
         "dbcommit dbcreate dbdelete dbeval dbgobottom dbgoto dbgotop dbseek dbselectarea dbskip dbusearea "
         "deleted descend dtoc dtos empty eof eval file found int lastrec left len lower ltrim max min month "
         "pad padc padl padr pcount recno replicate right round row rtrim seconds select space str strtran "
         "stuff substr time transform trim type upper used val valtype year",
         "class method data endclass inherit from", "", ""},
        false, parent);
}

ScintillaLexer *foxPro(QObject *parent) {
    // The QByteArray makes the + possible, since two plain character pointers cannot be added. The
    // space before "define" keeps it apart from "zap", the last shared command; without it the
    // list would hold "zapdefine" and lose both words.
    return new ScintillaLexer(
        "Foxpro", "flagship", xBaseStyles(),
        {QByteArray(xBaseCommands)
             + " define enddefine endproc endfunc endtext endscan endtry finally lparameters "
               "nodefault scan try catch throw this thisform",
         "alen allt alltrim at between cdow chr cmonth createobject ctod date datetime dow dtoc empty evaluate "
         "file iif inlist int isnull left len lower ltrim max messagebox min mod nvl occurs padl padr proper "
         "recno right round rtrim seek space str strtran stuff substr sys time transform trim type upper val "
         "vartype",
         "class procedure function", "", ""},
        false, parent);
}

} // namespace ScintillaLexers
