// Document commands and their enabling rules.
#include "DocumentCommands.h"

#include "ClipboardWatch.h"
#include "CommandRules.h"
#include "DocTabs.h"
#include "DocumentFiles.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMimeData>
#include <QPointer>

namespace {

// The question covers the whole list before the first window closes, so a refusal leaves all of
// them open. After it each window closes without asking, or the user would be asked twice.
void closeWindows(Tmainfrm &main, const QList<TEditFrm *> &windows) {
    if (!main.confirmUnsavedDocuments(windows)) return;
    for (TEditFrm *w : windows) w->closeWithoutAsking();
}

// Dos, Unix, Mac: every line takes that form at the next save. The editor
// holds every break as LF, so the lines stay as they are; as after a
// replacement of the whole text, undo is emptied and the caret goes to 1,1.
void convertLineBreaks(Tmainfrm &main, LineBreak form) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    Editor &edit = *doc->Edit;
    Editor::FileFormat format = edit.fileFormat();
    // Must be read before the two setters below wipe the old state. Choosing Unix for a CrLf
    // document gives true; choosing Dos for one without line breaks of its own gives false, and an
    // unmodified document then stays unmodified.
    const bool changes = format.lineBreak != form || edit.hasOwnLineBreaks();
    const bool wasModified = edit.modified();
    edit.clearOwnLineBreaks();
    format.lineBreak = form;
    edit.setFileFormat(format);
    edit.clearUndo();
    edit.setModifiedFlag(wasModified || changes); // the file no longer matches what a save writes
    edit.setCaret(1, 1);
}

// Reopen with Encoding: the file read again as the user says, after asking
// when that would throw away changes.
void reopenWithEncoding(Tmainfrm &main, TextEncoding encoding) {
    TEditFrm *doc = main.activeDocument();
    // The caption is the path the document was loaded from or saved to. An untitled document has
    // none, so there is nothing to read again.
    if (!doc || doc->caption().isEmpty()) return;
    // The question is put only when there are changes to lose; any answer but Ok keeps the
    // document as it is.
    if (doc->Edit->modified()
        && main.showMessage(QObject::tr("\"%1\" has unsaved changes. Reopening it in %2 discards them. Reopen?")
                                .arg(doc->fileName(), encodingName(encoding)),
                            Dialogs::Icon::Question, Dialogs::Ok | Dialogs::Cancel, Dialogs::Cancel)
               != Dialogs::Ok)
        return;
    // The bytes are read before the text is touched: a file that cannot be read throws FileError
    // and leaves the old text in place.
    main.files().reopen(doc, encoding);
}

// Every document in tab order, each written again even when unmodified; a
// failed or cancelled save goes on to the next. Only the Save As of an
// untitled document brings its window to the front; the window that was
// active is active again afterwards.
void saveAll(Tmainfrm &main) {
    DocTabs *tabs = main.docs();
    // With no tabs this is -1 and still -1 at the end, so nothing is selected.
    const int remembered = tabs->currentIndex();
    // A save can wait on a dialog. A window destroyed in the meantime turns its QPointer null and
    // is skipped, where a plain pointer would dangle.
    QList<QPointer<TEditFrm>> docs;
    for (int i = 0; i < tabs->count(); ++i) docs << tabs->documentAt(i);
    // The guard is inside the loop because a failed write throws FileError: around the loop, the
    // first failure would end the saves of the remaining documents.
    for (TEditFrm *doc : std::as_const(docs))
        if (doc) main.guard().run([&] { main.files().saveDocument(doc); });
    // Signals stay on here, unlike in followDocument: currentChanged must lead to documentSelected
    // so that the window comes back with its tab. If tab 0 was current and the Save As of tab 2
    // moved the selection, this returns to 0.
    if (tabs->currentIndex() != remembered) tabs->setCurrentIndex(remembered);
}

} // namespace

