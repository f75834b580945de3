// The command "Options".
#include "OptionsCommands.h"

#include "CommandRules.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "TOptFrm.h"
#include "Tmainfrm.h"

#include <QPointer>

namespace {

// Registers the Options command and runs its dialog: filled from the main window and the active
// editor, then applied to them when accepted.
void runOptions(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    // Turns null if the editor is destroyed while the dialog is up, so the test before apply skips
    // it; a plain pointer would dangle.
    QPointer<Editor> edit = doc->Edit;
    TOptFrm dialog(&main);
    dialog.fill(main, *edit);
    const int result = main.dialogs().exec(dialog);
    // The compiler fields are kept however the dialog closed, Cancel too.
    dialog.storeCompiler(main);
    if (result == QDialog::Accepted && edit) dialog.apply(main, *edit);
}

} // namespace

void registerOptionsCommands(Tmainfrm &main) {
    main.actions().add({.name = QStringLiteral("actOptions"),
                        .caption = QObject::tr("&Options..."),
                        .hint = QObject::tr("Set the program's options and the active editor's"),
                        .category = QStringLiteral("File"),
                        .execute = [&main] { runOptions(main); },
                        .update = CommandRules::documentOpen(main)});
    // The group name matches the "#options" item in the File menu's layout.
    main.contribute(QStringLiteral("mipFile"), QStringLiteral("options"), {QStringLiteral("actOptions")});
}
