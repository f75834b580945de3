// The UNIX shell script highlighter.
#pragma once

#include "LexScan.h"
#include "OwnLexer.h"

// Shell scripts of the POSIX shell and its common extensions. Reserved words and built-in
// commands are keywords only where a command starts (at a line start, after ";", "|",
// "&", "(", "then", "do" ...); options (-n, --all), the words inside "[ ]" and "[[ ]]",
// and the names of other programs are ordinary words. Quotes, "$" expansions, command
// substitution and here-documents are styled as the shell reads them.
class ShellLexer : public OwnLexer {
    Q_OBJECT
public:
    // The style numbers and names of the editor component's shell highlighter, so that
    // colour files written for it keep applying.
    enum Style {
        Default,
        Error,
        Comment,
        Number,
        Keyword,
        DoubleQuotedString,
        SingleQuotedString,
        Operator,
        Identifier,
        Scalar,
        ParameterExpansion,
        Backticks,
        HereDocumentDelimiter,
        HereDocument
    };
    explicit ShellLexer(QObject *parent = nullptr);
    // The word lists the lexer colours, numbered from 1: reserved words, built-in commands.
    const char *keywords(int set) const override;

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;

private:
    // End words of the here-documents met so far; a line state names one by its number.
    mutable LexScan::WordNumbers m_delimiters;
};
