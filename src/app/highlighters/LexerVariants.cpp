// Ready-made highlighters of the editor component adapted to this editor's languages.
#include "LexerVariants.h"

#include <QByteArray>

namespace {
// Code in inactive preprocessor branches has the C-family styles shifted by this offset.
constexpr int inactiveOffset = 0x40;
} // namespace

// ---------------------------------------------------------------- JavaScript

JavaScriptLexer::JavaScriptLexer(QObject *parent) : QsciLexerJavaScript(parent) {
    // Backquoted template literals, "${...}" included, are strings.
    setHighlightBackQuotedStrings(true);
}

const char *JavaScriptLexer::keywords(int set) const {
    if (set == 1)
        return "async await break case catch class const continue debugger default delete do else enum "
               "export extends false finally for from function get if implements import in instanceof "
               "interface let new null of package private protected public return set static super switch "
               "this throw true try typeof var void while with yield "
               // Reserved in older editions and still not usable as names in many engines.
               "abstract boolean byte char double final float goto int long native short synchronized throws "
               "transient volatile";
    if (set == 2)
        return "alert Array blur Boolean clearInterval clearTimeout close confirm Date decodeURI "
               "decodeURIComponent document encodeURI encodeURIComponent escape eval focus history isFinite "
               "isNaN JSON location Math navigator Number Object open parseFloat parseInt prompt RegExp screen "
               "setInterval setTimeout String undefined unescape window console Infinity NaN Map Set WeakMap "
               "WeakSet Promise Symbol Proxy Reflect BigInt globalThis fetch";
    if (set == 4)
        return "onabort onblur onchange onclick ondblclick onerror onfocus onkeydown onkeypress onkeyup onload "
               "onmousedown onmousemove onmouseout onmouseover onmouseup onreset onresize onselect onsubmit "
               "onunload";
    return QsciLexerJavaScript::keywords(set);
}

QString JavaScriptLexer::description(int style) const {
    switch (style & ~inactiveOffset) {
    case KeywordSet2:
        return style & inactiveOffset ? QStringLiteral("Inactive non-reserved keyword")
                                      : QStringLiteral("Non-reserved keyword");
    case GlobalClass: return style & inactiveOffset ? QStringLiteral("Inactive event") : QStringLiteral("Event");
    case RawString:
        return style & inactiveOffset ? QStringLiteral("Inactive template literal")
                                      : QStringLiteral("Template literal");
    default: return QsciLexerJavaScript::description(style);
    }
}

// ---------------------------------------------------------------- Java

JavaLexer::JavaLexer(QObject *parent) : QsciLexerJava(parent) { setHighlightTripleQuotedStrings(true); }

const char *JavaLexer::keywords(int set) const {
    if (set == 1)
        return "abstract assert boolean break byte case catch char class const continue default do double "
               "else enum extends final finally float for goto if implements import instanceof int interface "
               "long native new package private protected public return short static strictfp super switch "
               "synchronized this throw throws transient try void volatile while true false null "
               "var yield record sealed permits";
    return QsciLexerJava::keywords(set);
}

// The C-family lexer takes a "_" after digits for a user-defined literal suffix, which
// Java does not have: there "123_456L" is a number with digit separators.
QString JavaLexer::description(int style) const {
    switch (style & ~inactiveOffset) {
    case UserLiteral: return QsciLexerJava::description(Number | (style & inactiveOffset));
    case TripleQuotedVerbatimString:
        return style & inactiveOffset ? QStringLiteral("Inactive text block") : QStringLiteral("Text block");
    default: return QsciLexerJava::description(style);
    }
}

QColor JavaLexer::defaultColor(int style) const {
    if ((style & ~inactiveOffset) == UserLiteral) return QsciLexerJava::defaultColor(Number | (style & inactiveOffset));
    return QsciLexerJava::defaultColor(style);
}

// ---------------------------------------------------------------- C#

CSharpLexer::CSharpLexer(QObject *parent) : QsciLexerCSharp(parent) {}

