// Ready-made highlighters of the editor component adapted to this editor's languages.
#pragma once

#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>

// Each class below holds its language's word lists: the lexer's keyword sets are the one
// place they live, so colour files and the styling agree on what a keyword is.

// JavaScript of ECMAScript 2015 and later: template literals are strings, and two further
// word lists hold browser objects and functions (non-reserved keywords) and event handlers.
class JavaScriptLexer : public QsciLexerJavaScript {
    Q_OBJECT
public:
    explicit JavaScriptLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
    QString description(int style) const override;
};

// Java with text blocks ("""...""") as strings and underscores in numbers (123_456L).
class JavaLexer : public QsciLexerJava {
    Q_OBJECT
public:
    explicit JavaLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
};

// C# with its contextual keywords (var, async, await, ...).
class CSharpLexer : public QsciLexerCSharp {
    Q_OBJECT
public:
    explicit CSharpLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};

// CORBA IDL: the OMG interface definition language.
class CorbaIdlLexer : public QsciLexerIDL {
    Q_OBJECT
public:
    explicit CorbaIdlLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};

// Object Pascal with the predeclared types and constants among the keywords.
class PascalLexer : public QsciLexerPascal {
    Q_OBJECT
public:
    explicit PascalLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};

// Python 3: True, False and None are keywords; print and exec are functions.
class PythonLexer : public QsciLexerPython {
    Q_OBJECT
public:
    explicit PythonLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};

// HTML of today: the elements and attributes of the living standard (section, video, template,
// data-* and aria-* attributes, ...) besides the older ones the lexer knows, so that only a tag or
// attribute no page may use is drawn as unknown.
class HtmlLexer : public QsciLexerHTML {
    Q_OBJECT
public:
    explicit HtmlLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};

// PHP pages: the hypertext lexer styles both the HTML around the scripts and the PHP inside.
class PhpLexer : public HtmlLexer {
    Q_OBJECT
public:
    // The braces and the variable of "{$x}" inside a double-quoted string.
    static constexpr int PHPComplexVariable = 104;

    explicit PhpLexer(QObject *parent = nullptr);
    const char *language() const override;
    const char *keywords(int set) const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
};

// SQL with the Transact-SQL words of the Sybase dialect among the keywords.
class SybaseSqlLexer : public QsciLexerSQL {
    Q_OBJECT
public:
    explicit SybaseSqlLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};
