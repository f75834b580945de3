// Ready-made highlighters of the editor component adapted to this editor's languages.
#include "LexerVariants.h"

#include <QByteArray>

JavaScriptLexer::JavaScriptLexer(QObject *parent) : QsciLexerJavaScript(parent) {}

const char *JavaScriptLexer::keywords(int set) const
{
    if (set == 2)
        return "alert Array blur Boolean clearInterval clearTimeout close confirm Date decodeURI "
               "decodeURIComponent document encodeURI encodeURIComponent escape eval focus history isFinite "
               "isNaN JSON location Math navigator Number Object open parseFloat parseInt prompt RegExp screen "
               "setInterval setTimeout String undefined unescape window console";
    if (set == 4)
        return "onabort onblur onchange onclick ondblclick onerror onfocus onkeydown onkeypress onkeyup onload "
               "onmousedown onmousemove onmouseout onmouseover onmouseup onreset onresize onselect onsubmit "
               "onunload";
    return QsciLexerJavaScript::keywords(set);
}

QString JavaScriptLexer::description(int style) const
{
    // Styles from 64 on are those of inactive preprocessor branches.
    constexpr int inactive = 0x40;
    switch (style & ~inactive) {
    case KeywordSet2:
        return style & inactive ? QStringLiteral("Inactive non-reserved keyword")
                                : QStringLiteral("Non-reserved keyword");
    case GlobalClass:
        return style & inactive ? QStringLiteral("Inactive event") : QStringLiteral("Event");
    default:
        return QsciLexerJavaScript::description(style);
    }
}

PhpLexer::PhpLexer(QObject *parent) : QsciLexerHTML(parent) {}

const char *PhpLexer::language() const
{
    return "PHP";
}

SybaseSqlLexer::SybaseSqlLexer(QObject *parent) : QsciLexerSQL(parent) {}

const char *SybaseSqlLexer::keywords(int set) const
{
    if (set != 1)
        return QsciLexerSQL::keywords(set);
    static const QByteArray words = QByteArray(QsciLexerSQL::keywords(1))
        + " begin break checkpoint clustered compute convert dbcc deallocate declare dump exec execute "
          "fetch go holdlock identity kill lineno load nonclustered noholdlock numeric_truncation offsets "
          "online perm permanent print proc raiserror readtext reconfigure replace return rowcount save "
          "setuser shared shutdown statistics stripe syb_identity syb_restree temp temporary textsize tran "
          "truncate tsequal waitfor while writetext";
    return words.constData();
}
