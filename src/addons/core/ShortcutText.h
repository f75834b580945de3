// The text form of a keyboard shortcut, as "Hotkeys.ini" and the Hotkeys
// dialog show it: the modifiers in the order "Shift+", "Ctrl+", "Alt+", then
// the key name ("N", "F5", "Del", ","). No shortcut is the empty text.
#pragma once

#include <QKeyCombination>
#include <QString>
#include <optional>

// A key with its Shift, Ctrl and Alt modifiers; other modifiers are dropped.
QString shortcutToText(QKeyCombination shortcut);

// Reads the text form: modifier prefixes in any order and letter case ("^"
// also stands for "Ctrl+"), then a key name as shortcutToText writes it,
// compared without regard to letter case. Anything else, and the empty text,
// gives no shortcut.
std::optional<QKeyCombination> shortcutFromText(const QString &text);
