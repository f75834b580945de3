// "Hotkeys.ini": section "HOTKEYS", one key per command, named "mainfrm" and
// the command's name, holding its shortcut in text form (empty for none).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace HotkeyFile {

inline constexpr auto kSection = "HOTKEYS";
// Files above this size are not read: the design shortcuts stay.
inline constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

// The key of a command: "mainfrm" + "actNew".
QString keyOf(const QString &command);

// The stored texts of the file's HOTKEYS section, by key folded to lower case
// (INI names match without regard to case). A missing, unreadable or
// oversized file gives none.
QHash<QString, QString> read(const QString &path);

// For each command (name, current text), the text it gets: the stored one
// when the file has its key, its current one otherwise.
QList<std::pair<QString, QString>> loadedTexts(const QHash<QString, QString> &stored,
                                               const QList<std::pair<QString, QString>> &current);

// Writes one key per command, in the order given, keeping every other key
// and section of the file; throws when the file cannot be written.
void write(const QString &path, const QList<std::pair<QString, QString>> &texts);

} // namespace HotkeyFile
