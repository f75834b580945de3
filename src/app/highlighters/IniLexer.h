// The INI file highlighter.
#pragma once

#include "OwnLexer.h"

// INI files in the form the program itself reads: a line whose first non-blank character
// is ";" is a comment; a ";" after a value belongs to the value.
class IniLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style { Default, Comment, Section, Assignment, Key, Value };
    explicit IniLexer(QObject *parent = nullptr);

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};
