// Highlighters the editor component does not provide, or not with the rules these languages
// need: AWK, COBOL, form files, INI files, Tcl/Tk, TeX, VRML97 and x86 assembly.
#include "OwnLexers.h"

#include "LexScan.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace LexScan;
namespace C = TokenColour;

namespace {

// A double- or single-quoted string from i (at the quote) with backslash escapes; returns its end.
int quotedEnd(const Line &line, int i, bool backslashEscapes)
{
    const unsigned char quote = line.at(i);
    for (++i; i < line.length; ++i) {
        const unsigned char c = line.at(i);
        if (backslashEscapes && c == '\\')
            ++i;
        else if (c == quote)
            return i + 1;
        else if (c == '\r' || c == '\n')
            return i;
    }
    return line.length;
}

// The word list numbered set (from 1) of a lexer's lists, or nullptr.
const char *keywordSet(std::initializer_list<const char *> sets, int set)
{
    return set >= 1 && set <= int(sets.size()) ? sets.begin()[set - 1] : nullptr;
}

bool inSet(const char *set, unsigned char c)
{
    return c != 0 && std::strchr(set, c) != nullptr;
}

int numberEnd(const Line &line, int i)
{
    while (i < line.length && (isWordChar(line.at(i)) || line.at(i) == '.'
                               || ((line.at(i) == '+' || line.at(i) == '-')
                                   && (line.at(i - 1) == 'e' || line.at(i - 1) == 'E'))))
        ++i;
    return i;
}

} // namespace

// ---------------------------------------------------------------- AWK

AwkLexer::AwkLexer(QObject *parent)
    : OwnLexer("AWK",
               {{Space, "Space", {}},
                {Comment, "Comment", C::Green, FontItalic},
                {Identifier, "Identifier", {}},
                {ReservedWord, "Reserved Word", C::Navy, FontBold},
                {Function, "Function", C::Purple},
                {Variable, "Variable", C::Maroon},
                {Field, "Field", C::Teal, FontBold},
                {Number, "Number", C::Blue},
                {String, "String", C::DarkRed},
                {RegExp, "Regular Expression", C::Brown},
                {Symbol, "Symbol", {}}},
               parent)
{
}

namespace {
const char *const awkKeywords =
    "BEGIN END BEGINFILE ENDFILE function func if else while for do break "
    "continue next nextfile exit return delete in getline print printf switch "
    "case default";
const char *const awkFunctions =
    "length substr index split sub gsub gensub match sprintf sin cos atan2 "
    "exp log sqrt int rand srand tolower toupper system close fflush strftime "
    "systime mktime asort asorti patsplit";
const char *const awkVariables =
    "NR NF FS OFS ORS RS FILENAME FNR SUBSEP RSTART RLENGTH CONVFMT OFMT "
    "ENVIRON ARGC ARGV ARGIND RT IGNORECASE FIELDWIDTHS FPAT PROCINFO";
} // namespace

const char *AwkLexer::keywords(int set) const
{
    return keywordSet({awkKeywords, awkFunctions, awkVariables}, set);
}

int AwkLexer::styleLine(const char *text, int length, int, char *styles) const
{
    static const WordSet keywords(awkKeywords, true);
    static const WordSet functions(awkFunctions, true);
    static const WordSet variables(awkVariables, true);
    const Line line{text, length, styles};
    // A slash starts a regular expression unless it follows something that has a value.
    bool afterOperand = false;
    int i = 0;
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        bool operand = false;
        if (isSpace(c)) {
            style = Space;
            operand = afterOperand;
        } else if (c == '#') {
            end = length;
            style = Comment;
        } else if (c == '"') {
            end = quotedEnd(line, i, true);
            style = String;
            operand = true;
        } else if (c == '/' && !afterOperand) {
            for (bool inClass = false; end < length && line.at(end) != '\n' && line.at(end) != '\r'; ++end) {
                const unsigned char r = line.at(end);
                if (r == '\\')
                    ++end;
                else if (r == '[')
                    inClass = true;
                else if (r == ']')
                    inClass = false;
                else if (r == '/' && !inClass) {
                    ++end;
                    break;
                }
            }
            style = RegExp;
            operand = true;
        } else if (c == '$') {
            // "$3" is a value; a "$" before a name or a bracket leaves that to what follows.
            end = isDigit(line.at(i + 1)) ? numberEnd(line, i + 1) : i + 1;
            style = Field;
            operand = end > i + 1;
        } else if (isDigit(c) || (c == '.' && isDigit(line.at(i + 1)))) {
            end = numberEnd(line, i);
            style = Number;
            operand = true;
        } else if (isWordStart(c)) {
            end = line.wordEnd(i);
            const int n = end - i;
            style = keywords.contains(text + i, n)    ? ReservedWord
                    : functions.contains(text + i, n) ? Function
                    : variables.contains(text + i, n) ? Variable
                                                      : Identifier;
            operand = style != ReservedWord;
        } else {
            operand = c == ')' || c == ']';
        }
        line.fill(i, end, style);
        afterOperand = operand;
        i = advance(i, end);
    }
    return 0;
}

