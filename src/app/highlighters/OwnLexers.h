// Highlighters for AWK, COBOL, form files and VRML97, which the editor component does not provide.
#pragma once

#include "OwnLexer.h"

class AwkLexer : public OwnLexer {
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
class DfmLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style { Space, Key, Identifier, Number, String, Symbol, BinaryData };
    explicit DfmLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;
};

class VrmlLexer : public OwnLexer {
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
class CobolLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style {
        Space,
        SequenceNumber,
        Indicator,
        Comment,
        AreaA,
        Identifier,
        ReservedWord,
        Number,
        String,
        Symbol,
        IdentificationArea
    };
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
