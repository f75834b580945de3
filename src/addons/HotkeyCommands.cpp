// Hotkey commands: shortcuts to and from "Hotkeys.ini", and the dialog.
#include "HotkeyCommands.h"

#include "THKFrm.h"
#include "app/Tmainfrm.h"
#include "core/HotkeyFile.h"
#include "core/ShortcutText.h"

#include <QAction>

namespace {

QString hotkeysPath(Tmainfrm &main) { return main.programFile(QStringLiteral("Hotkeys.ini")); }

// Every command with its current shortcut in text form, in the order of
// registration.
QList<std::pair<QString, QString>> currentTexts(Tmainfrm &main) {
    QList<std::pair<QString, QString>> out;
    for (QAction *a : main.actions().actions()) out.append({a->objectName(), shortcutText(a->shortcut())});
    return out;
}

void loadShortcuts(Tmainfrm &main) {
    // The stored pairs are matched against the shortcuts in force at this moment, so commands
    // registered after this call get nothing from the file.
    const auto stored = HotkeyFile::read(hotkeysPath(main));
    // With nothing stored, no action is touched and the shortcuts given at registration stay.
    if (stored.isEmpty()) return;
    // A stored name without a registered action is skipped. A text that names no shortcut comes
    // back as an empty sequence, which clears the action's shortcut.
    for (const auto &[command, text] : HotkeyFile::loadedTexts(stored, currentTexts(main)))
        if (QAction *a = main.actions().action(command)) a->setShortcut(shortcutFromTextOrNone(text));
}

void saveShortcuts(Tmainfrm &main) { HotkeyFile::write(hotkeysPath(main), currentTexts(main)); }

} // namespace

// Only the first combination of a sequence is written: "Ctrl+K, Ctrl+C" is kept as the text of
// Ctrl+K alone. The test for empty has to come first, because seq[0] needs at least one
// combination.
QString shortcutText(const QKeySequence &seq) { return seq.isEmpty() ? QString() : shortcutToText(seq[0]); }

QKeySequence shortcutFromTextOrNone(const QString &text) {
    const auto combination = shortcutFromText(text);
    return combination ? QKeySequence(*combination) : QKeySequence();
}

void registerHotkeyCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const auto category = QStringLiteral("Service");
    actions.add({.name = QStringLiteral("actHotkeys"),
                 .caption = QObject::tr("Hotkeys"),
                 .category = category,
                 .execute = [&main] {
                     THKFrm dialog(main);
                     main.dialogs().exec(dialog);
                 }});
    actions.add({.name = QStringLiteral("actSaveShortCuts"),
                 .caption = QObject::tr("Save Hotkeys"),
                 .category = category,
                 .execute = [&main] { saveShortcuts(main); }});
    // Without a caption and absent from the menu contribution below; start-up reaches it by name.
    actions.add({.name = QStringLiteral("actLoadShortCuts"), .category = category, .execute = [&main] {
                     loadShortcuts(main);
                 }});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("hotkeys"),
                    {QStringLiteral("actHotkeys"), QStringLiteral("actSaveShortCuts")});
}

// The handler is found by name, so registerHotkeyCommands has to run before this.
void loadHotkeysAtStartup(Tmainfrm &main) { main.actions().runHandler(QStringLiteral("actLoadShortCuts")); }
