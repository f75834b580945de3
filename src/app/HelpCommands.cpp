// The Help menu's commands.
#include "HelpCommands.h"

#include "Editor.h"
#include "MainShell.h"
#include "ProductInfo.h"
#include "TAboutFrm.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "app/highlighters/HighlighterRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Without a desktop program for web pages the guide opens in a document
// window of its own: its text in the Editor tab, the page in the Browser tab.
void showGuideInBrowserTab(Tmainfrm &main, const QString &guide) {
    // Opened before a window is made, so a guide that cannot be read leaves a warning and no empty
    // document.
    QFile file(guide);
    if (!file.open(QIODevice::ReadOnly)) {
        main.showMessage(QObject::tr("The user guide \"%1\" cannot be read: %2\n"
                                     "Copy it from the program folder of a fresh installation.")
                             .arg(QDir::toNativeSeparators(guide), file.errorString()),
                         Dialogs::Icon::Warning);
        return;
    }
    TEditFrm *doc = main.NewDocumentWindow(QString());
    doc->setUntitledName(ProductInfo::helpFile());
    // The text is decoded as UTF-8; invalid bytes turn into replacement characters instead of
    // stopping the load.
    doc->Edit->replaceWholeText(QString::fromUtf8(file.readAll()));
    main.applyHighlighter(doc, main.highlighters()->byName(QStringLiteral("HTML")));
    // The page is loaded from the file, not from the text above, and needs the absolute path
    // because fromLocalFile keeps a relative one relative.
    doc->showPage(QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath()));
}

// The desktop is tried first; a false result from openWithDesktop leads to the document window.
void showHelp(Tmainfrm &main) {
    const QString guide = main.programFile(ProductInfo::helpFile());
    if (openWithDesktop(main, QUrl::fromLocalFile(guide))) return;
    showGuideInBrowserTab(main, guide);
}

} // namespace

// The handlers hold the main window by reference, so it must outlive the actions. Help has a
// fallback when the desktop cannot open the guide; the home page command ignores the result and
// has none.
void registerHelpCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actHelp"),
                 .caption = QObject::tr("&Help"),
                 .hint = QObject::tr("Help"),
                 .category = QStringLiteral("Help"),
                 .shortcut = QKeySequence(Qt::Key_F1),
                 .execute = [&main] { showHelp(main); },
                 .icon = QStringLiteral(":/icons/actHelp.svg")});
    // Home itself is the editor's key for the start of the line.
    actions.add({.name = QStringLiteral("actHomePage"),
                 .caption = QObject::tr("Home &Page"),
                 .hint = QObject::tr("Go to home page"),
                 .category = QStringLiteral("Help"),
                 .shortcut = QKeySequence(Qt::ALT | Qt::Key_Home),
                 .execute = [&main] { openWithDesktop(main, QUrl(ProductInfo::homePage())); },
                 .icon = QStringLiteral(":/icons/actHomePage.svg")});
    actions.add({.name = QStringLiteral("actAbout"),
                 .caption = QObject::tr("&About"),
                 .hint = QObject::tr("About"),
                 .category = QStringLiteral("Help"),
                 .shortcut = QKeySequence(Qt::Key_F4),
                 .execute =
                     [&main] {
                         // A local object: the dialog is destroyed when the handler ends, before
                         // its parent, so the window does not delete it a second time.
                         TAboutFrm about(&main);
                         main.dialogs().exec(about);
                     },
                 .icon = QStringLiteral(":/icons/actAbout.svg")});
}
