// The table of "settings.ini" and the start-up and shut-down that read and
// write through it.
#include "MainSettings.h"

#include "Folding.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "core/SettingsStore.h"
#include "print/core/PrintOptions.h"

#include <QAction>
#include <QFileInfo>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <climits>
#include <stdexcept>

namespace {

const QString FORM = QStringLiteral("FORM");
const QString GENERAL = QStringLiteral("GENERAL");
const QString PRINT = QStringLiteral("PRINT");
// Both tables have rows in this section: the fields of Editor::Settings are in the editor table,
// while "Ext" is in the main one.
const QString EDITOR = QStringLiteral("EDITOR");
const QString VELMORA = QStringLiteral("VELMORA");
const QString LASTDOCUMENTS = QStringLiteral("LASTDOCUMENTS");
constexpr qint64 kDefaultAutosaveInterval = 300000;

using MainSetting = Setting<Tmainfrm>;
using EditorSetting = Setting<Editor::Settings>;

// Wraps a constant as the function a row expects for its default. The value is captured by copy,
// so the function stays valid after the table has been built.
template <typename Target> std::function<SettingValue(Target &)> fixed(SettingValue v) {
    return [v](Target &) { return v; };
}

// Shows or hides a bar and sets the check mark of its toggle command.
// A Boolean that is the visibility of a bar with its toggle command.
MainSetting barSetting(const char *key, const char *place, Tmainfrm::Bar bar) {
    // The initialisers follow the order that every row here uses: section, key, type, place,
    // default, range, getter, setter. An empty getter keeps the row out of a full save, and an
    // empty setter keeps it out of loading.
    return {GENERAL,
            QLatin1String(key),
            SettingType::Boolean,
            QLatin1String(place),
            fixed<Tmainfrm>(true),
            {},
            [bar](Tmainfrm &m) -> SettingValue { return m.isBarShown(bar); },
            [bar](Tmainfrm &m, const SettingValue &v) { m.showBar(bar, std::get<bool>(v)); }};
}

// A value of the run settings.
template <typename T>
MainSetting runSetting(const QString &section, const char *key, SettingType type, const char *place,
                       T RunSettings::*field, T def, std::optional<SettingRange> range = {}) {
    // SettingValue carries integers as qint64, and the code that reads them asks for exactly that
    // alternative, so an int field is widened here. The other field types are passed on as they
    // are.
    const auto toValue = [](T v) -> SettingValue {
        if constexpr (std::is_same_v<T, int>)
            return qint64(v);
        else
            return v;
    };
    return {section,
            QLatin1String(key),
            type,
            QLatin1String(place),
            fixed<Tmainfrm>(toValue(def)),
            range,
            [field, toValue](Tmainfrm &m) { return toValue(m.run().*field); },
            [field](Tmainfrm &m, const SettingValue &v) {
                // The cast back to int loses nothing as long as the row's range fits an int, as 0
                // to 65535 does for Maxf. A new integer row needs such a range, because the file
                // can hold larger numbers.
                if constexpr (std::is_same_v<T, int>)
                    m.run().*field = int(std::get<qint64>(v));
                else
                    m.run().*field = std::get<T>(v);
            }};
}

// An option of the print engine; its default is the print subsystem's.
MainSetting printSetting(const char *key, bool PrintOptions::*field) {
    return {PRINT,
            QLatin1String(key),
            SettingType::Boolean,
            QStringLiteral("PrintState: the print engine's options"),
            fixed<Tmainfrm>(PrintOptions{}.*field),
            {},
            [field](Tmainfrm &m) -> SettingValue { return PrintState::of(m).options.*field; },
            [field](Tmainfrm &m, const SettingValue &v) { PrintState::of(m).options.*field = std::get<bool>(v); }};
}

// One edge of the outer bounds of the main window.
MainSetting formSetting(const char *key, qint64 (*get)(const QRect &), void (*set)(QRect &, int), qint64 min) {
    // Each edge is a row of its own, so loading the section moves or resizes the window up to four
    // times. The top and left edges may be negative, down to -32768, for a window placed above or
    // left of the screen's origin; width and height start at 100.
    return {FORM,
            QLatin1String(key),
            SettingType::Integer,
            QStringLiteral("the outer bounds of the main window (frame included)"),
            {},
            SettingRange{min, 32767},
            [get](Tmainfrm &m) -> SettingValue { return get(m.outerGeometry()); },
            [set](Tmainfrm &m, const SettingValue &v) {
                // The current bounds are read anew, one edge is changed and the whole rectangle is
                // set again, so the edges that earlier rows applied are kept. moveTop and moveLeft
                // keep the size, while setWidth and setHeight keep the top left corner.
                QRect r = m.outerGeometry();
                set(r, int(std::get<qint64>(v)));
                m.setOuterGeometry(r);
            }};
}

// Builds the rows in the order in which loadSettings applies them and a full save writes them.
// Rows without a getter, such as "Kind", "Comp" or "Folding", keep in the file what was last
// written for them, since a full save passes over them. A row with neither getter nor setter only
// describes its key, for callers that read it through mainSettingRow.
std::vector<MainSetting> makeMainTable() {
    const auto rt = SettingType::String, it = SettingType::Integer, bt = SettingType::Boolean;
    return {
        formSetting(
            "Top", [](const QRect &r) -> qint64 { return r.top(); }, [](QRect &r, int v) { r.moveTop(v); }, -32768),
        formSetting(
            "Left", [](const QRect &r) -> qint64 { return r.left(); }, [](QRect &r, int v) { r.moveLeft(v); }, -32768),
        formSetting(
            "Width", [](const QRect &r) -> qint64 { return r.width(); }, [](QRect &r, int v) { r.setWidth(v); }, 100),
        formSetting(
            "Height", [](const QRect &r) -> qint64 { return r.height(); }, [](QRect &r, int v) { r.setHeight(v); },
            100),
        runSetting(GENERAL, "Maxf", it, "RunSettings::Maxf", &RunSettings::Maxf, 10, SettingRange{0, 65535}),
        runSetting(GENERAL, "Integrate", bt, "RunSettings::Integrate", &RunSettings::Integrate, false),
        barSetting("Coolbar", "the tool-bar area", Tmainfrm::Bar::Cool),
        {GENERAL,
         QStringLiteral("TagToolbar"),
         bt,
         QStringLiteral("RunSettings::TagToolbar and the tag pages"),
         fixed<Tmainfrm>(true),
         {},
         [](Tmainfrm &m) -> SettingValue { return m.run().TagToolbar; },
         [](Tmainfrm &m, const SettingValue &v) {
             // The wish is stored before the bar is touched, and the getter returns this field
             // instead of asking isBarShown as the other bars do. A save made while the tag pages
             // do not exist yet therefore still writes what the user chose.
             m.run().TagToolbar = std::get<bool>(v);
             // The pages show once they exist; the wish is kept meanwhile.
             m.showBar(Tmainfrm::Bar::Tags, m.run().TagToolbar);
         }},
        barSetting("StatusBar1", "the first status bar", Tmainfrm::Bar::Status1),
        barSetting("StatusBar2", "the second status bar", Tmainfrm::Bar::Status2),
        barSetting("Mainbar", "the main tool bar", Tmainfrm::Bar::Main),
        {GENERAL,
         QStringLiteral("Valid"),
         bt,
         QStringLiteral("the validator pane"),
         [](Tmainfrm &m) -> SettingValue {
             // The default is worked out at each read: without the key in the file, the pane
             // follows the present check mark of its command, or is shown when no such command is
             // registered.
             QAction *valid = m.actions().action(QStringLiteral("actValid"));
             return valid ? valid->isChecked() : true;
         },
         {},
         [](Tmainfrm &m) -> SettingValue { return m.isBarShown(Tmainfrm::Bar::Validator); },
         [](Tmainfrm &m, const SettingValue &v) { m.showBar(Tmainfrm::Bar::Validator, std::get<bool>(v)); }},
        {GENERAL,
         QStringLiteral("AutoSave"),
         bt,
         QStringLiteral("the autosave timer running"),
         fixed<Tmainfrm>(false),
         {},
         [](Tmainfrm &m) -> SettingValue { return m.isAutosaving(); },
         [](Tmainfrm &m, const SettingValue &v) { m.setAutosaving(std::get<bool>(v)); }},
        runSetting(GENERAL, "Language", rt, "RunSettings::Language", &RunSettings::Language, QStringLiteral("english")),
        runSetting(GENERAL, "HTMLSymbols", bt, "RunSettings::HTMLSymbols", &RunSettings::HTMLSymbols, false),
        printSetting("Colors", &PrintOptions::colors),
        printSetting("Numbers", &PrintOptions::numbers),
        printSetting("Wrap", &PrintOptions::wrap),
        printSetting("SelectedOnly", &PrintOptions::selectedOnly),
        printSetting("Highlight", &PrintOptions::highlight),
        // An interval below 1 ms would make the timer spin: it takes the default.
        {GENERAL, QStringLiteral("ASInt"), it, QStringLiteral("the autosave timer's interval (ms)"),
         fixed<Tmainfrm>(kDefaultAutosaveInterval), SettingRange{1, INT_MAX, true},
         [](Tmainfrm &m) -> SettingValue { return qint64(m.autosaveInterval()); },
         [](Tmainfrm &m, const SettingValue &v) { m.setAutosaveInterval(int(std::get<qint64>(v))); }},
        runSetting(GENERAL, "UseUnicode", bt, "RunSettings::UseUnicode", &RunSettings::UseUnicode, false),
        runSetting(GENERAL, "ACFile", rt, "RunSettings::ACFile", &RunSettings::ACFile, QString()),
        {EDITOR,
         QStringLiteral("Ext"),
         rt,
         QStringLiteral("the active document's extension; a new document gets its highlighter"),
         fixed<Tmainfrm>(QStringLiteral(".txt")),
         {},
         [](Tmainfrm &m) -> SettingValue {
             // Only the last suffix counts: "page.html" gives ".html" and "a.tar.gz" gives ".gz".
             // An untitled document, a name without a suffix, or no document at all gives an empty
             // string. There is no setter, so loading skips this row; newDocumentExtension reads
             // it instead.
             TEditFrm *doc = m.activeDocument();
             const QString suffix = QFileInfo(doc ? doc->caption() : QString()).suffix();
             return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
         },
         {}},
        // Written only by the project-type dialog.
        {GENERAL,
         QStringLiteral("Kind"),
         it,
         QStringLiteral("RunSettings::Kind, the start-up template"),
         fixed<Tmainfrm>(qint64(0)),
         SettingRange{0, 255},
         {},
         [](Tmainfrm &m, const SettingValue &v) { m.run().Kind = int(std::get<qint64>(v)); }},
        // Read and written by the Options dialog, read by the compile command.
        {GENERAL,
         QStringLiteral("Comp"),
         rt,
         QStringLiteral("the compiler program"),
         fixed<Tmainfrm>(QString()),
         {},
         {},
         {}},
        {GENERAL,
         QStringLiteral("CompOptions"),
         rt,
         QStringLiteral("the compiler's parameters"),
         fixed<Tmainfrm>(QString()),
         {},
         {},
         {}},
        // Written when the View command switches it.
        {VELMORA,
         QStringLiteral("Folding"),
         bt,
         QStringLiteral("the check mark of actFolding: fold margins shown"),
         fixed<Tmainfrm>(false),
         {},
         {},
         [](Tmainfrm &m, const SettingValue &v) { setFoldingShown(m, std::get<bool>(v)); }},
        // Read at start-up and at Exit or Close, written by the Options dialog.
        {VELMORA,
         QStringLiteral("ReopenLastDocuments"),
         bt,
         QStringLiteral("whether the documents open at Exit or Close come back at the next start"),
         fixed<Tmainfrm>(false),
         {},
         {},
         {}},
        // Written by spelling when it tells that a dictionary cannot be used,
        // so that it tells each one once.
        {VELMORA,
         QStringLiteral("SpellingNotice"),
         rt,
         QStringLiteral("the spelling dictionaries told unusable, by name (\"ru_RU,en_US\")"),
         fixed<Tmainfrm>(QString()),
         {},
         {},
         {}},
        // The documents themselves: "Count" entries "File<n>", "Caret<n>" and
        // "Bookmarks<n>", and "Active", written whole at Exit or Close.
        {LASTDOCUMENTS,
         QStringLiteral("Count"),
         it,
         QStringLiteral("LastDocuments: the documents of the last run"),
         fixed<Tmainfrm>(qint64(0)),
         SettingRange{0, 65535},
         {},
         {}},
    };
}

// A field of the editor settings.
template <typename T>
EditorSetting editorSetting(const char *key, SettingType type, T Editor::Settings::*field,
                            std::optional<SettingRange> range = {}) {
    // These rows work on an Editor::Settings value and not on a document. The whole table can thus
    // be loaded into one copy, which is then handed to the editor in a single call.
    return {EDITOR,
            QLatin1String(key),
            type,
            QStringLiteral("Editor::Settings of each document"),
            {},
            range,
            [field](Editor::Settings &e) -> SettingValue {
                if constexpr (std::is_same_v<T, int>)
                    return qint64(e.*field);
                else
                    return e.*field;
            },
            [field](Editor::Settings &e, const SettingValue &v) {
                if constexpr (std::is_same_v<T, int>)
                    e.*field = int(std::get<qint64>(v));
                else
                    e.*field = std::get<T>(v);
            }};
}

std::vector<EditorSetting> makeEditorTable() {
    using S = Editor::Settings;
    // The type named in a row must agree with the type of its field: readSetting picks the reader
    // by the former, and the setter takes the value out by the latter. A mismatch compiles, but
    // std::get then throws when the row is loaded.
    const auto it = SettingType::Integer, bt = SettingType::Boolean, ct = SettingType::Color, ft = SettingType::Font;
    return {
        editorSetting("ReadOnly", bt, &S::readOnly),
        editorSetting("WordWrap", bt, &S::wordWrap),
        editorSetting("Color", ct, &S::color),
        editorSetting("LineSpace", it, &S::lineSpace, SettingRange{0, 100}),
        editorSetting("ActiveLineColor", ct, &S::activeLineColor),
        editorSetting("GutterColor", ct, &S::gutterColor),
        editorSetting("SelColor", ct, &S::selColor),
        editorSetting("SelTextColor", ct, &S::selTextColor),
        editorSetting("LineNumbers", bt, &S::lineNumbers),
        editorSetting("WantTabs", bt, &S::wantTabs),
        editorSetting("WantReturns", bt, &S::wantReturns),
        editorSetting("Font", ft, &S::font),
        editorSetting("GutterFont", ft, &S::gutterFont),
        editorSetting("RightEdge", it, &S::rightEdge, SettingRange{0, 10000}),
        editorSetting("TrimTrailingSpaces", bt, &S::trimTrailingSpaces),
        editorSetting("ShowSpecialChars", bt, &S::showSpecialChars),
        editorSetting("TabsToSpaces", bt, &S::tabsToSpaces),
        editorSetting("SmartTabs", bt, &S::smartTabs),
        editorSetting("ShowScrollHint", bt, &S::showScrollHint),
    };
}

// The alternative held by the value chooses the writer; the row's SettingType is not consulted. A
// getter must therefore return the alternative that readSetting will ask for later.
void writeValue(SettingsStore &s, const QString &section, const QString &key, const SettingValue &value) {
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            // Every alternative not named in this chain ends in writeFont, so a new kind of
            // setting value needs a branch of its own before the last one.
            if constexpr (std::is_same_v<T, QString>)
                s.writeString(section, key, v);
            else if constexpr (std::is_same_v<T, qint64>)
                s.writeInteger(section, key, v);
            else if constexpr (std::is_same_v<T, bool>)
                s.writeBool(section, key, v);
            else if constexpr (std::is_same_v<T, ColorValue>)
                s.writeColor(section, key, v);
            else
                s.writeFont(section, key, v);
        },
        value);
}

