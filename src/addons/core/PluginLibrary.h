// One plugin library: a shared object exporting GetMenuCaption, GetPluginInfo
// and HandleData (include/velmora_plugin.h). Every call loads the library,
// copies what the plugin returns and unloads it again before returning, so
// no pointer into the plugin's memory outlives the call.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace PluginLibrary {

// Longest menu caption taken from a plugin; the rest of a longer one is cut.
constexpr qsizetype kMaxCaption = 256;

// Whether the file is a plugin: it loads and exports all three functions.
bool isPlugin(const QString &path);

// The plugin's menu caption; the file name without ".so" when the plugin
// gives none. Nothing when the library does not load.
std::optional<QString> menuCaption(const QString &path);

// What HandleData left in its arguments, in Windows-1251 bytes. A pointer
// the plugin left as the host set it, or set to NULL, gives no value.
struct RunResult {
    int result = -1;
    std::optional<QByteArray> selection;
    std::optional<QByteArray> text;
    QByteArray message;
};

// Calls HandleData with the owner handle, the library's path, the selection
// and the whole text. Nothing when the library does not load or lacks it.
std::optional<RunResult> run(const QString &path, void *owner, const QByteArray &selection, const QByteArray &text);

// The six information texts when GetPluginInfo asks for them to be shown
// (result 0); nothing when it does not, or the library lacks it.
std::optional<std::array<QByteArray, 6>> info(const QString &path, void *owner);

} // namespace PluginLibrary
