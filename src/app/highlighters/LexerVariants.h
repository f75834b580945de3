// Ready-made highlighters of the editor component adapted to this editor's languages.
#pragma once

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexersql.h>

// JavaScript with two further word lists: browser objects and functions (non-reserved
// keywords) and the event handler names.
class JavaScriptLexer : public QsciLexerJavaScript
{
    Q_OBJECT
public:
    explicit JavaScriptLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
    QString description(int style) const override;
};

// PHP pages: the hypertext lexer styles both the HTML around the scripts and the PHP inside.
class PhpLexer : public QsciLexerHTML
{
    Q_OBJECT
public:
    explicit PhpLexer(QObject *parent = nullptr);
    const char *language() const override;
};

// SQL with the Transact-SQL words of the Sybase dialect among the keywords.
class SybaseSqlLexer : public QsciLexerSQL
{
    Q_OBJECT
public:
    explicit SybaseSqlLexer(QObject *parent = nullptr);
    const char *keywords(int set) const override;
};