template <typename Target> void load(const SettingsStore &s, const Setting<Target> &k, Target &t) {
    // The default is computed from the target as it stands just before the setter runs, so rows
    // loaded earlier can already have changed what it sees.
    if (k.set) k.set(t, readSetting(s, k.section, k.key, k.type, k.defaultValue(t), k.range));
}

template <typename Target> void save(SettingsStore &s, const Setting<Target> &k, Target &t) {
    if (k.get) writeValue(s, k.section, k.key, k.get(t));
}

// Must run inside the store's update, as saveSettings arranges, to reach the file in one write.
// The main rows come first, then the editor rows.
void writeAllSettings(Tmainfrm &main) {
    SettingsStore &s = main.settings();
    for (const MainSetting &k : mainSettingsTable()) save(s, k, main);
    if (TEditFrm *doc = main.activeDocument()) {
        // All editor rows are taken from one snapshot of the active document; the settings of
        // other open documents are not saved. With no document open, these rows are not written at
        // all.
        Editor::Settings e = doc->Edit->currentSettings();
        for (const EditorSetting &k : editorSettingsTable()) save(s, k, e);
    }
}

} // namespace

const std::vector<Setting<Tmainfrm>> &mainSettingsTable() {
    // Built at the first call and kept until the program ends, so callers may hold on to
    // references to its rows, as mainSettingRow hands them out.
    static const std::vector<MainSetting> table = makeMainTable();
    return table;
}

