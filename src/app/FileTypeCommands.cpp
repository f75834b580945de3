/*
 * Binds and unbinds file extensions and switches the file managers' open entry on or off. The two
 * commands ask for an extension, normalise it and hand it to a UserFileTypes object. The start-up
 * path takes its on/off value from the main window's run settings and goes through the guard.
 */
#include "FileTypeCommands.h"

#include "Tmainfrm.h"
#include "core/DesktopIntegration.h"

#include <QCoreApplication>

namespace {

// Built anew for each call from the path of the running executable, so no object is kept between
// commands.
DesktopIntegration::UserFileTypes userFileTypes() {
    return DesktopIntegration::UserFileTypes(QCoreApplication::applicationFilePath());
}

// The extension dialog; empty when cancelled or when nothing was typed.
QString askExtension(Tmainfrm &main) {
    const auto typed = main.dialogs().inputText(&main, QObject::tr("Extension association"),
                                                QObject::tr("Extension (with '.')"), QString());
    // The test must come before the dereference: a cancelled dialog leaves no value in typed.
    return typed ? DesktopIntegration::normalisedExtension(*typed) : QString();
}

} // namespace

void IntegrateExplorer(bool on) {
    userFileTypes().setOpenAction(on, QStringLiteral("Открыть в ") + QString::fromLatin1(Tmainfrm::kTitle));
}

void integrateExplorerAtStartup(Tmainfrm &main) {
    main.guard().run([&] { IntegrateExplorer(main.run().Integrate); });
}

// A binding that fails ends the command; the error log has the reason.
void registerFileTypeCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const auto category = QStringLiteral("File");
    actions.add({.name = QStringLiteral("actAddExt"),
                 .caption = QObject::tr("Add Extension"),
                 .category = category,
                 .execute = [&main] {
                     const QString ext = askExtension(main);
                     if (!ext.isEmpty()) userFileTypes().bindExtension(ext);
                 }});
    actions.add({.name = QStringLiteral("actRemoveExt"),
                 .caption = QObject::tr("Remove Extension"),
                 .category = category,
                 .execute = [&main] {
                     const QString ext = askExtension(main);
                     if (!ext.isEmpty()) userFileTypes().unbindExtension(ext);
                 }});
    // Both commands go to the "favourites" place of the File menu, which "Add To Favourites" also
    // uses.
    main.contribute(QStringLiteral("mipFile"), QStringLiteral("favourites"),
                    {QStringLiteral("actAddExt"), QStringLiteral("actRemoveExt")});
}
