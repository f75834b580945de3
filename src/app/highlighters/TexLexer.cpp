// The TeX highlighter.
#include "TexLexer.h"

#include "LexScan.h"

using namespace LexScan;
namespace C = TokenColour;

// Colours TeX text, each line on its own: the incoming state is ignored and 0 is returned, since
// no token here runs across a line break. The first byte of a token chooses its kind, a scan finds
// its end, and the range is filled before the loop moves on.
TexLexer::TexLexer(QObject *parent)
    : OwnLexer("TeX",
               {{Default, "Default", {}},
                {Special, "Special", C::Teal},
                {Group, "Group", C::Maroon},
                {Symbol, "Symbol", C::Olive},
                {Command, "Command", C::Green},
                {Text, "Text", {}},
                {Comment, "Comment", C::Gray, FontItalic}},
               parent) {}

int TexLexer::styleLine(const char *text, int length, int, char *styles) const {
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
            // The comment stops before the line break, which the blank branch then styles.
            end = line.textEnd();
            style = Comment;
        } else if (c == '\\') {
            // A control word (\section, \makeatletter's \@name) or a control symbol (\%, \\).
            const auto isNameChar = [](unsigned char n) { return (isLetter(n) && n < 0x80) || n == '@'; };
            if (isNameChar(line.at(end))) {
                while (isNameChar(line.at(end))) ++end;
            } else if (end < length && line.at(end) != '\r' && line.at(end) != '\n') {
                // A control symbol takes just one byte after the backslash, so "\%" starts no
                // comment and "\{" opens no group. At a line break the backslash stands alone.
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
            // Plain text runs up to the first byte that a branch above would claim, so a new
            // branch needs its characters added to these stops.
            while (end < length && !isSpace(line.at(end)) && !inSet("%\\{}", line.at(end))
                   && !inSet(specials, line.at(end)) && !inSet(symbols, line.at(end)))
                ++end;
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    return 0;
}
