// Reading and writing "Hotkeys.ini" through the settings store.
#include "HotkeyFile.h"

#include "app/core/SettingsStore.h"

#include <QFileInfo>

namespace HotkeyFile {

QString keyOf(const QString &command) { return QStringLiteral("mainfrm") + command; }

QHash<QString, QString> read(const QString &path) {
    const QFileInfo info(path);
    // The size is checked before the store is created, so an oversized file is never handed to it.
    if (!info.isFile() || info.size() > kMaxBytes) return {};
    return SettingsStore(path).readSection(QLatin1String(kSection));
}

QList<std::pair<QString, QString>> loadedTexts(const QHash<QString, QString> &stored,
                                               const QList<std::pair<QString, QString>> &current) {
    QList<std::pair<QString, QString>> out;
    out.reserve(current.size());
    for (const auto &[command, text] : current) {
        // read() gives folded keys, so the name is folded before the lookup: "actNew" is sought as
        // "mainfrmactnew".
        const auto it = stored.constFind(keyOf(command).toLower());
        // A key that is present with an empty text still counts as stored, so a command whose
        // shortcut was cleared does not get its current one back.
        out.append({command, it == stored.cend() ? text : *it});
    }
    return out;
}

void write(const QString &path, const QList<std::pair<QString, QString>> &texts) {
    SettingsStore store(path);
    // Empty texts are written too: loadedTexts() needs the key to tell a cleared shortcut from one
    // never stored.
    store.update([&] {
        for (const auto &[command, text] : texts) store.writeString(QLatin1String(kSection), keyOf(command), text);
    });
}

} // namespace HotkeyFile