const std::vector<Setting<Editor::Settings>> &editorSettingsTable() {
    static const std::vector<EditorSetting> table = makeEditorTable();
    return table;
}

// The default must hold the alternative that belongs to the type, or std::get throws
// std::bad_variant_access, even when the key is present in the file. The range matters for
// integers only; the other types return straight from the switch.
SettingValue readSetting(const SettingsStore &s, const QString &section, const QString &key, SettingType type,
                         const SettingValue &def, const std::optional<SettingRange> &range) {
    switch (type) {
    case SettingType::String: return s.readString(section, key, std::get<QString>(def));
    case SettingType::Boolean: return s.readBool(section, key, std::get<bool>(def));
    case SettingType::Color: return s.readColor(section, key, std::get<ColorValue>(def));
    case SettingType::Font: return s.readFont(section, key, std::get<FontValue>(def));
    case SettingType::Integer: break;
    }
    const qint64 v = s.readInteger(section, key, std::get<qint64>(def));
    // Both limits are allowed values, and without a range any integer passes as read.
    if (!range || (v >= range->min && v <= range->max)) return v;
    // Two ways to treat a number outside its range: an "ASInt" of 0 becomes the default 300000, as
    // its row sets this flag, whereas a "LineSpace" of 250 is clamped to 100.
    if (range->outsideGivesDefault) return def;
    return std::clamp(v, range->min, range->max);
}

