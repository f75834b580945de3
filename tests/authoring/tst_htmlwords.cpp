// The HTML highlighter knows today's elements and attributes and those the
// tag bars insert: none of them is drawn as an unknown tag or attribute,
// while a misspelt one still is.
#include "app/highlighters/HighlighterRegistry.h"
#include "support/TestMain.h"

#include <QTest>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Checks the colouring of single words by giving short HTML snippets to a Scintilla editor and
// reading back the style number of the word's first character. Each data row names a snippet, a
// word in it and the style expected, and the test tries the row with both the "html" and the "php"
// highlighter. The order matters: the highlighter is applied first, then the text is set and
// coloured, and only then is a style read.
int styleAt(const QsciScintilla &editor, qsizetype position) {
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

// The style of the first character of `word` in `html`.
int styleOf(QsciScintilla &editor, const QString &html, const QString &word) {
    editor.setText(html);
    // Scintilla normally styles text when it is painted, and this editor is never shown, so
    // styling is forced here; an end of -1 means the whole text.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // This index counts UTF-16 units while Scintilla counts bytes. The two agree only as long as
    // the text before the word is plain ASCII, as it is in these rows.
    const qsizetype at = html.indexOf(word);
    // A word missing from its snippet gives -1, which no row expects, so a mistake in a row fails.
    return at < 0 ? -1 : styleAt(editor, at);
}

} // namespace

class TestHtmlWords : public QObject {
    Q_OBJECT
private slots:
    void wordsGetTheirStyles_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("style");
        const int tag = QsciLexerHTML::Tag, unknownTag = QsciLexerHTML::UnknownTag;
        const int attribute = QsciLexerHTML::Attribute, unknownAttribute = QsciLexerHTML::UnknownAttribute;
        for (const char *element :
             {"section", "main", "nav", "article", "aside", "header", "footer", "figure", "figcaption", "video",
              "audio", "source", "track", "canvas", "template", "slot", "picture", "details", "summary", "dialog",
              "mark", "time", "data", "output", "progress", "meter", "datalist", "search", "svg", "math", "wbr",
              // Elements the tag bars insert.
              "marquee", "nobr", "menu", "xml", "colgroup", "noframes", "embed"})
            QTest::newRow(element) << QString("<%1>x</%1>").arg(element) << QString(element) << tag;
        // The "data-" and "aria-" names need a prefix rule, since the part after "data-" is free.
        for (const char *name :
             {"data-id",         "data-x-y",      "aria-label",   "aria-hidden", "role",        "hidden",
              "contenteditable", "draggable",     "spellcheck",   "translate",   "loading",     "srcset",
              "sizes",           "placeholder",   "required",     "autofocus",   "controls",    "autoplay",
              "muted",           "playsinline",   "poster",       "integrity",   "crossorigin", "async",
              "oninput",         "onpointerdown", "ontouchstart", "onwheel",     "popover",     "inert",
              "itemprop",        "nonce"})
            QTest::newRow(name) << QString("<div %1=\"v\">x</div>").arg(name) << QString(name) << attribute;
        // The attributes the tag bars insert.
        for (const char *name : {"style", "clear", "width", "value"})
            QTest::newRow(name) << QString("<p %1=\"v\"></p>").arg(name) << QString(name) << attribute;
        // Without the misspelt rows, a highlighter that accepted every word would pass.
        QTest::newRow("misspelt element") << "<sectoin>x</sectoin>"
                                          << "sectoin" << unknownTag;
        QTest::newRow("misspelt attribute") << "<div colr=\"v\">x</div>"
                                            << "colr" << unknownAttribute;
        // "data-" stands inside the name here, not at its start, so it must not count as the
        // prefix.
        QTest::newRow("prefix only at the start") << "<div xdata-y=\"v\">x</div>"
                                                  << "xdata-y" << unknownAttribute;
        // HTML names ignore case, so the prefix has to match in upper case too.
        QTest::newRow("upper case") << "<SECTION DATA-ID=\"v\">"
                                    << "DATA-ID" << attribute;
    }
    void wordsGetTheirStyles() {
        QFETCH(QString, html);
        QFETCH(QString, word);
        QFETCH(int, style);
        HighlighterRegistry registry;
        // HTML pages and the HTML around PHP scripts alike.
        for (const char *component : {"html", "php"}) {
            // A new editor for each component keeps styles of the previous highlighter out of the
            // result.
            QsciScintilla editor;
            registry.applyHighlighter(&editor, registry.byComponent(component));
            // With no lexer the style numbers would mean nothing, so the test stops here.
            QVERIFY(editor.lexer());
            QCOMPARE(styleOf(editor, html, word), style);
        }
    }
};

VELMORA_TEST_MAIN(TestHtmlWords)
#include "tst_htmlwords.moc"
