// The configurable general-purpose highlighter that user highlighter definitions set up.
#pragma once

#include "OwnLexer.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class GeneralLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style { Space, Comment, Identifier, ReservedWord, Number, String, Symbol, Preprocessor };
    enum class CommentForm { None, ParenStar, Brace, SlashStar, Semicolon, DoubleSlash };

    explicit GeneralLexer(QObject *parent = nullptr);

    // The comment form of a definition's comment code: 0 "(* *)", 1 "{ }", 2 "/* */",
    // 3 and 4 ";" line comments, 5 and above "//" line comments.
    static CommentForm commentFormForCode(int code);

    CommentForm commentForm() const { return m_commentForm; }
    void setCommentForm(CommentForm form);
    bool detectPreprocessor() const { return m_detectPreprocessor; }
    void setDetectPreprocessor(bool on);
    char stringDelimiter() const { return m_stringDelimiter; }
    void setStringDelimiter(char quote);
    QStringList keywords() const { return m_keywords; }
    // Keywords match without regard to case; a keyword may hold spaces.
    void setKeywords(const QStringList &keywords);

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;

private:
    int blockCommentEnd(const char *text, int length, int from, bool *closed) const;
    int keywordLength(const char *text, int length, int from, int wordEnd) const;

    CommentForm m_commentForm = CommentForm::None;
    bool m_detectPreprocessor = false;
    char m_stringDelimiter = '\'';
    QStringList m_keywords;
    // Lower-case UTF-8, looked up by the word at hand: a long list costs no
    // more per word than a short one. Keywords holding spaces are kept under
    // their first word.
    QSet<QByteArray> m_words;
    QHash<QByteArray, QList<QByteArray>> m_phrases;
};
