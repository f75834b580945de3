// The hotkey commands: the Hotkeys dialog, "Save Hotkeys" and the loading of
// the user's shortcuts from "Hotkeys.ini" at start-up.
#pragma once

#include <QKeySequence>
#include <QString>

class Tmainfrm;

void registerHotkeyCommands(Tmainfrm &main);
// Start-up: the user's shortcuts replace the design ones.
void loadHotkeysAtStartup(Tmainfrm &main);

// A shortcut in text form ("Shift+Ctrl+N"); none is the empty text.
QString shortcutText(const QKeySequence &seq);
// The shortcut a text names; a text that names none gives no shortcut.
QKeySequence shortcutFromTextOrNone(const QString &text);
