// Highlighters for AWK, COBOL, form files and VRML97, which the editor component does not provide.
#include "OwnLexers.h"

#include "LexScan.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace LexScan;
namespace C = TokenColour;

namespace {

// A double- or single-quoted string from i (at the quote) with backslash escapes; returns its end.
int quotedEnd(const Line &line, int i, bool backslashEscapes) {
    // The string closes only at the same kind of quote that opened it, so an apostrophe inside a
    // double-quoted string is plain text.
    const unsigned char quote = line.at(i);
    for (++i; i < line.length; ++i) {
        const unsigned char c = line.at(i);
        // Skipping the byte after a backslash keeps an escaped quote from closing the string.
        // Callers pass false for languages in which a backslash is an ordinary character.
        if (backslashEscapes && c == '\\')
            ++i;
        else if (c == quote)
            return i + 1;
        else if (c == '\r' || c == '\n')
            return i;
    }
    // A backslash as the last byte moves i past the end, so the length is returned rather than i.
    return line.length;
}

// Deliberately loose: letters count too, so 0x1F and 1.5e-3 are each one number. A sign joins only
// straight after an e: in 1e-5+2 the number ends before the plus. The look back at i - 1 needs a
// byte before any sign, which holds because callers start on a digit or dot, or one byte into the
// token.
int numberEnd(const Line &line, int i) {
    while (i < line.length
           && (isWordChar(line.at(i)) || line.at(i) == '.'
               || ((line.at(i) == '+' || line.at(i) == '-') && (line.at(i - 1) == 'e' || line.at(i - 1) == 'E'))))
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
               parent) {}

namespace {
// The pieces are joined into one string, so each piece but the last must end with a space;
// otherwise break and continue would merge into one word. The same holds for the other lists in
// this file.
const char *const awkKeywords = "BEGIN END BEGINFILE ENDFILE function func if else while for do break "
                                "continue next nextfile exit return delete in getline print printf switch "
                                "case default";
const char *const awkFunctions = "length substr index split sub gsub gensub match sprintf sin cos atan2 "
                                 "exp log sqrt int rand srand tolower toupper system close fflush strftime "
                                 "systime mktime asort asorti patsplit";
const char *const awkVariables = "NR NF FS OFS ORS RS FILENAME FNR SUBSEP RSTART RLENGTH CONVFMT OFMT "
                                 "ENVIRON ARGC ARGV ARGIND RT IGNORECASE FIELDWIDTHS FPAT PROCINFO";
} // namespace

// These are the same strings that styleLine builds its word sets from, so a word added to a list
// is both reported and coloured.
const char *AwkLexer::keywords(int set) const { return keywordSet({awkKeywords, awkFunctions, awkVariables}, set); }

// The incoming state is ignored and 0 is returned: no token here runs on into the next line, so
// each line can be styled alone.
int AwkLexer::styleLine(const char *text, int length, int, char *styles) const {
    // The sets are static: they are built on the first call and then shared by all lines and
    // instances.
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
            // Blanks pass the flag on unchanged, so the slash in "a / b" still follows the operand
            // a and is a division.
            operand = afterOperand;
        } else if (c == '#') {
            end = length;
            style = Comment;
        } else if (c == '"') {
            end = quotedEnd(line, i, true);
            style = String;
            operand = true;
        } else if (c == '/' && !afterOperand) {
            // A slash between square brackets does not close the expression: /[/]/ is one token of
            // five bytes. The scan stops before a line break, so an unclosed expression ends with
            // its line.
            for (bool inClass = false; end < length && line.at(end) != '\n' && line.at(end) != '\r'; ++end) {
                const unsigned char r = line.at(end);
                if (r == '\\')
                    ++end;
                else if (r == '[')
                    inClass = true;
                else if (r == ']')
                    inClass = false;
                else if (r == '/' && !inClass) {
                    // Takes the closing slash into the token, since the break skips the loop's own
                    // increment.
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
            // True only when digits were taken. In "$NF / 2" the dollar is a token of one byte,
            // and NF then sets the flag that makes the slash a division.
            operand = end > i + 1;
        } else if (isDigit(c) || (c == '.' && isDigit(line.at(i + 1)))) {
            end = numberEnd(line, i);
            style = Number;
            operand = true;
        } else if (isWordStart(c)) {
            end = line.wordEnd(i);
            const int n = end - i;
            // The lists are tried in this order and the first that holds the word decides its
            // style.
            style = keywords.contains(text + i, n)    ? ReservedWord
                    : functions.contains(text + i, n) ? Function
                    : variables.contains(text + i, n) ? Variable
                                                      : Identifier;
            // After a reserved word a slash starts an expression, as in "print /x/"; after a
            // function, variable or other name it divides, as in "n / 2".
            operand = style != ReservedWord;
        } else {
            // A closing bracket ends a value, so the slash in "(a + b) / 2" is a division. After
            // other symbols, such as a comma, an opening bracket or a tilde, it starts a regular
            // expression.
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
               parent) {}

namespace {
const char *const dfmKeys = "object inherited inline end item true false nil";
} // namespace

const char *DfmLexer::keywords(int set) const { return keywordSet({dfmKeys}, set); }

// The state carries one fact from line to line: BinaryData means that a brace block is still open.
// Other values start the line as ordinary text.
int DfmLexer::styleLine(const char *text, int length, int state, char *styles) const {
    static const WordSet keys(dfmKeys, false);
    const Line line{text, length, styles};
    int i = 0;
    if (state == BinaryData) {
        while (i < length && line.at(i) != '}') ++i;
        // Colours only the data before the closing brace. The brace itself is left to the loop
        // below, which makes it a Symbol like the opening one.
        line.fill(0, i, BinaryData);
        // No brace on this line, so the block stays open and the next line continues it.
        if (i == length) return BinaryData;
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
            // Each round takes one part and the run ends at the first byte that is neither quote
            // nor hash. In the example above the parts end at 4, 7, 10, 13 and 17, and all 17
            // bytes become one String token.
            while (line.at(end) == '\'' || line.at(end) == '#') {
                if (line.at(end) == '#') {
                    for (++end; isDigit(line.at(end)) || line.at(end) == '$'; ++end) {}
                } else {
                    // A backslash is an ordinary character here, so the string 'C:\' closes at its
                    // second quote.
                    end = quotedEnd(line, end, false);
                    if (line.at(end) == '\'') continue; // a doubled quote inside the string
                }
            }
            style = String;
        } else if (isDigit(c) || c == '$' || ((c == '-' || c == '+') && isDigit(line.at(i + 1)))) {
            // Scanning starts one byte on because numberEnd itself accepts neither a dollar nor a
            // leading sign. In "$FF" and "-12" the first byte is taken here and numberEnd adds the
            // rest.
            end = numberEnd(line, i + 1);
            style = Number;
        } else if (isWordStart(c)) {
            end = line.wordEnd(i);
            style = keys.contains(text + i, end - i) ? Key : Identifier;
        } else if (c == '{') {
            // The brace and the data get different styles, so this branch fills both itself.
            line.fill(i, i + 1, Symbol);
            end = i + 1;
            while (end < length && line.at(end) != '}') ++end;
            line.fill(i + 1, end, BinaryData);
            // Reaching the end of the line without a closing brace hands the open block to the
            // next line through the state.
            if (end == length) return BinaryData;
            i = advance(i, end);
            // Skips the common fill below, which would paint the data over as Symbol. The next
            // round starts on the closing brace.
            continue;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    // Tells the next line that no block is open; only BinaryData is tested for there.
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
               parent) {}

namespace {
const char *const vrmlKeywords = "DEF USE PROTO EXTERNPROTO ROUTE TO IS TRUE FALSE NULL eventIn eventOut "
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
const char *const vrmlFieldTypes = "SFBool SFColor SFFloat SFImage SFInt32 SFNode SFRotation SFString SFTime "
                                   "SFVec2f SFVec3f MFColor MFFloat MFInt32 MFNode MFRotation MFString MFTime "
                                   "MFVec2f MFVec3f SFDouble MFDouble SFVec3d MFVec3d";
} // namespace

const char *VrmlLexer::keywords(int set) const { return keywordSet({vrmlKeywords, vrmlNodes, vrmlFieldTypes}, set); }

int VrmlLexer::styleLine(const char *text, int length, int state, char *styles) const {
    static const WordSet keywords(vrmlKeywords, true);
    static const WordSet nodes(vrmlNodes, true);
    static const WordSet fieldTypes(vrmlFieldTypes, true);
    const Line line{text, length, styles};
    int i = 0;
    // Only a string can be open from the line before, so String is the one state that needs
    // handling before the ordinary tokens.
    if (state == String) {
        // A string continued from the line before runs to its closing quote.
        while (i < length && line.at(i) != '"') i += line.at(i) == '\\' ? 2 : 1;
        // A backslash steps two bytes, so i can land one past the end; the test is therefore not
        // for equality, and the fill uses the length.
        if (i >= length) {
            line.fill(0, length, String);
            return String;
        }
        // The increment takes the closing quote into the string, and the loop below goes on behind
        // it.
        line.fill(0, ++i, String);
    }
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        if (isSpace(c)) {
            style = Space;
        } else if (c == '#') {
            // Comments run to the end of the line and leave no state behind.
            end = length;
            style = Comment;
        } else if (c == '"') {
            while (end < length && line.at(end) != '"') end += line.at(end) == '\\' ? 2 : 1;
            // An unclosed string colours the rest of the line, line break included, and returns
            // String so that the next line resumes inside it. As above, a final backslash can
            // carry end beyond the length.
            if (end >= length) {
                line.fill(i, length, String);
                return String;
            }
            ++end;
            style = String;
        } else if (isDigit(c)
                   || ((c == '-' || c == '+' || c == '.') && (isDigit(line.at(i + 1)) || line.at(i + 1) == '.'))) {
            // The first byte was accepted by the condition, so scanning starts behind it. In "-.5"
            // the minus is taken here and numberEnd adds the dot and the digit.
            end = numberEnd(line, i + 1);
            style = Number;
        } else if (isWordStart(c)) {
            while (end < length && (isWordChar(line.at(end)) || line.at(end) == '-')) ++end;
            // The scan above lets hyphens into a word, so a name such as left-arm is looked up and
            // coloured as a whole.
            const int n = end - i;
            style = keywords.contains(text + i, n)     ? ReservedWord
                    : nodes.contains(text + i, n)      ? Node
                    : fieldTypes.contains(text + i, n) ? FieldType
                                                       : Identifier;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    // Ends any carried string: a state other than String starts the next line as ordinary text.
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
               parent) {}

// Columns count from 0 and codeEnd is the last column of code. With 7, 11 and 71, columns 0 to 5
// are the sequence number, 6 the indicator, 7 to 10 area A, 11 to 71 area B, and 72 onwards the
// identification area.
void CobolLexer::setAreas(int areaA, int areaB, int codeEnd) {
    m_areaA = areaA;
    m_areaB = areaB;
    m_codeEnd = codeEnd;
    // Must come after all three assignments, because the same text gets other styles under the new
    // columns.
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

const char *CobolLexer::keywords(int set) const { return keywordSet({cobolKeywords}, set); }

// Every line is styled from its columns alone, so the state is ignored and always returned as 0.
int CobolLexer::styleLine(const char *text, int length, int, char *styles) const {
    static const WordSet keywords(cobolKeywords, false);
    const Line line{text, length, styles};
    // Columns count characters, not the bytes of multi-byte characters.
    QVarLengthArray<int, 256> columns(length + 1);
    int column = 0;
    // A UTF-8 continuation byte (10xxxxxx) repeats the column of the byte before it. For bytes 41
    // C3 A9 2A the columns are 0, 1, 1, 2. A tab counts as one column.
    for (int b = 0; b < length; ++b) columns[b] = (b > 0 && (line.at(b) & 0xC0) == 0x80) ? columns[b - 1] : column++;
    columns[length] = column;

    // The indicator sits just before area A. With area A at 0 this is -1, which no column matches,
    // so the line has neither sequence number nor indicator and is code from its first byte.
    const int indicatorColumn = m_areaA - 1;
    int i = 0;
    for (; i < length && columns[i] < indicatorColumn && line.at(i) != '\r' && line.at(i) != '\n'; ++i)
        styles[i] = char(SequenceNumber);
    // A line that ends within the sequence number stops at its line break and has no indicator.
    if (i < length && columns[i] == indicatorColumn && line.at(i) != '\r' && line.at(i) != '\n') {
        const unsigned char indicator = line.at(i);
        if (indicator == '*' || indicator == '/') {
            // A comment line ends with the code as well: its columns beyond are the identification area.
            int end = i;
            while (end < length && columns[end] <= m_codeEnd && !isLineBreak(line.at(end))) ++end;
            const int textEnd = line.textEnd();
            // The indicator character takes the comment's colour too. With a code end of 71 the
            // comment covers columns 6 to 71 when the indicator is in 6.
            line.fill(i, end, Comment);
            line.fill(end, textEnd, IdentificationArea);
            line.fill(std::max(end, textEnd), length, Space);
            // The whole line is coloured by now, so the token loop is not entered.
            return 0;
        }
        // A blank indicator is the normal case and gets no colour of its own; any other character,
        // such as a hyphen, is marked.
        styles[i] = char(indicator == ' ' || indicator == '\t' ? Space : Indicator);
        ++i;
    }
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        // Tested before all other tokens, so blanks, quotes and digits beyond the code end join
        // the identification area instead of starting tokens. The line break is left for a round
        // of its own.
        if (columns[i] > m_codeEnd && c != '\r' && c != '\n') {
            end = length;
            while (end > i && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n')) --end;
            style = IdentificationArea;
        } else if (isSpace(c)) {
            style = Space;
        } else if (c == '*' && line.at(i + 1) == '>') {
            // Takes the rest of the line for now; the check at the end of the loop cuts it back at
            // the code end.
            end = length;
            style = Comment;
        } else if (c == '"' || c == '\'') {
            // Backslashes are ordinary characters. A doubled quote splits the literal into two
            // strings that touch, and both get the same colour.
            end = quotedEnd(line, i, false);
            style = String;
        } else if (isDigit(c) || ((c == '+' || c == '-' || c == '.') && isDigit(line.at(i + 1)))) {
            end = i + 1;
            // A dot or comma belongs to the number only when a digit follows. In "12.50." the
            // number is 12.50, and the period that ends the sentence stays a Symbol.
            while (end < length
                   && (isDigit(line.at(end))
                       || ((line.at(end) == '.' || line.at(end) == ',') && isDigit(line.at(end + 1)))))
                ++end;
            if (isWordStart(line.at(end)) || line.at(end) == '-') {
                // Data names may start with a digit: 01-RECORD.
                while (end < length && (isWordChar(line.at(end)) || line.at(end) == '-')) ++end;
                style = Identifier;
            } else {
                style = Number;
            }
        } else if (isWordStart(c)) {
            // A hyphen counts only with a word character after it, so end-if is looked up as one
            // word while a trailing hyphen is left out of it.
            while (end < length && (isWordChar(line.at(end)) || (line.at(end) == '-' && isWordChar(line.at(end + 1)))))
                ++end;
            // The word list comes first, so a reserved word keeps its style even in area A. Only
            // other words are judged by column: with area B at 11, a name that starts in column 7
            // is AreaA and one in column 11 an Identifier.
            if (keywords.contains(text + i, end - i))
                style = ReservedWord;
            else
                style = columns[i] < m_areaB ? AreaA : Identifier;
        }
        // A token of the code stops at the code end. Its first byte always stays: the
        // line break of a line longer than the code is a token of its own there.
        for (int b = i + 1; b < end; ++b)
            if (columns[b] > m_codeEnd && style != IdentificationArea) {
                // With a code end of 71, a string of ten characters from column 68 keeps columns
                // 68 to 71. The next round starts at 72 and finds the identification area. As b
                // begins at i + 1, a token never becomes empty and the loop always moves on.
                end = b;
                break;
            }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return 0;
}