// The lambdas run long after this function returns. They hold main and files by reference, which
// binds to the objects themselves and not to the local names, so both must outlive the actions.
void registerDocumentCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    DocumentFiles &files = main.files();
    // A local pointer, so the update rule below captures it by value; a reference to it would
    // dangle once this function returns.
    const ClipboardWatch *clipboard = &ClipboardWatch::of(main);
    const QString file = QStringLiteral("File");

    // Designated initialisers must follow the order in which the fields are declared, and a field
    // left out keeps its default. Without an update rule, the command does not depend on an open
    // document.
    actions.add({.name = QStringLiteral("actNew"),
                 .caption = QObject::tr("&New"),
                 .hint = QObject::tr("Create new"),
                 .category = file,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N),
                 .execute = [&main] { main.NewDocumentWindow(QString()); },
                 .icon = QStringLiteral(":/icons/actNew.svg")});
    // Pastes through the window just made, so the result does not depend on which document counts
    // as active.
    actions.add({.name = QStringLiteral("actNewCB"),
                 .caption = QObject::tr("New From Clipboard"),
                 .category = file,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
                 .execute = [&main] { main.NewDocumentWindow(QString())->Edit->paste(); },
                 .update = [clipboard](QAction &a) { a.setEnabled(clipboard->hasText()); }});
    actions.add({.name = QStringLiteral("actOpen"),
                 .caption = QObject::tr("&Open"),
                 .hint = QObject::tr("Open"),
                 .category = file,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
                 .execute =
                     [&main, &files] {
                         // The dialog's settings live in DocumentFiles and last from one run to
                         // the next, so the filter is set before each showing.
                         files.dlgFileOpen.filterIndex = 32;
                         // No name means no file was chosen, and nothing opens. Given no window,
                         // openDocument makes a new one; BySetting reads the UseUnicode setting at
                         // that moment.
                         const auto name = main.dialogs().openFile(&main, files.dlgFileOpen);
                         if (name) files.openDocument(*name, FileForm::BySetting);
                     },
                 .icon = QStringLiteral(":/icons/actOpen.svg")});
    actions.add({.name = QStringLiteral("actSave"),
                 .caption = QObject::tr("&Save"),
                 .hint = QObject::tr("Save"),
                 .category = file,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_S),
                 .execute =
                     [&main, &files] {
                         // The rule below enables the command, but the active document is still
                         // looked up when it runs and may be null. saveDocument turns to Save As
                         // for an untitled document.
                         if (TEditFrm *doc = main.activeDocument()) files.saveDocument(doc);
                     },
                 .update = CommandRules::modified(main),
                 .icon = QStringLiteral(":/icons/actSave.svg")});
    actions.add({.name = QStringLiteral("actSaveAs"),
                 .caption = QObject::tr("Save &As..."),
                 .category = file,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_W),
                 .execute =
                     [&main, &files] {
                         if (TEditFrm *doc = main.activeDocument()) files.saveAs(doc);
                     },
                 .update = CommandRules::documentOpen(main)});
    // Has no update rule: unmodified documents are written too, and with no tabs the loop does
    // nothing.
    actions.add({.name = QStringLiteral("actSaveAll"),
                 .caption = QObject::tr("Save A&ll"),
                 .category = file,
                 .execute = [&main] { saveAll(main); },
                 .icon = QStringLiteral(":/icons/actSaveAll.svg")});

    const QString win = QStringLiteral("Win");
    actions.add({.name = QStringLiteral("actCloseCurWin"),
                 .caption = QObject::tr("Close Current Window"),
                 .category = win,
                 .execute = [&main] {
                     // There is no update rule here, so this test alone covers the case of no open
                     // document.
                     if (TEditFrm *doc = main.activeDocument()) closeWindows(main, {doc});
                 }});
    actions.add({.name = QStringLiteral("actCloseAll"),
                 .caption = QObject::tr("Close All"),
                 .category = win,
                 .shortcut = QKeySequence(Qt::Key_F7),
                 .execute = [&main] { closeWindows(main, main.documents()); },
                 .update = CommandRules::documentOpen(main)});

    // The first part completes the action's name, so "Koi8R" gives actReopenKoi8R; changing it
    // renames the action. Both UTF-16 entries use the encodings with a mark.
    const std::pair<const char *, TextEncoding> reopenAs[] = {{"Cp1251", TextEncoding::Cp1251},
                                                              {"Koi8R", TextEncoding::Koi8R},
                                                              {"Dos866", TextEncoding::Cp866},
                                                              {"Iso88595", TextEncoding::Iso88595},
                                                              {"MacCyrillic", TextEncoding::MacCyrillic},
                                                              {"Utf8", TextEncoding::Utf8},
                                                              {"Utf16Le", TextEncoding::Utf16LeBom},
                                                              {"Utf16Be", TextEncoding::Utf16BeBom}};
    for (auto [name, encoding] : reopenAs) {
        // The encoding is captured by value, as the loop's copy is gone when the command runs. The
        // rule asks for a document with a file, matching the empty caption test in
        // reopenWithEncoding.
        actions.add({.name = QStringLiteral("actReopen") + QLatin1String(name),
                     .caption = encodingName(encoding),
                     .category = file,
                     .execute = [&main, encoding] { reopenWithEncoding(main, encoding); },
                     .update = CommandRules::documentWithFile(main)});
    }

    const QString format = QStringLiteral("Format");
    const std::pair<const char *, LineBreak> forms[] = {
        {"Dos", LineBreak::CrLf}, {"Unix", LineBreak::Lf}, {"Mac", LineBreak::Cr}};
    // One word serves as both name and caption: "Dos" gives actDos, shown as Dos, and converts to
    // CrLf.
    for (auto [caption, form] : forms) {
        actions.add({.name = QStringLiteral("act") + QLatin1String(caption),
                     .caption = QString::fromLatin1(caption),
                     .category = format,
                     .execute = [&main, form] { convertLineBreaks(main, form); },
                     .update = CommandRules::documentOpen(main)});
    }
}
