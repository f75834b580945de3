// The shell's commands, registered in one place; "Close" and "Exit" here.
#include "ShellCommands.h"

#include "EditCommands.h"
#include "HelpCommands.h"
#include "MainShell.h"
#include "Tmainfrm.h"
#include "ViewCommands.h"

namespace {

// The lambdas hold the window itself, not the parameter, so they stay valid after this returns for
// as long as the window lives. Esc asks for an ordinary close, which goes through the window's
// close event; Shift+Esc calls exitApplication directly.
void registerCloseAndExit(Tmainfrm &main) {
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actClose"),
                 .caption = QObject::tr("Close"),
                 .hint = QObject::tr("Close the main window"),
                 .category = QStringLiteral("File"),
                 .shortcut = QKeySequence(Qt::Key_Escape),
                 .execute = [&main] { main.close(); }});
    actions.add({.name = QStringLiteral("actExit"),
                 .caption = QObject::tr("E&xit"),
                 .hint = QObject::tr("End the application"),
                 .category = QStringLiteral("File"),
                 .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_Escape),
                 .execute = [&main] { main.exitApplication(); }});
}

} // namespace

void registerShellCommands(Tmainfrm &main) {
    // Call this once per window: a second call would create another MainShell and add the same
    // action names again.
    new MainShell(main); // owned by the main window
    registerCloseAndExit(main);
    registerEditCommands(main);
    registerViewCommands(main);
    registerHelpCommands(main);
}
