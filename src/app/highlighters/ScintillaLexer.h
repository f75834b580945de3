// A highlighter over one of the editor component's built-in lexers that has no ready-made class, chosen by name.
#pragma once

#include "TokenStyle.h"

#include <QByteArray>

#include <Qsci/qscilexer.h>

class ScintillaLexer : public QsciLexer {
    Q_OBJECT

public:
    // keywordSets[0] is the lexer's first word list, and so on.
    ScintillaLexer(const char *language, const char *lexerName, TokenStyles styles, QList<QByteArray> keywordSets,
                   bool caseSensitive, QObject *parent = nullptr);

    const char *language() const override;
    const char *lexer() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    const char *keywords(int set) const override;
    bool caseSensitive() const override;

private:
    QByteArray m_language;
    QByteArray m_lexerName;
    TokenStyles m_styles;
    QList<QByteArray> m_keywordSets;
    bool m_caseSensitive;
};

// The built-in lexers used, with their token kinds and word lists.
namespace ScintillaLexers {
ScintillaLexer *visualBasic(QObject *parent);
ScintillaLexer *vbScript(QObject *parent);
ScintillaLexer *modula3(QObject *parent);
ScintillaLexer *clipper(QObject *parent);
ScintillaLexer *foxPro(QObject *parent);
} // namespace ScintillaLexers
