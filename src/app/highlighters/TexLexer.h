// The TeX highlighter.
#pragma once

#include "OwnLexer.h"

// TeX and LaTeX: control sequences, groups, the special characters and "%" comments.
class TexLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style { Default, Special, Group, Symbol, Command, Text, Comment };
    explicit TexLexer(QObject *parent = nullptr);

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};
