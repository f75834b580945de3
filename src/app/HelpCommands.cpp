// The Help menu's commands.
#include "HelpCommands.h"

#include "MainShell.h"
#include "ProductInfo.h"
#include "TAboutFrm.h"
#include "Tmainfrm.h"

void registerHelpCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    // A missing guide is reported by the desktop's handler, not checked here.
    actions.add({.name = QStringLiteral("actHelp"), .caption = QObject::tr("&Help"),
                 .hint = QObject::tr("Help"), .category = QStringLiteral("Help"),
                 .shortcut = QKeySequence(Qt::Key_F1),
                 .execute = [&main] {
                     openWithDesktop(main, QUrl::fromLocalFile(main.programFile(ProductInfo::helpFile())));
                 },
                 .icon = QStringLiteral(":/icons/actHelp.svg")});
    actions.add({.name = QStringLiteral("actHomePage"), .caption = QObject::tr("Home &Page"),
                 .hint = QObject::tr("Go to home page"), .category = QStringLiteral("Help"),
                 .shortcut = QKeySequence(Qt::Key_Home),
                 .execute = [&main] { openWithDesktop(main, QUrl(ProductInfo::homePage())); },
                 .icon = QStringLiteral(":/icons/actHomePage.svg")});
    actions.add({.name = QStringLiteral("actAbout"), .caption = QObject::tr("&About"),
                 .hint = QObject::tr("About"), .category = QStringLiteral("Help"),
                 .shortcut = QKeySequence(Qt::Key_F4),
                 .execute = [&main] {
                     TAboutFrm about(&main);
                     main.dialogs().exec(about);
                 },
                 .icon = QStringLiteral(":/icons/actAbout.svg")});
}