// ---------------------------------------------------------------- form files

DfmLexer::DfmLexer(QObject *parent)
    : OwnLexer("Borland Forms",
               {{Space, "Space", {}},
                {Key, "Key", C::Navy, FontBold},
                {Identifier, "Identifier", {}},
                {Number, "Number", C::Blue},
                {String, "String", C::DarkRed},
                {Symbol, "Symbol", {}},
                {BinaryData, "Binary Data", C::Gray}},
               parent)
{
}

namespace {
const char *const dfmKeys =
    "object inherited inline end item true false nil";
} // namespace

const char *DfmLexer::keywords(int set) const
{
    return keywordSet({dfmKeys}, set);
}

int DfmLexer::styleLine(const char *text, int length, int state, char *styles) const
{
    static const WordSet keys(dfmKeys, false);
    const Line line{text, length, styles};
    int i = 0;
    if (state == BinaryData) {
        while (i < length && line.at(i) != '}')
            ++i;
        line.fill(0, i, BinaryData);
        if (i == length)
            return BinaryData;
    }
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        if (isSpace(c)) {
            style = Space;
        } else if (c == '\'' || c == '#') {
            // A string is a run of quoted parts and #nn character codes: 'It''s'#13#10'ok'.
            end = i;
            while (line.at(end) == '\'' || line.at(end) == '#') {
                if (line.at(end) == '#') {
                    for (++end; isDigit(line.at(end)) || line.at(end) == '$'; ++end) {
                    }
                } else {
                    end = quotedEnd(line, end, false);
                    if (line.at(end) == '\'')
                        continue; // a doubled quote inside the string
                }
            }
            style = String;
        } else if (isDigit(c) || c == '$' || ((c == '-' || c == '+') && isDigit(line.at(i + 1)))) {
            end = numberEnd(line, i + 1);
            style = Number;
        } else if (isWordStart(c)) {
            end = line.wordEnd(i);
            style = keys.contains(text + i, end - i) ? Key : Identifier;
        } else if (c == '{') {
            line.fill(i, i + 1, Symbol);
            end = i + 1;
            while (end < length && line.at(end) != '}')
                ++end;
            line.fill(i + 1, end, BinaryData);
            if (end == length)
                return BinaryData;
            i = advance(i, end);
            continue;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return Space;
}

// ---------------------------------------------------------------- VRML97

VrmlLexer::VrmlLexer(QObject *parent)
    : OwnLexer("Vrml97",
               {{Space, "Space", {}},
                {Comment, "Comment", C::Green, FontItalic},
                {Identifier, "Identifier", {}},
                {ReservedWord, "Reserved Word", C::Navy, FontBold},
                {Node, "Node", C::Purple, FontBold},
                {FieldType, "Field Type", C::Maroon},
                {Number, "Number", C::Blue},
                {String, "String", C::DarkRed},
                {Symbol, "Symbol", {}}},
               parent)
{
}

namespace {
const char *const vrmlKeywords =
    "DEF USE PROTO EXTERNPROTO ROUTE TO IS TRUE FALSE NULL eventIn eventOut "
    "exposedField field inputOnly outputOnly inputOutput initializeOnly "
    "PROFILE COMPONENT EXPORT IMPORT AS META UNIT";
const char *const vrmlNodes =
    "Anchor Appearance AudioClip Background Billboard Box Collision Color ColorInterpolator Cone "
    "Coordinate CoordinateInterpolator Cylinder CylinderSensor DirectionalLight ElevationGrid Extrusion "
    "Fog FontStyle Group ImageTexture IndexedFaceSet IndexedLineSet Inline LOD Material MovieTexture "
    "NavigationInfo Normal NormalInterpolator OrientationInterpolator PixelTexture PlaneSensor PointLight "
    "PointSet PositionInterpolator ProximitySensor ScalarInterpolator Script Shape Sound Sphere "
    "SphereSensor SpotLight Switch Text TextureCoordinate TextureTransform TimeSensor TouchSensor "
    "Transform Viewpoint VisibilitySensor WorldInfo";
const char *const vrmlFieldTypes =
    "SFBool SFColor SFFloat SFImage SFInt32 SFNode SFRotation SFString SFTime "
    "SFVec2f SFVec3f MFColor MFFloat MFInt32 MFNode MFRotation MFString MFTime "
    "MFVec2f MFVec3f SFDouble MFDouble SFVec3d MFVec3d";
} // namespace

const char *VrmlLexer::keywords(int set) const
{
    return keywordSet({vrmlKeywords, vrmlNodes, vrmlFieldTypes}, set);
}

int VrmlLexer::styleLine(const char *text, int length, int state, char *styles) const
{
    static const WordSet keywords(vrmlKeywords, true);
    static const WordSet nodes(vrmlNodes, true);
    static const WordSet fieldTypes(vrmlFieldTypes, true);
    const Line line{text, length, styles};
    int i = 0;
    if (state == String) {
        // A string continued from the line before runs to its closing quote.
        while (i < length && line.at(i) != '"')
            i += line.at(i) == '\\' ? 2 : 1;
        if (i >= length) {
            line.fill(0, length, String);
            return String;
        }
        line.fill(0, ++i, String);
    }
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        if (isSpace(c)) {
            style = Space;
        } else if (c == '#') {
            end = length;
            style = Comment;
        } else if (c == '"') {
            while (end < length && line.at(end) != '"')
                end += line.at(end) == '\\' ? 2 : 1;
            if (end >= length) {
                line.fill(i, length, String);
                return String;
            }
            ++end;
            style = String;
        } else if (isDigit(c) || ((c == '-' || c == '+' || c == '.') && (isDigit(line.at(i + 1)) || line.at(i + 1) == '.'))) {
            end = numberEnd(line, i + 1);
            style = Number;
        } else if (isWordStart(c)) {
            while (end < length && (isWordChar(line.at(end)) || line.at(end) == '-'))
                ++end;
            const int n = end - i;
            style = keywords.contains(text + i, n)     ? ReservedWord
                    : nodes.contains(text + i, n)      ? Node
                    : fieldTypes.contains(text + i, n) ? FieldType
                                                       : Identifier;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return Space;
}

// ---------------------------------------------------------------- COBOL

CobolLexer::CobolLexer(QObject *parent)
    : OwnLexer("COBOL",
               {{Space, "Space", {}},
                {SequenceNumber, "Sequence Number", C::Gray},
                {Indicator, "Indicator", C::Maroon, FontBold},
                {Comment, "Comment", C::Green, FontItalic},
                {AreaA, "Area A Word", C::Purple, FontBold},
                {Identifier, "Identifier", {}},
                {ReservedWord, "Reserved Word", C::Navy, FontBold},
                {Number, "Number", C::Blue},
                {String, "String", C::DarkRed},
                {Symbol, "Symbol", {}},
                {IdentificationArea, "Identification Area", C::Gray, FontItalic}},
               parent)
{
}

void CobolLexer::setAreas(int areaA, int areaB, int codeEnd)
{
    m_areaA = areaA;
    m_areaB = areaB;
    m_codeEnd = codeEnd;
    restyleAll();
}

namespace {
const char *const cobolKeywords =
    "accept access add advancing after all alphabetic also alter alternate and any are area areas "
    "ascending assign at author before binary blank block bottom by call cancel cd cf ch character "
    "characters class close code code-set collating column comma common communication comp comp-1 comp-2 "
    "comp-3 comp-4 compute computational configuration contains content continue control controls copy "
    "corr corresponding count currency data date date-compiled date-written day day-of-week de "
    "debugging decimal-point declaratives delete delimited delimiter depending descending destination "
    "detail disable display divide division down duplicates dynamic egi else emi enable end end-add "
    "end-call end-compute end-delete end-divide end-evaluate end-if end-multiply end-of-page end-perform "
    "end-read end-receive end-return end-rewrite end-search end-start end-string end-subtract "
    "end-unstring end-write environment eop equal error esi evaluate every exception exit extend external "
    "false fd file file-control filler final first footing for from function generate giving global go "
    "goback greater group heading high-value high-values i-o i-o-control identification if in index "
    "indexed indicate initial initialize initiate input input-output inspect installation into invalid is "
    "just justified key label last leading left length less limit limits linage linage-counter line "
    "line-counter lines linkage local-storage lock low-value low-values memory merge message mode "
    "modules move multiple multiply native negative next no not number numeric numeric-edited "
    "object-computer occurs of off omitted on open optional or order organization other output overflow "
    "packed-decimal padding page page-counter perform pf ph pic picture plus pointer position positive "
    "printing procedure procedures proceed program program-id purge queue quote quotes random rd read "
    "receive record records redefines reel reference references relative release remainder removal "
    "renames replace replacing report reporting reports rerun reserve reset return returning reverse-video "
    "rewind rewrite rf rh right rounded run same sd search section security segment segment-limit select "
    "send sentence separate sequence sequential set sign size sort sort-merge source source-computer "
    "space spaces special-names standard standard-1 standard-2 start status stop string sub-queue-1 "
    "sub-queue-2 sub-queue-3 subtract sum suppress symbolic sync synchronized table tallying tape "
    "terminal terminate test text than then through thru time times to top trailing true type unit "
    "unstring until up upon usage use using value values varying when with words working-storage write "
    "zero zeroes zeros";
} // namespace

const char *CobolLexer::keywords(int set) const
{
    return keywordSet({cobolKeywords}, set);
}

int CobolLexer::styleLine(const char *text, int length, int, char *styles) const
{
    static const WordSet keywords(cobolKeywords, false);
    const Line line{text, length, styles};
    // Columns count characters, not the bytes of multi-byte characters.
    QVarLengthArray<int, 256> columns(length + 1);
    int column = 0;
    for (int b = 0; b < length; ++b)
        columns[b] = (b > 0 && (line.at(b) & 0xC0) == 0x80) ? columns[b - 1] : column++;
    columns[length] = column;

    const int indicatorColumn = m_areaA - 1;
    int i = 0;
    for (; i < length && columns[i] < indicatorColumn && line.at(i) != '\r' && line.at(i) != '\n'; ++i)
        styles[i] = char(SequenceNumber);
    if (i < length && columns[i] == indicatorColumn && line.at(i) != '\r' && line.at(i) != '\n') {
        const unsigned char indicator = line.at(i);
        if (indicator == '*' || indicator == '/') {
            line.fill(i, length, Comment);
            return 0;
        }
        styles[i] = char(indicator == ' ' || indicator == '\t' ? Space : Indicator);
        ++i;
    }
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        if (columns[i] > m_codeEnd && c != '\r' && c != '\n') {
            end = length;
            while (end > i && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n'))
                --end;
            style = IdentificationArea;
        } else if (isSpace(c)) {
            style = Space;
        } else if (c == '*' && line.at(i + 1) == '>') {
            end = length;
            style = Comment;
        } else if (c == '"' || c == '\'') {
            end = quotedEnd(line, i, false);
            style = String;
        } else if (isDigit(c) || ((c == '+' || c == '-' || c == '.') && isDigit(line.at(i + 1)))) {
            end = i + 1;
            while (end < length && (isDigit(line.at(end)) || ((line.at(end) == '.' || line.at(end) == ',') && isDigit(line.at(end + 1)))))
                ++end;
            if (isWordStart(line.at(end)) || line.at(end) == '-') {
                // Data names may start with a digit: 01-RECORD.
                while (end < length && (isWordChar(line.at(end)) || line.at(end) == '-'))
                    ++end;
                style = Identifier;
            } else {
                style = Number;
            }
        } else if (isWordStart(c)) {
            while (end < length && (isWordChar(line.at(end)) || (line.at(end) == '-' && isWordChar(line.at(end + 1)))))
                ++end;
            if (keywords.contains(text + i, end - i))
                style = ReservedWord;
            else
                style = columns[i] < m_areaB ? AreaA : Identifier;
        }
        // A token of the code stops at the code end. Its first byte always stays: the
        // line break of a line longer than the code is a token of its own there.
        for (int b = i + 1; b < end; ++b)
            if (columns[b] > m_codeEnd && style != IdentificationArea) {
                end = b;
                break;
            }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return 0;
}

// ---------------------------------------------------------------- INI files

IniLexer::IniLexer(QObject *parent)
    : OwnLexer("INI File",
               {{Default, "Default", {}},
                {Comment, "Comment", C::Green, FontItalic},
                {Section, "Section", C::Navy, FontBold},
                {Assignment, "Assignment", C::Maroon},
                {Key, "Key", C::Purple},
                {Value, "Value", C::Blue}},
               parent)
{
}

int IniLexer::styleLine(const char *text, int length, int, char *styles) const
{
    const Line line{text, length, styles};
    line.fill(0, length, Default);
    int first = 0;
    while (first < length && (line.at(first) == ' ' || line.at(first) == '\t'))
        ++first;
    int end = length; // the end of the line's text, before its break
    while (end > first && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n'))
        --end;
    int last = end;
    while (last > first && (line.at(last - 1) == ' ' || line.at(last - 1) == '\t'))
        --last;
    if (first == end)
        return 0;
    if (line.at(first) == ';') {
        line.fill(first, end, Comment);
    } else if (line.at(first) == '[' && line.at(last - 1) == ']' && last - first >= 2) {
        line.fill(first, last, Section);
    } else if (const char *eq = static_cast<const char *>(std::memchr(text + first, '=', end - first))) {
        const int at = int(eq - text);
        line.fill(first, at, Key);
        line.fill(at, at + 1, Assignment);
        line.fill(at + 1, end, Value);
    }
    return 0;
}

// ---------------------------------------------------------------- TeX

TexLexer::TexLexer(QObject *parent)
    : OwnLexer("TeX",
               {{Default, "Default", {}},
                {Special, "Special", C::Teal},
                {Group, "Group", C::Maroon},
                {Symbol, "Symbol", C::Olive},
                {Command, "Command", C::Green},
                {Text, "Text", {}},
                {Comment, "Comment", C::Gray, FontItalic}},
               parent)
{
}

int TexLexer::styleLine(const char *text, int length, int, char *styles) const
{
    static const char *const specials = "$&#^_~";
    static const char *const symbols = "[]()<>=\"!?:;,.+-*/|'`@";
    const Line line{text, length, styles};
    int i = 0;
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Text;
        if (isSpace(c)) {
            style = Default;
        } else if (c == '%') {
            end = length;
            while (end > i + 1 && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n'))
                --end;
            style = Comment;
        } else if (c == '\\') {
            // A control word (\section, \makeatletter's \@name) or a control symbol (\%, \\).
            const auto isNameChar = [](unsigned char n) { return (isLetter(n) && n < 0x80) || n == '@'; };
            if (isNameChar(line.at(end))) {
                while (isNameChar(line.at(end)))
                    ++end;
            } else if (end < length && line.at(end) != '\r' && line.at(end) != '\n') {
                ++end;
            }
            style = Command;
        } else if (c == '{' || c == '}') {
            style = Group;
        } else if (inSet(specials, c)) {
            style = Special;
        } else if (inSet(symbols, c)) {
            style = Symbol;
        } else {
            while (end < length && !isSpace(line.at(end)) && !inSet("%\\{}", line.at(end))
                   && !inSet(specials, line.at(end)) && !inSet(symbols, line.at(end)))
                ++end;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return 0;
}

// ---------------------------------------------------------------- x86 assembly

AsmLexer::AsmLexer(QObject *parent)
    : OwnLexer("x86 Assembly",
               {{Space, "Space", {}},
                {Comment, "Comment", C::Green, FontItalic},
                {Number, "Number", C::Blue},
                {String, "String", C::DarkRed},
                {Symbol, "Symbol", {}},
                {Identifier, "Identifier", {}},
                {Instruction, "Instruction", C::Navy, FontBold},
                {FpuInstruction, "FPU Instruction", C::Navy, FontBold},
                {Register, "Register", C::Purple},
                {Directive, "Directive", C::Maroon, FontBold},
                {DirectiveOperand, "Directive Operand", C::Maroon},
                {Character, "Character", C::DarkRed},
                {UnterminatedString, "Unterminated String", C::Red},
                {ExtendedInstruction, "Extended Instruction", C::Navy, FontBold}},
               parent)
{
}

namespace {
const char *const asmInstructions =
    "aaa aad aam aas adc add and call cbw cdq clc cld cli cmc cmp cmps cmpsb cmpsd cmpsw cwd cwde daa das "
    "dec div enter hlt idiv imul in inc int into iret iretd ja jae jb jbe jc jcxz je jecxz jg jge jl jle "
    "jmp jna jnae jnb jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz lahf lds lea leave "
    "les lods lodsb lodsd lodsw loop loope loopne loopnz loopz mov movs movsb movsd movsw movsx movzx mul "
    "neg nop not or out pop popa popad popf popfd push pusha pushad pushf pushfd rcl rcr rep repe repne "
    "repnz repz ret retf rol ror sahf sal sar sbb scas scasb scasd scasw shl shr stc std sti stos stosb "
    "stosd stosw sub test xchg xlat xor bswap bt btc btr bts bsf bsr cmpxchg cpuid rdtsc setz setnz";
const char *const asmFpuInstructions =
    "f2xm1 fabs fadd faddp fbld fbstp fchs fclex fcom fcomp fcompp fcos fdecstp fdiv fdivp fdivr fdivrp "
    "ffree fiadd ficom ficomp fidiv fidivr fild fimul fincstp finit fist fistp fisub fisubr fld fld1 fldcw "
    "fldl2e fldl2t fldlg2 fldln2 fldpi fldz fmul fmulp fnop fpatan fprem fptan frndint fsin fsincos fsqrt "
    "fst fstp fstsw fsub fsubp fsubr fsubrp ftst fwait fxch fyl2x";
const char *const asmRegisters =
    "al ah ax eax bl bh bx ebx cl ch cx ecx dl dh dx edx si esi di edi bp ebp sp "
    "esp cs ds es fs gs ss st cr0 cr2 cr3 dr0 dr1 dr2 dr3 dr6 dr7";
const char *const asmDirectives =
    ".386 .386p .486 .486p .586 .586p .686 .686p .8086 .mmx .xmm .model .code .data .data? .stack .const "
    ".radix .list .nolist assume byte db dd df dq dt dw dword end endm endp ends equ extern extrn fword "
    "global include includelib label local macro near far proc public qword section segment struc struct "
    "tbyte times word org align";
const char *const asmDirectiveOperands =
    "ptr offset short flat use16 use32 dup seg stdcall c pascal";
const char *const asmExtendedInstructions =
    "emms movd movq paddb paddw paddd psubb psubw psubd pand por pxor "
    "movaps movups addps mulps";
} // namespace

const char *AsmLexer::keywords(int set) const
{
    return keywordSet({asmInstructions, asmFpuInstructions, asmRegisters, asmDirectives, asmDirectiveOperands, asmExtendedInstructions}, set);
}

int AsmLexer::styleLine(const char *text, int length, int, char *styles) const
{
    static const WordSet instructions(asmInstructions, false);
    static const WordSet fpuInstructions(asmFpuInstructions, false);
    static const WordSet registers(asmRegisters, false);
    static const WordSet directives(asmDirectives, false);
    static const WordSet directiveOperands(asmDirectiveOperands, false);
    static const WordSet extendedInstructions(asmExtendedInstructions, false);
    const auto isAsmWordChar = [](unsigned char c) { return isWordChar(c) || c == '@' || c == '$' || c == '?'; };
    const Line line{text, length, styles};
    int i = 0;
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        if (isSpace(c)) {
            style = Space;
        } else if (c == ';') {
            end = length;
            while (end > i + 1 && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n'))
                --end;
            style = Comment;
        } else if (c == '"' || c == '\'') {
            while (end < length && line.at(end) != c && line.at(end) != '\r' && line.at(end) != '\n')
                ++end;
            if (line.at(end) == c) {
                ++end;
                style = c == '"' ? String : Character;
            } else {
                style = UnterminatedString;
            }
        } else if (isDigit(c)) {
            // Numbers carry their base as a suffix or prefix: 0FFh, 101b, 0x1F, 1.5.
            while (end < length && (isWordChar(line.at(end)) || (line.at(end) == '.' && isDigit(line.at(end + 1)))))
                ++end;
            style = Number;
        } else if (isAsmWordChar(c) || (c == '.' && isAsmWordChar(line.at(i + 1)))) {
            // A word; one starting with a dot is a directive (.386, .model) or a local label.
            while (end < length && isAsmWordChar(line.at(end)))
                ++end;
            const int n = end - i;
            style = directives.contains(text + i, n)             ? Directive
                    : c == '.'                                   ? Identifier
                    : instructions.contains(text + i, n)         ? Instruction
                    : fpuInstructions.contains(text + i, n)      ? FpuInstruction
                    : registers.contains(text + i, n)            ? Register
                    : directiveOperands.contains(text + i, n)    ? DirectiveOperand
                    : extendedInstructions.contains(text + i, n) ? ExtendedInstruction
                                                                 : Identifier;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return 0;
}

// ---------------------------------------------------------------- Tcl/Tk

TclLexer::TclLexer(QObject *parent)
    : OwnLexer("Tcl/Tk",
               {{Default, "Default", {}},
                {CommentLine, "Comment line", C::Green, FontItalic},
                {Number, "Number", C::Teal},
                {QuotedString, "Quoted string", C::Purple},
                {Operator, "Operator", {}, FontBold},
                {Identifier, "Identifier", C::Navy},
                {Substitution, "Substitution", C::Olive},
                {BraceSubstitution, "Brace substitution", C::Olive},
                {TclKeyword, "TCL keyword", C::Navy, FontBold},
                {TkKeyword, "Tk keyword", C::Navy, FontBold},
                {ItclKeyword, "iTCL keyword", C::Navy, FontBold}},
               parent)
{
}

namespace {

// Line states of the Tcl lexer.
enum TclState { TclNormal, TclInString, TclInComment, TclContinued };

bool isTclWordEnd(unsigned char c)
{
    return isSpace(c) || inSet(";[]{}\"$\\", c);
}

bool endsWithContinuation(const Line &line)
{
    int end = line.length;
    while (end > 0 && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n'))
        --end;
    int backslashes = 0;
    while (end - backslashes > 0 && line.at(end - backslashes - 1) == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// The end of a variable substitution at i (at the "$"): $name, $ns::name, $name(index), ${any}.
int substitutionEnd(const Line &line, int i)
{
    int end = i + 1;
    if (line.at(end) == '{') {
        while (end < line.length && line.at(end) != '}' && line.at(end) != '\r' && line.at(end) != '\n')
            ++end;
        return line.at(end) == '}' ? end + 1 : end;
    }
    while (isWordChar(line.at(end)) || (line.at(end) == ':' && line.at(end + 1) == ':'))
        end += line.at(end) == ':' ? 2 : 1;
    if (end > i + 1 && line.at(end) == '(') {
        while (end < line.length && line.at(end) != ')' && line.at(end) != '\r' && line.at(end) != '\n')
            ++end;
        if (line.at(end) == ')')
            ++end;
    }
    return end;
}

// Styles a quoted string from i (just after its opening quote, or at the line start when
// the string goes on from the line before); returns its end and whether it closed.
int quotedStringEnd(const Line &line, int i, bool *closed)
{
    int runStart = i;
    while (i < line.length && line.at(i) != '"') {
        if (line.at(i) == '$') {
            const int end = substitutionEnd(line, i);
            if (end > i + 1) {
                line.fill(runStart, i, TclLexer::QuotedString);
                line.fill(i, end, line.at(i + 1) == '{' ? TclLexer::BraceSubstitution : TclLexer::Substitution);
                i = runStart = end;
                continue;
            }
        }
        i += line.at(i) == '\\' ? 2 : 1;
    }
    i = std::min(i, line.length);
    *closed = i < line.length;
    if (*closed)
        ++i;
    line.fill(runStart, i, TclLexer::QuotedString);
    return i;
}

} // namespace

namespace {
const char *const tclTclCommands =
    "after append apply array auto_execok auto_import auto_load auto_load_index auto_qualify beep bgerror "
    "binary break case catch cd chan clock close concat continue coroutine dde default dict echo else "
    "elseif encoding eof error eval exec exit expr fblocked fconfigure fcopy file fileevent flush for "
    "foreach format gets glob global history http if incr info interp join lappend lassign lindex linsert "
    "list llength lmap load loadTk lrange lrepeat lreplace lreverse lsearch lset lsort memory msgcat "
    "namespace open package pid pkg::create pkg_mkIndex proc puts pwd read regexp registry regsub rename "
    "resource return scan seek set socket source split string subst switch tailcall tclLog tell throw "
    "time trace try unknown unset update uplevel upvar variable vwait while yield zlib";
const char *const tclTkCommands =
    "bell bind bindtags bitmap button canvas checkbutton clipboard colors console cursors destroy entry "
    "event focus font frame grab grid image keysyms label labelframe listbox lower menu menubutton message "
    "option options pack panedwindow photo place radiobutton raise scale scrollbar selection send spinbox "
    "text tk tk_chooseColor tk_chooseDirectory tk_dialog tk_focusNext tk_getOpenFile tk_getSaveFile "
    "tk_messageBox tk_optionMenu tk_popup tk_setPalette tkerror tkvars tkwait toplevel winfo wish wm";
const char *const tclItclCommands =
    "@scope body class code common component configbody constructor define "
    "destructor hull import inherit itcl itk itk_component itk_initialize "
    "itk_interior itk_option iwidgets keep method private protected public";
} // namespace

const char *TclLexer::keywords(int set) const
{
    return keywordSet({tclTclCommands, tclTkCommands, tclItclCommands}, set);
}

int TclLexer::styleLine(const char *text, int length, int state, char *styles) const
{
    static const WordSet tclCommands(tclTclCommands, true);
    static const WordSet tkCommands(tclTkCommands, true);
    static const WordSet itclCommands(tclItclCommands, true);
    const Line line{text, length, styles};
    int i = 0;
    if (state == TclInComment) {
        line.fill(0, length, CommentLine);
        return endsWithContinuation(line) ? TclInComment : TclNormal;
    }
    if (state == TclInString) {
        bool closed = false;
        i = quotedStringEnd(line, 0, &closed);
        if (!closed)
            return TclInString;
    }
    bool commandStart = state == TclNormal;
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Operator;
        bool nextCommandStart = false;
        if (c == '\r' || c == '\n' || c == ';') {
            style = c == ';' ? Operator : Default;
            nextCommandStart = true;
        } else if (isSpace(c)) {
            style = Default;
            nextCommandStart = commandStart;
        } else if (c == '#' && commandStart) {
            end = length;
            while (end > i + 1 && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n'))
                --end;
            line.fill(i, end, CommentLine);
            if (endsWithContinuation(line))
                return TclInComment;
            style = CommentLine;
        } else if (c == '"') {
            bool closed = false;
            end = quotedStringEnd(line, i + 1, &closed);
            line.fill(i, i + 1, QuotedString);
            if (!closed)
                return TclInString;
            i = advance(i, end);
            commandStart = false;
            continue;
        } else if (c == '$') {
            end = substitutionEnd(line, i);
            style = end == i + 1 ? Operator : line.at(i + 1) == '{' ? BraceSubstitution : Substitution;
        } else if (c == '[' || c == '{') {
            nextCommandStart = true;
        } else if (c == '\\') {
            // An escaped character, or a line continued on the next.
            if (end < length && line.at(end) != '\r' && line.at(end) != '\n')
                ++end;
            style = Default;
            nextCommandStart = commandStart;
        } else if (inSet("]})(*/%<>=!&|^~?", c)
                   || ((c == '+' || c == '-') && !isWordChar(line.at(i + 1)) && line.at(i + 1) != '.')) {
            style = Operator;
        } else {
            // A word: an option (-text), a number, a command name or an argument.
            while (end < length && !isTclWordEnd(line.at(end)))
                ++end;
            const int n = end - i;
            const int digits = (c == '-' || c == '+') && n > 1 ? i + 1 : i;
            if (isDigit(line.at(digits)) && numberLiteralEnd(line, digits) == end)
                style = Number;
            else if (commandStart && tclCommands.contains(text + i, n))
                style = TclKeyword;
            else if (commandStart && tkCommands.contains(text + i, n))
                style = TkKeyword;
            else if (commandStart && itclCommands.contains(text + i, n))
                style = ItclKeyword;
            else
                style = Identifier;
        }
        line.fill(i, end, style);
        commandStart = nextCommandStart;
        i = advance(i, end);
    }
    return endsWithContinuation(line) ? TclContinued : TclNormal;
}
