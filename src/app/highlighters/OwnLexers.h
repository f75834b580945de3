// Highlighters the editor component does not provide, or not with the rules these languages
// need: AWK, COBOL, form files, INI files, Tcl/Tk, TeX, VRML97 and x86 assembly.
#pragma once

#include "OwnLexer.h"

class AwkLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Space, Comment, Identifier, ReservedWord, Function, Variable, Field, Number, String, RegExp, Symbol };
    explicit AwkLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};

// Text form files of the visual form designers: object trees of "Name = value" lines.
class DfmLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Space, Key, Identifier, Number, String, Symbol, BinaryData };
    explicit DfmLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};

class VrmlLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Space, Comment, Identifier, ReservedWord, Node, FieldType, Number, String, Symbol };
    explicit VrmlLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};

// Fixed-form COBOL: sequence numbers, indicator column, area A, area B and the
// identification area beyond the end of the code. Columns are counted from 0.
class CobolLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Space, SequenceNumber, Indicator, Comment, AreaA, Identifier, ReservedWord, Number, String, Symbol, IdentificationArea };
    explicit CobolLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

    int areaA() const { return m_areaA; }
    int areaB() const { return m_areaB; }
    int codeEnd() const { return m_codeEnd; }
    void setAreas(int areaA, int areaB, int codeEnd);

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;

private:
    int m_areaA = 7;
    int m_areaB = 11;
    int m_codeEnd = 71;
};

// INI files in the form the program itself reads: a line whose first non-blank character
// is ";" is a comment; a ";" after a value belongs to the value.
class IniLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Default, Comment, Section, Assignment, Key, Value };
    explicit IniLexer(QObject *parent = nullptr);

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};

// TeX and LaTeX: control sequences, groups, the special characters and "%" comments.
class TexLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Default, Special, Group, Symbol, Command, Text, Comment };
    explicit TexLexer(QObject *parent = nullptr);

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};

// x86 assembly in the assemblers' common syntax: ";" comments, instructions, registers,
// directives (".386", "proc"), numbers in any base ("10h", "0x1F", "101b").
class AsmLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Space, Comment, Number, String, Symbol, Identifier, Instruction, FpuInstruction, Register,
                 Directive, DirectiveOperand, Character = 12, UnterminatedString, ExtendedInstruction };
    explicit AsmLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};

// Tcl/Tk: commands are words; the first word of a command (at a line start, after ";",
// "[" or "{") is checked against the command lists, a word that is a whole number
// (12, -3, 0x1F, 2.5e3) is a number, and "$" substitutes variables, in quotes as well.
class TclLexer : public OwnLexer
{
    Q_OBJECT
public:
    enum Style { Default, CommentLine = 2, Number, QuotedString = 5, Operator, Identifier, Substitution,
                 BraceSubstitution, TclKeyword = 12, TkKeyword, ItclKeyword };
    explicit TclLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};
