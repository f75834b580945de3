// The MS-DOS batch file highlighter.
#include "BatchLexer.h"

#include "LexScan.h"

#include <algorithm>

using namespace LexScan;
namespace C = TokenColour;

BatchLexer::BatchLexer(QObject *parent)
    : OwnLexer("MS-DOS Batch",
               {{Default, "Default", {}},
                {Comment, "Comment", C::Green},
                {Keyword, "Keyword", C::Navy, FontBold},
                {Label, "Label", C::Purple, FontBold},
                {Hide, "Hide command character", C::Olive},
                {ExternalCommand, "External command", C::Navy, FontBold},
                {Variable, "Variable", C::Purple},
                {Operator, "Operator", {}}},
               parent) {}

namespace {

const char *const batchCommands =
    "rem set if exist errorlevel for in do break call chcp cd chdir choice cls country ctty date del erase "
    "dir echo exit goto loadfix loadhigh mkdir md move path pause prompt rename ren rmdir rd shift time type "
    "ver verify vol com con lpt nul "
    // Commands and words of the later command interpreter.
    "assoc color copy defined else endlocal equ ftype geq gtr leq lss mklink neq not popd pushd setlocal "
    "start title";

// The end of the variable reference at i (at "%" or "!"), or i when there is none.
int variableEnd(const Line &line, int i) {
    const unsigned char c = line.at(i);
    int end = i + 1;
    if (c == '%' && line.at(end) == '%') {
        // A loop variable: %%i, %%~nxi.
        ++end;
        if (line.at(end) == '~') ++end;
        const int letters = end;
        while (isLetter(line.at(end)) && line.at(end) < 0x80) ++end;
        return end > letters ? end : i;
    }
    if (c == '%' && (isDigit(line.at(end)) || line.at(end) == '*')) return end + 1;
    if (c == '%' && line.at(end) == '~') {
        // A parameter with modifiers: %~1, %~dp0.
        ++end;
        while (isLetter(line.at(end)) && line.at(end) < 0x80) ++end;
        return isDigit(line.at(end)) ? end + 1 : i;
    }
    // %NAME%, %NAME:~0,5%, !NAME!: a closing mark on the same line, no blank before it.
    while (end < line.length && line.at(end) != c && !isSpace(line.at(end))) ++end;
    return line.at(end) == c && end > i + 1 ? end + 1 : i;
}

bool isWordEnd(unsigned char c) { return isSpace(c) || inSet("\"&|()<>=^%!", c); }

} // namespace

const char *BatchLexer::keywords(int set) const { return keywordSet({batchCommands}, set); }

int BatchLexer::styleLine(const char *text, int length, int, char *styles) const {
    static const WordSet commands(batchCommands, false);
    const Line line{text, length, styles};
    line.fill(0, length, Default);
    int i = 0;
    while (i < length && (line.at(i) == ' ' || line.at(i) == '\t')) ++i;
    if (line.at(i) == '@') {
        line.fill(i, i + 1, Hide);
        ++i;
    }
    if (line.at(i) == ':') {
        // "::" lines are comments; other lines starting with ":" are labels.
        line.fill(i, line.textEnd(), line.at(i + 1) == ':' ? Comment : Label);
        return 0;
    }
    bool commandStart = true;
    bool inQuotes = false;
    bool conditionLine = false; // an "if" or "for" line, whose words are checked all along
    bool assignment = false;    // after "set", until its "="
    bool forHead = false;       // between "for" and "do", where brackets hold a list
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Default;
        if (c == '%' || c == '!') {
            end = std::max(variableEnd(line, i), i + 1);
            style = end > i + 1 ? Variable : Default;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            commandStart = false;
        } else if (c == '=' && (!inQuotes || assignment)) {
            style = Operator;
            assignment = false;
        } else if (inQuotes || isSpace(c)) {
            // Plain text.
        } else if (c == '^') {
            // The next character is taken as it is.
            if (end < length && !isLineBreak(line.at(end))) ++end;
        } else if (inSet("&|()<>", c)) {
            while (end < length && inSet("&|<>", line.at(end))) ++end;
            style = Operator;
            commandStart = c != '<' && c != '>' && !(c == '(' && forHead);
        } else {
            while (end < length && !isWordEnd(line.at(end))) ++end;
            const int n = end - i;
            const bool known = commands.contains(text + i, n);
            if (commandStart && n == 3 && QByteArray(text + i, 3).toLower() == "rem") {
                line.fill(i, line.textEnd(), Comment);
                return 0;
            }
            if (commandStart) {
                style = known ? Keyword : ExternalCommand;
                const QByteArray word = QByteArray(text + i, n).toLower();
                conditionLine = word == "if" || word == "for";
                assignment = word == "set";
                forHead = word == "for";
                commandStart = word == "else" || word == "do";
            } else if (conditionLine && known) {
                style = Keyword;
                const QByteArray word = QByteArray(text + i, n).toLower();
                if (word == "do") {
                    forHead = false;
                    commandStart = true;
                }
            }
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return 0;
}
