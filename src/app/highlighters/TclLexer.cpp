// The Tcl/Tk highlighter.
#include "TclLexer.h"

#include "LexScan.h"

#include <algorithm>

using namespace LexScan;
namespace C = TokenColour;

// Colours Tcl/Tk text one line at a time. styleLine starts from the state the line before ended in
// and returns the one for the next line, so an open quoted string, a continued comment and a
// continued command all carry over. Within a line, a flag tells whether the next word stands where
// a command starts; only there are the command lists consulted and "#" taken as a comment. Quoted
// strings and plain code share one scan for "$", so a variable ends at the same place in both.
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
               parent) {}

namespace {

// Line states of the Tcl lexer.
enum TclState { TclNormal, TclInString, TclInComment, TclContinued };

// These characters end a word because the main loop gives them a branch of their own: "a$b" is the
// word a followed by a substitution. Other operators do not end a word, so "a+b" stays in one
// piece.
bool isTclWordEnd(unsigned char c) { return isSpace(c) || inSet(";[]{}\"$\\", c); }

// Only an odd number of backslashes continues the line: one at the end of "puts a\" escapes the
// line break, while the two in "puts a\\" are an escaped backslash and the command ends.
bool endsWithContinuation(const Line &line) {
    const int end = line.textEnd();
    int backslashes = 0;
    while (end - backslashes > 0 && line.at(end - backslashes - 1) == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

// The end of a variable substitution at i (at the "$"): $name, $ns::name, $name(index), ${any}.
int substitutionEnd(const Line &line, int i) {
    // A result of i + 1 means that no name follows; both callers test for it and treat the "$" as
    // a plain character.
    int end = i + 1;
    if (line.at(end) == '{') {
        while (end < line.length && line.at(end) != '}' && line.at(end) != '\r' && line.at(end) != '\n') ++end;
        // Without a closing brace the substitution stops at the line break.
        return line.at(end) == '}' ? end + 1 : end;
    }
    // Colons count only in pairs: "$ns::name" is taken whole, but "$a:b" ends after a.
    while (isWordChar(line.at(end)) || (line.at(end) == ':' && line.at(end + 1) == ':'))
        end += line.at(end) == ':' ? 2 : 1;
    // An index needs a name before it, so "$(x)" is a lone "$".
    if (end > i + 1 && line.at(end) == '(') {
        while (end < line.length && line.at(end) != ')' && line.at(end) != '\r' && line.at(end) != '\n') ++end;
        if (line.at(end) == ')') ++end;
    }
    return end;
}

// Styles a quoted string from i (just after its opening quote, or at the line start when
// the string goes on from the line before); returns its end and whether it closed.
int quotedStringEnd(const Line &line, int i, bool *closed) {
    // Start of the string text not yet coloured. It is written out when a substitution interrupts
    // it and once more at the end.
    int runStart = i;
    while (i < line.length && line.at(i) != '"') {
        if (line.at(i) == '$') {
            const int end = substitutionEnd(line, i);
            // A lone "$" is not split off and stays in the run as string text.
            if (end > i + 1) {
                line.fill(runStart, i, TclLexer::QuotedString);
                line.fill(i, end, line.at(i + 1) == '{' ? TclLexer::BraceSubstitution : TclLexer::Substitution);
                i = runStart = end;
                continue;
            }
        }
        // Skipping the byte after a backslash keeps \" from closing the string.
        i += line.at(i) == '\\' ? 2 : 1;
    }
    // The skip can overshoot when the backslash is the last byte: with length 5 and the backslash
    // at 4, i becomes 6 and is brought back to 5, which counts as not closed.
    i = std::min(i, line.length);
    *closed = i < line.length;
    if (*closed) ++i;
    line.fill(runStart, i, TclLexer::QuotedString);
    return i;
}

} // namespace

namespace {
// Each list serves both keywords() and the lookup in styleLine. The pieces are joined by the
// compiler, so a piece followed by another must end in a space or two words would merge.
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
const char *const tclItclCommands = "@scope body class code common component configbody constructor define "
                                    "destructor hull import inherit itcl itk itk_component itk_initialize "
                                    "itk_interior itk_option iwidgets keep method private protected public";
} // namespace

// The order here sets the numbers: 1 Tcl, 2 Tk, 3 iTcl.
const char *TclLexer::keywords(int set) const {
    return keywordSet({tclTclCommands, tclTkCommands, tclItclCommands}, set);
}

int TclLexer::styleLine(const char *text, int length, int state, char *styles) const {
    // The sets are built on the first call and shared by all lexers of this class.
    static const WordSet tclCommands(tclTclCommands, true);
    static const WordSet tkCommands(tclTkCommands, true);
    static const WordSet itclCommands(tclItclCommands, true);
    const Line line{text, length, styles};
    int i = 0;
    if (state == TclInComment) {
        line.fill(0, length, CommentLine);
        return endsWithContinuation(line) ? TclInComment : TclNormal;
    }
    // After the closing quote the rest of the line goes through the normal loop, in the middle of
    // a command.
    if (state == TclInString) {
        bool closed = false;
        i = quotedStringEnd(line, 0, &closed);
        if (!closed) return TclInString;
    }
    // False on a continued line too: after "puts \" a "set" on the next line is an argument, not a
    // keyword.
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
            // Blanks keep the flag, so an indented command is still recognised.
            nextCommandStart = commandStart;
        } else if (c == '#' && commandStart) {
            // A "#" further on in a command never gets here: in "set c #fff" the last word is an
            // Identifier.
            end = line.textEnd();
            line.fill(i, end, CommentLine);
            if (endsWithContinuation(line)) return TclInComment;
            style = CommentLine;
        } else if (c == '"') {
            bool closed = false;
            end = quotedStringEnd(line, i + 1, &closed);
            // quotedStringEnd colours only what follows the opening quote, so the quote itself is
            // coloured here.
            line.fill(i, i + 1, QuotedString);
            if (!closed) return TclInString;
            i = advance(i, end);
            commandStart = false;
            continue;
        } else if (c == '$') {
            end = substitutionEnd(line, i);
            style = end == i + 1 ? Operator : line.at(i + 1) == '{' ? BraceSubstitution : Substitution;
        } else if (c == '[' || c == '{') {
            // The first word inside "[" or "{" is looked up as a command, also when the braces
            // hold only data.
            nextCommandStart = true;
        } else if (c == '\\') {
            // An escaped character, or a line continued on the next.
            if (end < length && line.at(end) != '\r' && line.at(end) != '\n') ++end;
            // Before a line break the backslash is taken alone, leaving the break to its own
            // branch.
            style = Default;
            nextCommandStart = commandStart;
        } else if (inSet("]})(*/%<>=!&|^~?", c)
                   || ((c == '+' || c == '-') && !isWordChar(line.at(i + 1)) && line.at(i + 1) != '.')) {
            // A sign is an operator only when no word character or dot follows; "-text" and "-3"
            // are words.
            style = Operator;
        } else {
            // A word: an option (-text), a number, a command name or an argument.
            while (end < length && !isTclWordEnd(line.at(end))) ++end;
            const int n = end - i;
            // The sign is skipped for the number test: in "-3" the literal starts at the 3 and
            // must reach the end of the word. "-text" fails at the t and becomes an Identifier.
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