namespace {

// Returns a reference into the table passed in, so that table has to outlive the result. Names are
// compared without regard to case, as "count" and "Count" mean the same key.
template <typename Row> const Row &findRow(const std::vector<Row> &table, const QString &section, const QString &key) {
    for (const Row &k : table)
        if (k.section.compare(section, Qt::CaseInsensitive) == 0 && k.key.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    // A name that is not in the table is a mistake in the program and not in the user's file, so
    // it throws instead of returning some default.
    throw std::logic_error("settings.ini has no described key " + (section + '/' + key).toStdString());
}

} // namespace

const Setting<Tmainfrm> &mainSettingRow(const QString &section, const QString &key) {
    return findRow(mainSettingsTable(), section, key);
}

// Searches the editor table only: "Ext" belongs to the same section but is a main row, so asking
// for it here throws.
const Setting<Editor::Settings> &editorSettingRow(const QString &key) {
    return findRow(editorSettingsTable(), EDITOR, key);
}

// Passes the row's own default and range along, so a single key read this way gets the same limits
// as when loadSettings reads it.
SettingValue readSetting(const SettingsStore &s, const Setting<Tmainfrm> &row, Tmainfrm &main) {
    return readSetting(s, row.section, row.key, row.type, row.defaultValue(main), row.range);
}

// For values written outside a full save, such as those of rows without a getter. The range is not
// checked here; it is applied when the key is next read.
void writeSetting(SettingsStore &s, const QString &section, const QString &key, const SettingValue &value) {
    writeValue(s, section, key, value);
}

// Applies the rows one by one in table order, each setter acting on the window at once. Editor
// rows are not loaded here, since they belong to a document: applyEditorSettings does that for
// each one it is given.
void loadSettings(Tmainfrm &main) {
    SettingsStore &s = main.settings();
    for (const MainSetting &k : mainSettingsTable()) {
        // Without a FORM section the design size and place stand.
        if (k.section == FORM && s.keys(FORM).isEmpty()) continue;
        load(s, k, main);
    }
    // The frame's size is known once the window is shown: the bounds are
    // applied again then.
    if (!s.keys(FORM).isEmpty()) main.setPendingOuterGeometry(main.outerGeometry());
}

void saveSettings(Tmainfrm &main) {
    // One read-modify-write of the whole file instead of one per key.
    main.settings().update([&main] { writeAllSettings(main); });
}

void applyEditorSettings(Tmainfrm &main, TEditFrm *doc) {
    // Kept unchanged beside the working copy, so that the two can be compared after loading.
    const Editor::Settings current = doc->Edit->currentSettings();
    Editor::Settings e = current;
    for (const EditorSetting &k : editorSettingsTable()) load(main.settings(), k, e);
    // A document that already has the stored settings is left alone, which spares it a needless
    // pass through applySettings.
    if (!(e == current)) doc->Edit->applySettings(e);
    // Folding is not among the editor rows, so the comparison above says nothing about it and it
    // is set in either case.
    doc->Edit->setFoldingOn(isFoldingShown(main));
}

// Reads the key from the settings store at each call. Without the key the row's default ".txt" is
// returned; the empty string at the end is reached only if the table has no such row.
QString newDocumentExtension(Tmainfrm &main) {
    for (const MainSetting &k : mainSettingsTable())
        if (k.section == EDITOR && k.key == QLatin1String("Ext"))
            return std::get<QString>(readSetting(main.settings(), k.section, k.key, k.type, k.defaultValue(main)));
    return {};
}
