// The INI file highlighter.
#include "IniLexer.h"

#include "LexScan.h"

using namespace LexScan;
namespace C = TokenColour;

IniLexer::IniLexer(QObject *parent)
    : OwnLexer("INI File",
               {{Default, "Default", {}},
                {Comment, "Comment", C::Green, FontItalic},
                {Section, "Section", C::Navy, FontBold},
                {Assignment, "Assignment", C::Maroon},
                {Key, "Key", C::Purple},
                {Value, "Value", C::Blue}},
               parent) {}

int IniLexer::styleLine(const char *text, int length, int, char *styles) const {
    const Line line{text, length, styles};
    line.fill(0, length, Default);
    int first = 0;
    while (first < length && (line.at(first) == ' ' || line.at(first) == '\t')) ++first;
    const int end = line.textEnd();
    int last = end;
    while (last > first && (line.at(last - 1) == ' ' || line.at(last - 1) == '\t')) --last;
    if (first == end) return 0;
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
