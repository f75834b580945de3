// The x86 assembly highlighter.
#pragma once

#include "OwnLexer.h"

// x86 assembly in the assemblers' common syntax: ";" comments, instructions, registers,
// directives (".386", "proc"), numbers in any base ("10h", "0x1F", "101b").
class AsmLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style {
        Space,
        Comment,
        Number,
        String,
        Symbol,
        Identifier,
        Instruction,
        FpuInstruction,
        Register,
        Directive,
        DirectiveOperand,
        Character = 12,
        UnterminatedString,
        ExtendedInstruction
    };
    explicit AsmLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};
