// "Close" and "Exit".
#include "ShellCommands.h"

#include "Tmainfrm.h"

void registerShellCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actClose"), .caption = QObject::tr("Close"),
                 .hint = QObject::tr("Close the main window"), .category = QStringLiteral("File"),
                 .shortcut = QKeySequence(Qt::Key_Escape),
                 .execute = [&main] { main.close(); }});
    actions.add({.name = QStringLiteral("actExit"), .caption = QObject::tr("E&xit"),
                 .hint = QObject::tr("End the application"), .category = QStringLiteral("File"),
                 .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_Escape),
                 .execute = [&main] { main.exitApplication(); }});
}