const char *CSharpLexer::keywords(int set) const {
    if (set == 1)
        return "abstract as base bool break byte case catch char checked class const continue decimal default "
               "delegate do double else enum event explicit extern false finally fixed float for foreach goto "
               "if implicit in int interface internal is lock long namespace new null object operator out "
               "override params private protected public readonly ref return sbyte sealed short sizeof "
               "stackalloc static string struct switch this throw true try typeof uint ulong unchecked unsafe "
               "ushort using virtual void volatile while "
               // Contextual keywords.
               "add alias and ascending async await by descending dynamic equals file from get global group "
               "init into join let managed nameof nint not notnull nuint on or orderby partial record remove "
               "required scoped select set unmanaged value var when where with yield";
    return QsciLexerCSharp::keywords(set);
}

// ---------------------------------------------------------------- CORBA IDL

CorbaIdlLexer::CorbaIdlLexer(QObject *parent) : QsciLexerIDL(parent) {}

const char *CorbaIdlLexer::keywords(int set) const {
    if (set == 1)
        return "abstract any attribute boolean case char component const consumes context custom default "
               "double emits enum eventtype exception factory FALSE finder fixed float getraises home import in "
               "inout interface local long module multiple native Object octet oneway out primarykey private "
               "provides public publishes raises readonly sequence setraises short string struct supports "
               "switch TRUE truncatable typedef typeid typeprefix union unsigned uses ValueBase valuetype void "
               "wchar wstring";
    return QsciLexerIDL::keywords(set);
}

// ---------------------------------------------------------------- Object Pascal

PascalLexer::PascalLexer(QObject *parent) : QsciLexerPascal(parent) {}

const char *PascalLexer::keywords(int set) const {
    if (set == 1)
        return "absolute abstract and array as asm assembler automated begin case cdecl class const "
               "constructor delayed deprecated destructor dispid dispinterface div do downto dynamic else end "
               "except experimental export exports external far file final finalization finally for forward "
               "function goto helper if implementation in inherited initialization inline interface is label "
               "library message mod near nil not object of on operator or out overload override packed pascal "
               "platform private procedure program property protected public published raise record reference "
               "register reintroduce repeat resourcestring safecall sealed set shl shr static stdcall strict "
               "string then threadvar to try type unit unsafe until uses var varargs virtual while winapi with "
               "xor add default implements index name nodefault read readonly remove stored write writeonly "
               "package contains requires "
               // Predeclared types and constants.
               "ansichar ansistring boolean byte bytebool cardinal char comp currency double extended false "
               "int64 integer longbool longint longword nativeint nativeuint olevariant pansichar pchar pointer "
               "pwidechar real real48 shortint shortstring single smallint tclass text textfile tobject true "
               "uint64 unicodestring variant widechar widestring word wordbool";
    return QsciLexerPascal::keywords(set);
}

// ---------------------------------------------------------------- Python

PythonLexer::PythonLexer(QObject *parent) : QsciLexerPython(parent) {}

const char *PythonLexer::keywords(int set) const {
    if (set == 1)
        return "False None True and as assert async await break class continue def del elif else except "
               "finally for from global if import in is lambda nonlocal not or pass raise return try while "
               "with yield";
    return QsciLexerPython::keywords(set);
}

// ---------------------------------------------------------------- HTML

HtmlLexer::HtmlLexer(QObject *parent) : QsciLexerHTML(parent) {}

