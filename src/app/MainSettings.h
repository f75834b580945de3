// The keys of "settings.ini": one table that describes each key once
// (section, key, type, default, range, where the value lives at run time), in
// the order shut-down writes them. Start-up reads, shut-down writes and a new
// editor is configured through it.
#pragma once

#include "Editor.h"
#include "core/ColorValue.h"
#include "core/FontValue.h"

#include <QString>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class SettingsStore;
class Tmainfrm;
class TEditFrm;

enum class SettingType { String, Integer, Boolean, Color, Font };
// Holds the alternative of the key's type.
using SettingValue = std::variant<QString, qint64, bool, ColorValue, FontValue>;

struct SettingRange {
    qint64 min, max;
    // Outside the range the default is taken instead of the nearer bound.
    bool outsideGivesDefault = false;
};

// One key. `Target` is what holds the value at run time: the main window, or
// the settings of one editor.
template <typename Target> struct Setting {
    QString section, key;
    SettingType type;
    QString place; // where the value lives at run time
    // The value when the file has none; none: the value as it stands.
    std::function<SettingValue(Target &)> fallback;
    std::optional<SettingRange> range;                       // Integer keys
    std::function<SettingValue(Target &)> get;               // none: start-up reads it, shut-down leaves it
    std::function<void(Target &, const SettingValue &)> set; // none: read where it is used

    SettingValue defaultValue(Target &t) const { return fallback ? fallback(t) : get(t); }
};

// FORM, GENERAL, PRINT and the EDITOR key "Ext", in the order of the writes.
const std::vector<Setting<Tmainfrm>> &mainSettingsTable();
// The EDITOR keys of the active document, written after "Ext".
const std::vector<Setting<Editor::Settings>> &editorSettingsTable();

// A key's value from the store, its range applied; `def` when it has none.
SettingValue readSetting(const SettingsStore &s, const QString &section, const QString &key, SettingType type,
                         const SettingValue &def, const std::optional<SettingRange> &range = {});

// The row of a key (section and key in any letter case); throws
// std::logic_error for a key the table does not describe.
const Setting<Tmainfrm> &mainSettingRow(const QString &section, const QString &key);
const Setting<Editor::Settings> &editorSettingRow(const QString &key);
// The key's value from the store through its row: its type, default and range.
SettingValue readSetting(const SettingsStore &s, const Setting<Tmainfrm> &row, Tmainfrm &main);
// Writes a value in the form of its type; throws when the file cannot be written.
void writeSetting(SettingsStore &s, const QString &section, const QString &key, const SettingValue &value);

void loadSettings(Tmainfrm &main);
// Writes every key in the fixed order; throws when the file cannot be written.
void saveSettings(Tmainfrm &main);
// Configures a new document's editor: the EDITOR keys and the folding switch.
void applyEditorSettings(Tmainfrm &main, TEditFrm *doc);
// The extension whose highlighter a new document window gets.
QString newDocumentExtension(Tmainfrm &main);
