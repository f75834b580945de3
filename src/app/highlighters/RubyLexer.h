// The Ruby highlighter.
#pragma once

#include "LexScan.h"
#include "OwnLexer.h"

// Ruby: strings of every quoting form with "#{...}" interpolation, whose "#{" and "}"
// belong to the string around the code inside; here-documents of the three forms
// (<<ID, <<-ID, <<~ID, quoted or not); regular expressions where a value is expected;
// symbols, variables, numbers, keywords and the names that def, class and module define.
class RubyLexer : public OwnLexer {
    Q_OBJECT
public:
    // The style numbers and names of the editor component's Ruby highlighter, so that
    // colour files written for it keep applying.
    enum Style {
        Default,
        Error,
        Comment,
        POD,
        Number,
        Keyword,
        DoubleQuotedString,
        SingleQuotedString,
        ClassName,
        FunctionMethodName,
        Operator,
        Identifier,
        Regex,
        Global,
        Symbol,
        ModuleName,
        InstanceVariable,
        ClassVariable,
        Backticks,
        DataSection,
        HereDocumentDelimiter,
        HereDocument,
        PercentStringq = 24,
        PercentStringQ,
        PercentStringx,
        PercentStringr,
        PercentStringw,
        DemotedKeyword,
        Stdin,
        Stdout,
        Stderr = 40
    };
    explicit RubyLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;

private:
    // End words of the here-documents met so far; a line state names one by its number.
    mutable LexScan::WordNumbers m_delimiters;
};