const char *HtmlLexer::keywords(int set) const {
    if (set != 1) return QsciLexerHTML::keywords(set);
    // One list of elements and attributes, in lower case (the lexer compares HTML names in lower
    // case); a word starting with "^" stands for every name it begins.
    static const QByteArray words =
        QByteArray(QsciLexerHTML::keywords(1))
        // Elements.
        + " article aside audio bdi canvas data datalist details dialog embed figcaption figure footer "
          "header hgroup main mark math meter nav output picture progress rp rt ruby search section slot "
          "source summary svg template time track video wbr "
          // Older elements pages still use (and the tag bars insert).
          "marquee nobr noembed "
          // Global attributes.
          "^aria- ^data- autocapitalize autofocus contenteditable draggable enterkeyhint hidden inert "
          "inputmode is itemid itemprop itemref itemscope itemtype nonce popover role slot spellcheck "
          "translate writingsuggestions "
          // Attributes of particular elements.
          "allow allowfullscreen as async autocomplete autoplay blocking controls crossorigin decoding "
          "default dirname download fetchpriority form formaction formenctype formmethod formnovalidate "
          "formtarget high imagesizes imagesrcset integrity kind list loading loop low max min minlength "
          "muted nomodule novalidate open optimum pattern ping placeholder playsinline popovertarget "
          "popovertargetaction poster preload referrerpolicy required reversed sandbox shadowrootclonable "
          "shadowrootdelegatesfocus shadowrootmode sizes srcdoc srclang srcset step wrap "
          // The marquee's own attributes.
          "behavior direction scrollamount scrolldelay "
          // Event handler attributes.
          "onabort onafterprint onanimationend onanimationiteration onanimationstart onauxclick "
          "onbeforeinput onbeforematch onbeforeprint onbeforetoggle onbeforeunload oncancel oncanplay "
          "oncanplaythrough onclose oncontextlost oncontextmenu oncontextrestored oncopy oncuechange oncut "
          "ondrag ondragend ondragenter ondragleave ondragover ondragstart ondrop ondurationchange "
          "onemptied onended onerror onfocusin onfocusout onformdata ongotpointercapture onhashchange "
          "oninput oninvalid onlanguagechange onloadeddata onloadedmetadata onloadstart "
          "onlostpointercapture onmessage onmessageerror onmouseenter onmouseleave onoffline ononline "
          "onpagehide onpagereveal onpageshow onpageswap onpaste onpause onplay onplaying onpointercancel "
          "onpointerdown onpointerenter onpointerleave onpointermove onpointerout onpointerover onpointerup "
          "onpopstate onprogress onratechange onrejectionhandled onresize onscroll onscrollend "
          "onsecuritypolicyviolation onseeked onseeking onselectionchange onselectstart onslotchange "
          "onstalled onstorage onsuspend ontimeupdate ontoggle ontouchcancel ontouchend ontouchmove "
          "ontouchstart ontransitionend onunhandledrejection onvolumechange onwaiting onwheel";
    return words.constData();
}

// ---------------------------------------------------------------- PHP

PhpLexer::PhpLexer(QObject *parent) : HtmlLexer(parent) {}

const char *PhpLexer::language() const { return "PHP"; }

const char *PhpLexer::keywords(int set) const {
    // The hypertext lexer compares PHP words in lower case.
    if (set == 5)
        return "__halt_compiler abstract and array as break callable case catch cfunction class clone const "
               "continue declare default die do echo else elseif empty enddeclare endfor endforeach endif "
               "endswitch endwhile enum eval exit extends false final finally fn for foreach function global "
               "goto if implements include include_once instanceof insteadof interface isset list match "
               "namespace new null old_function or parent print private protected public readonly require "
               "require_once return self static switch this throw trait true try unset use var virtual while "
               "xor yield "
               // Types usable in declarations.
               "bool float int iterable mixed never object string void "
               // Predefined names.
               "argc argv e_all e_error e_parse e_warning http_cookie_vars http_env_vars http_get_vars "
               "http_post_files http_post_vars http_server_vars php_os php_self php_version stdclass __class__ "
               "__dir__ __file__ __function__ __line__ __method__ __namespace__ __trait__ __sleep __wakeup";
    return HtmlLexer::keywords(set);
}

QString PhpLexer::description(int style) const {
    if (style == PHPComplexVariable) return QStringLiteral("PHP complex variable");
    return QsciLexerHTML::description(style);
}

QColor PhpLexer::defaultColor(int style) const {
    if (style == PHPComplexVariable) return QsciLexerHTML::defaultColor(PHPDoubleQuotedVariable);
    return QsciLexerHTML::defaultColor(style);
}

// ---------------------------------------------------------------- SQL

SybaseSqlLexer::SybaseSqlLexer(QObject *parent) : QsciLexerSQL(parent) {}

const char *SybaseSqlLexer::keywords(int set) const {
    if (set != 1) return QsciLexerSQL::keywords(set);
    static const QByteArray words =
        QByteArray(QsciLexerSQL::keywords(1))
        + " begin break checkpoint clustered compute convert dbcc deallocate declare dump exec execute "
          "fetch go holdlock identity kill lineno load nonclustered noholdlock numeric_truncation offsets "
          "online perm permanent print proc raiserror readtext reconfigure replace return rowcount save "
          "setuser shared shutdown statistics stripe syb_identity syb_restree temp temporary textsize tran "
          "truncate tsequal waitfor while writetext";
    return words.constData();
}
