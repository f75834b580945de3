// The main window's use of the highlighter registry: creation, the open
// dialog's filter, and giving documents their highlighter.
#include "HighlighterUse.h"
#include "DocumentFiles.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "app/highlighters/LinkOpener.h"

HighlighterRegistry *createHighlighters(Tmainfrm &main) { return new HighlighterRegistry(&main); }

void buildHighlighterFilter(Tmainfrm &main) {
    main.files().dlgFileOpen.filter = main.highlighters()->highlighterFilter() + QStringLiteral("All files (*.*)|*.*|");
}

void attachHighlighting(Tmainfrm &main, TEditFrm *doc) {
    HighlighterRegistry *registry = main.highlighters();
    new LinkOpener(doc->Edit, registry->uri());
    // A new window starts with the HTML highlighter; the caller gives it the
    // highlighter of its extension right away, so only its name is shown
    // here instead of styling the text twice.
    main.setStatusPanel(1, registry->languageName(registry->byName(QStringLiteral("HTML"))));
}

QString Tmainfrm::languageNameOf(TEditFrm *doc) const {
    return m_highlighters->languageName(doc ? doc->Edit->highlighter() : nullptr);
}

void Tmainfrm::applyHighlighter(TEditFrm *doc, QsciLexer *lexer) {
    m_highlighters->ensureLooks(lexer);
    doc->Edit->setHighlighter(lexer);
    setStatusPanel(1, languageNameOf(doc));
}

void Tmainfrm::applyExtensionHighlighter(TEditFrm *doc, const QString &ext) {
    applyHighlighter(doc, ext.isEmpty() ? nullptr : m_highlighters->highlighterForExtension(ext));
}
