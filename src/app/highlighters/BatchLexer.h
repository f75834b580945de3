// The MS-DOS batch file highlighter.
#pragma once

#include "OwnLexer.h"

// Batch files by the command interpreter's own rules: a command starts a line or follows
// "&", "&&", "|", "||" or "("; between double quotes "&", "|", "<", ">" and the brackets
// are plain text, so 'set "NAME=a & b"' is one assignment and an "&" after the closing
// quote starts the next command. "%NAME%", "%1", "%~dp0", "%%i" and "!NAME!" are variables.
class BatchLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style { Default, Comment, Keyword, Label, Hide, ExternalCommand, Variable, Operator };
    explicit BatchLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};
