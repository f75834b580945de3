// The "CSS Wizard" command: in the Tools menu and on the main tool bar.
#include "CssCommands.h"

#include "Tcss_form.h"
#include "app/CommandRules.h"
#include "app/Tmainfrm.h"

// Offers the CSS Wizard as a command and runs it. Each run builds a new form on the stack, which
// lives until the dialog returns; the check for an active document also covers callers that bypass
// the command.
void actCSSExecute(Tmainfrm &main) {
    if (!main.activeDocument()) return;
    Tcss_form form(main);
    main.dialogs().exec(form);
}

void registerCssCommands(Tmainfrm &main) {
    // The handler holds main by reference, so main must outlive the command.
    main.actions().add({.name = QStringLiteral("actCSS"),
                        .caption = QObject::tr("CSS Wizard"),
                        .hint = QObject::tr("CSS Wizard"),
                        .category = QStringLiteral("Tools"),
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F2),
                        .execute = [&main] { actCSSExecute(main); },
                        .update = CommandRules::documentOpen(main),
                        .icon = QStringLiteral(":/icons/actCSS.svg")});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("wizards"), {QStringLiteral("actCSS")});
}
