/*
 * Puts the print actions into the main window's action list and runs them against the one
 * PrintEngine found through that window. Preview and printing go through loadForPrinting, which
 * copies the document's text into the engine and then sets the title. Page setup loads the text
 * directly and writes the dialog's values back on acceptance. The default header items are made by
 * an action that start-up runs by its name, so registerPrintCommands has to come before
 * initPrintAtStartup.
 */
#include "PrintCommands.h"

#include "PrintEngine.h"
#include "TPageSetupDlg.h"
#include "TPrintPreviewFrm.h"
#include "addons/Translator.h"
#include "app/CommandRules.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"

#include <QLabel>
#include <QPrinter>

namespace {

// The header's start-up items; run again by a change of language, it puts
// them back in the language now in force.
void actInitFormExecute(Tmainfrm &main) {
    const Translator &translator = Translator::of(main);
    HeaderFooter &header = PrintEngine::of(main).settings().header;
    // Without this, each further run would append a second set of items below the first.
    header.items.clear();
    header.add(translator.message(QStringLiteral("Page $PAGENUM$ from $PAGECOUNT$")), PrintAlignment::Right, 1);
    header.add(QStringLiteral("$TITLE$"), PrintAlignment::Left, 1);
    header.add(translator.message(QStringLiteral("Printed in ")) + QString::fromLatin1(Tmainfrm::kTitle),
               PrintAlignment::Left, 2);
    // A copy, so size 8 applies to this one item and the header's default font keeps its own size.
    FontValue small = header.defaultFont;
    small.size = 8;
    header.add(translator.message(QStringLiteral("Date: $DATE$. Time: $TIME$.")), small, PrintAlignment::Right, 2);
}

void actPageSetUpExecute(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    PrintEngine &engine = PrintEngine::of(main);
    TPageSetupDlg dlg(main, engine);
    // The engine holds one document's text at a time, so the load has to come before the page
    // count is asked for.
    engine.load(*doc->Edit);
    dlg.FileName->setText(doc->caption());
    dlg.PageCount->setText(QString::number(engine.pageCount()));
    dlg.fill(engine.settings(), engine.state().options);
    // Any other result returns before apply, so the dialog's values are not copied into the
    // engine.
    if (main.dialogs().exec(dlg) != QDialog::Accepted) return;
    dlg.apply(engine.settings(), engine.state().options);
}

void printAll(Tmainfrm &main, PrintEngine &engine) {
    // False means the painter could not begin on the printer or failed to end; both give the same
    // message.
    if (!engine.printTo(engine.printer())) main.showError(QObject::tr("The printer cannot be started."));
}

void actPrintExecute(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    // Loaded afresh for each job, because the engine works on a copy that does not follow later
    // edits.
    loadForPrinting(main, *doc);
    printAll(main, PrintEngine::of(main));
}

void actPrintPreviewExecute(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    PrintEngine &engine = PrintEngine::of(main);
    TPrintPreviewFrm frm(main, engine);
    loadForPrinting(main, *doc);
    // Started only after the load, so that the engine already holds this document's lines and
    // title.
    frm.start();
    main.dialogs().exec(frm);
}

} // namespace

void loadForPrinting(Tmainfrm &main, TEditFrm &doc) {
    PrintEngine &engine = PrintEngine::of(main);
    engine.load(*doc.Edit);
    PrintSettings &s = engine.settings();
    // Written into the engine's own settings, where it stays until the next call; macros() reads
    // it when a page is painted.
    s.title = s.fullPath ? doc.caption() : fileNamePart(doc.caption());
}

void initPrintAtStartup(Tmainfrm &main) { main.actions().execute(QStringLiteral("actInitForm")); }

void registerPrintCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const auto category = QStringLiteral("File");
    // Has no update rule, as it needs no open document.
    actions.add({.name = QStringLiteral("actInitForm"), .execute = [&main] { actInitFormExecute(main); }});
    actions.add({.name = QStringLiteral("actPageSetUp"),
                 .caption = QObject::tr("Page Setup"),
                 .category = category,
                 .execute = [&main] { actPageSetUpExecute(main); },
                 .update = CommandRules::documentOpen(main)});
    actions.add({.name = QStringLiteral("actPrintPreview"),
                 .caption = QObject::tr("Print Preview"),
                 .category = category,
                 .shortcut = QKeySequence(QStringLiteral("Ctrl+Q")),
                 .execute = [&main] { actPrintPreviewExecute(main); },
                 .update = CommandRules::documentOpen(main),
                 .icon = QStringLiteral(":/icons/actPrintPreview.svg")});
    actions.add({.name = QStringLiteral("actPrint"),
                 .caption = QObject::tr("Print"),
                 .category = category,
                 .shortcut = QKeySequence(QStringLiteral("Ctrl+P")),
                 .execute = [&main] { actPrintExecute(main); },
                 .update = CommandRules::documentOpen(main),
                 .icon = QStringLiteral(":/icons/actPrint.svg")});
}
