// The link checker's command.
#include "LinkCheckCommands.h"

#include "LinkProbe.h"
#include "TFrmCheckLink.h"
#include "app/CommandRules.h"
#include "app/Tmainfrm.h"

namespace {

void actLinkCheckerExecute(Tmainfrm &main) {
    // The probe is declared before the dialog that works with it: locals are destroyed in reverse
    // order, so the dialog goes first.
    QtLinkProbe probe;
    TFrmCheckLink dialog(main, probe);
    main.dialogs().exec(dialog);
}

} // namespace

void registerLinkCheckCommands(Tmainfrm &main) {
    // The command holds a reference to the main window, so the action must not run after the
    // window is gone.
    main.actions().add({.name = QStringLiteral("actLinkChecker"),
                        .caption = QObject::tr("Check Links"),
                        .hint = QObject::tr("Check links"),
                        .category = QStringLiteral("Service"),
                        .execute = [&main] { actLinkCheckerExecute(main); },
                        .update = CommandRules::documentOpen(main)});
    // The name here must match the one the action was added under.
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("checks"), {QStringLiteral("actLinkChecker")});
}
