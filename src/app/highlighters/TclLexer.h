// The Tcl/Tk highlighter.
#pragma once

#include "OwnLexer.h"

// Tcl/Tk: commands are words; the first word of a command (at a line start, after ";",
// "[" or "{") is checked against the command lists, a word that is a whole number
// (12, -3, 0x1F, 2.5e3) is a number, and "$" substitutes variables, in quotes as well.
class TclLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style {
        Default,
        CommentLine = 2,
        Number,
        QuotedString = 5,
        Operator,
        Identifier,
        Substitution,
        BraceSubstitution,
        TclKeyword = 12,
        TkKeyword,
        ItclKeyword
    };
    explicit TclLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};
