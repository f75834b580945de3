// The styles that hold prose, per highlighter.
#include "SpellStyles.h"

#include "app/highlighters/TexLexer.h"
#include "app/highlighters/UriLexer.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerxml.h>

namespace {

// The highest style number a highlighter of the editor may use.
constexpr int kLastStyle = 255;

// A programming language: the styles its highlighter names as comments or
// strings ("Line comment", "Double-quoted string", "Inactive comment"), but
// not the documentation keywords inside comments or regular expressions.
SpellStyles commentsAndStrings(const QsciLexer &lexer) {
    SpellStyles s{.onByDefault = false, .everything = false};
    for (int style = 0; style <= kLastStyle; ++style) {
        const QString name = lexer.description(style).toLower();
        if (name.isEmpty() || name.contains(QLatin1String("keyword")) || name.contains(QLatin1String("regular")))
            continue;
        if (name.contains(QLatin1String("comment")) || name.contains(QLatin1String("string"))) s.checked.set(style);
    }
    return s;
}

SpellStyles only(std::initializer_list<int> styles) {
    SpellStyles s{.onByDefault = true, .everything = false};
    for (int style : styles) s.checked.set(size_t(style));
    return s;
}

} // namespace

SpellStyles spellStylesOf(const QsciLexer *lexer) {
    if (!lexer) return {};
    if (qobject_cast<const QsciLexerXML *>(lexer)) return only({QsciLexerHTML::Default, QsciLexerHTML::CDATA});
    if (qobject_cast<const QsciLexerHTML *>(lexer)) {
        SpellStyles s = only({QsciLexerHTML::Default});
        // A PHP page is a program: its HTML text is checked once switched on.
        s.onByDefault = !lexer->inherits("PhpLexer");
        return s;
    }
    if (qobject_cast<const TexLexer *>(lexer)) return only({TexLexer::Default, TexLexer::Text, TexLexer::Comment});
    if (qobject_cast<const UriLexer *>(lexer)) return only({UriLexer::Space});
    return commentsAndStrings(*lexer);
}
