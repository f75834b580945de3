// Colour files, user highlighters and styles.
#include "HighlighterAddons.h"

#include "core/AddonFile.h"
#include "core/ColorFile.h"
#include "core/StyleFile.h"
#include "core/UserHighlighterDef.h"

#include "app/ColorMapping.h"
#include "app/CommandRules.h"
#include "app/Editor.h"
#include "app/FolderMenu.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/highlighters/AttributeTable.h"
#include "app/highlighters/GeneralLexer.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <Qsci/qscilexer.h>

namespace {

// The built-in colour files in loading order, each with its highlighter.
constexpr std::pair<const char *, const char *> kColorFiles[] = {
    {"htmlh.cfg", "html"}, {"xmlh.cfg", "xml"},     {"jsh.cfg", "js"},           {"phph.cfg", "php"},
    {"perlh.cfg", "perl"}, {"sqlh.cfg", "sql"},     {"pythonh.cfg", "python"},   {"cpph.cfg", "cpp"},
    {"javah.cfg", "java"}, {"vbsh.cfg", "vbs"},     {"cssh.cfg", "css"},         {"csh.cfg", "cs"},
    {"vrmlh.cfg", "vrml"}, {"rubyh.cfg", "ruby"},   {"fortranh.cfg", "fortran"}, {"m3h.cfg", "m3"},
    {"pash.cfg", "pas"},   {"basich.cfg", "basic"}, {"awkh.cfg", "awk"},         {"tclh.cfg", "tcl"},
    {"unixh.cfg", "unix"}, {"foxh.cfg", "fox"},     {"idlh.cfg", "idl"},         {"texh.cfg", "tex"},
    {"assmh.cfg", "assm"}, {"cobolh.cfg", "cobol"}, {"dfmh.cfg", "dfm"},         {"inih.cfg", "ini"},
    {"urlh.cfg", "url"}};

// Gives the colour to hand to a lexer: `value` when toQColor turns it into a valid QColor,
// otherwise `none`. loadColorFile passes the lexer's own default paper or text colour as `none`,
// so a value that stands for no colour falls back to that default and no invalid QColor reaches
// the attribute table.
QColor shownColor(ColorValue value, const QColor &none) {
    const QColor c = toQColor(value);
    return c.isValid() ? c : none;
}

// Picks out of the editor's settings the eight values that make up a style. The initialiser is
// positional, so its order must follow the member order of EditorStyle; two colours swapped here
// would still compile.
EditorStyle styleOf(const Editor::Settings &s) {
    return {s.font, s.gutterFont, s.color, s.activeLineColor, s.gutterColor, s.selColor, s.selTextColor, s.lineSpace};
}

// The counterpart of styleOf: writes the same eight values back and leaves the other settings in
// `s` alone. A value added to one of the two functions belongs in the other as well, or it would
// be saved but not applied, or the reverse.
void setStyle(Editor::Settings &s, const EditorStyle &style) {
    s.font = style.font;
    s.gutterFont = style.gutterFont;
    s.color = style.color;
    s.activeLineColor = style.activeLineColor;
    s.gutterColor = style.gutterColor;
    s.selColor = style.selColor;
    s.selTextColor = style.selTextColor;
    s.lineSpace = style.lineSpace;
}

// The two add-on menus and the save dialog of styles, living as long as the main window.
class HighlighterAddons : public QObject {
public:
    // The main window is the QObject parent and deletes this object, so the handlers may hold
    // `main` by reference. The menus get no file entries here; these come with the first
    // updateUserHighlighters and updateStyles.
    explicit HighlighterAddons(Tmainfrm &main)
        : QObject(&main), m_main(main),
          m_userHighlighters(main.createMenu(QStringLiteral("mipHigh"), QObject::tr("User Highlighters")), main.guard(),
                             [&main](const CommandSender &s) { ApplyUserHighlighter(main, s); }),
          m_styles(main.createMenu(QStringLiteral("mipStyle"), QObject::tr("Styles")), main.guard(),
                   [&main](const CommandSender &s) { ApplyStyle(main, s); }) {
        m_userHighlighters.setSeparatorBeforeEntries(true);
        m_styles.setSeparatorBeforeEntries(true);
    }

    // Lists only the .cfg files. The entry a user picks carries its file's path as data, from
    // which ApplyUserHighlighter derives the matching .xml.
    void updateUserHighlighters() {
        m_userHighlighters.rebuild(m_main.programFile(QStringLiteral("userh")), QStringLiteral("*.cfg"));
    }
    void updateStyles() { m_styles.rebuild(m_main.programFile(QStringLiteral("styles")), QStringLiteral("*.cfg")); }
    void saveStyle();

private:
    Tmainfrm &m_main;
    FolderMenu m_userHighlighters;
    FolderMenu m_styles;
    FileDialogState m_saveDialog; // the style files' save dialog, reset after each use
};

void HighlighterAddons::saveStyle() {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    m_saveDialog.filter = QStringLiteral("Style Files (*.cfg)|*.cfg");
    m_saveDialog.defaultExt = QStringLiteral("CFG");
    m_saveDialog.initialDir = m_main.programFile(QStringLiteral("styles"));
    // The dialog's reset runs however the save ends.
    struct Reset {
        FileDialogState &dialog;
        QString programDir;
        ~Reset() {
            dialog.filter = QStringLiteral("All files (*.*)|*.*|");
            dialog.initialDir = programDir;
            dialog.defaultExt.clear();
        }
    } reset{m_saveDialog, m_main.programDir()};
    // No path means the dialog was cancelled; the return still passes through Reset.
    const std::optional<QString> path = m_main.dialogs().saveFile(&m_main, m_saveDialog);
    if (!path) return;
    // The store reads the file first: a pipe would hold the window.
    if (QString reason; !FileAccess::isRegularFileOrAbsent(*path, &reason)) throw FileWriteError(*path, reason);
    SettingsStore file(*path);
    // What is saved is the look the active editor has at this moment, reduced by styleOf to the
    // eight style values.
    writeStyle(file, styleOf(doc->Edit->currentSettings()));
}

} // namespace

// Lays the colours of one file over the attributes of `lexer`. A lexer without an attribute table,
// or a file that cannot be read, leaves everything as it was. Used both for the built-in
// highlighters, through their pending looks, and for the general lexer of the user highlighters.
void loadColorFile(Tmainfrm &main, QsciLexer *lexer, const QString &path) {
    AttributeTable *attributes = main.highlighters()->attributes(lexer);
    if (!attributes) return;
    const std::optional<QByteArray> bytes = AddonFile::read(path);
    if (!bytes) return;
    // The parser is given the table's attribute names, and the keys of its result address the same
    // table in the loop below.
    const auto looks = parseColorFile(AddonFile::iniText(*bytes), attributes->names());
    for (auto it = looks.cbegin(); it != looks.cend(); ++it) {
        const AttributeLook &look = it.value();
        // Each part of a look is optional, and a missing part keeps the attribute's present value:
        // a look with only a foreground changes the text colour and touches neither background nor
        // font style.
        if (look.background) attributes->setBackground(it.key(), shownColor(*look.background, lexer->defaultPaper()));
        if (look.foreground) attributes->setForeground(it.key(), shownColor(*look.foreground, lexer->defaultColor()));
        if (look.fontStyle) attributes->setFontStyle(it.key(), *look.fontStyle);
    }
    // A highlighter's font change reaches every editor showing it whole; the
    // face and size stay each editor's own.
    if (looks.isEmpty()) return;
    for (TEditFrm *doc : main.documents())
        if (doc->Edit->highlighter() == lexer) doc->Edit->setEditorFont(doc->Edit->currentSettings().font);
}

// Each highlighter reads its file when it is first used; those that
// documents show now take their new looks at once.
void UpdateHighlighters(Tmainfrm &main) {
    const QString folder = main.programFile(QStringLiteral("highlighters"));
    // Without the folder nothing is registered, so looks set pending by an earlier run stay as
    // they are.
    if (!QFileInfo(folder).isDir()) return;
    HighlighterRegistry *registry = main.highlighters();
    for (const auto &[file, component] : kColorFiles) {
        QsciLexer *lexer = registry->byComponent(QLatin1String(component));
        const QString path = folder + QLatin1Char('/') + QLatin1String(file);
        // The lambda runs later, after this loop has ended, so it holds the lexer pointer and the
        // path by value. For the first pair it loads "htmlh.cfg" into the lexer of component
        // "html".
        registry->setPendingLooks(lexer, [&main, lexer, path] { loadColorFile(main, lexer, path); });
    }
    // Must follow the loop: ensureLooks can only load the new files once they have been registered
    // as pending.
    for (TEditFrm *doc : main.documents()) registry->ensureLooks(doc->Edit->highlighter());
}

// Sets up the registry's general lexer from the chosen .cfg and the .xml beside it, then gives it
// to the active document. The lexer is changed in place, not copied, so other documents showing it
// are affected too.
void ApplyUserHighlighter(Tmainfrm &main, const CommandSender &entry) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    HighlighterRegistry *registry = main.highlighters();
    GeneralLexer *gen = registry->general();
    const QString cfg = entry.data.toString();
    loadColorFile(main, gen, cfg);
    const QFileInfo info(cfg);
    // completeBaseName drops only the last suffix: "userh/my.lang.cfg" leads to
    // "userh/my.lang.xml". A missing .xml is no error; the lexer is then applied with the
    // definition it already holds.
    const QString xmlPath = QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".xml"));
    if (const std::optional<QByteArray> bytes = AddonFile::read(xmlPath)) {
        const UserHighlighterDef def = parseUserHighlighterDef(*bytes, xmlPath);
        // In this order; a value that cannot be converted ends the step with the earlier ones set.
        registry->setFilter(gen, def.deffilter);
        gen->setDetectPreprocessor(definitionBool(def.detectprep, QStringLiteral("detectprep")));
        // Code 0 selects the single quote, and any other value the double quote.
        gen->setStringDelimiter(definitionByte(def.stringdelim, QStringLiteral("stringdelim")) == 0 ? '\'' : '"');
        gen->setCommentForm(GeneralLexer::commentFormForCode(definitionByte(def.comments, QStringLiteral("comments"))));
        gen->setKeywords(splitKeywords(def.keywords));
    }
    main.applyHighlighter(doc, gen);
    main.setStatusPanel(1, entry.caption);
}

// Changes the active document only. It starts from a full copy of the editor's settings, so that
// whatever does not belong to a style survives applySettings.
void ApplyStyle(Tmainfrm &main, const CommandSender &entry) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const std::optional<QByteArray> bytes = AddonFile::read(entry.data.toString());
    if (!bytes) return;
    Editor::Settings settings = doc->Edit->currentSettings();
    const EditorStyle before = styleOf(settings);
    const EditorStyle after = applyStyleText(AddonFile::iniText(*bytes), before);
    // A file that changes nothing ends here and spares the editor a needless round of
    // applySettings.
    if (after == before) return;
    setStyle(settings, after);
    doc->Edit->applySettings(settings);
}

// The menus object is made first because the actions below capture its pointer; the main window
// owns it, so nothing here deletes it. The names actUpdateH, actUpdateHigh and actUpdateStyles
// also stand in kUpdateOrder in AddonCommands.cpp. "Update All" silently skips a name it does not
// find, so renaming one here alone would drop it from that command and from start-up.
void registerHighlighterAddonCommands(Tmainfrm &main) {
    auto *addons = new HighlighterAddons(main);
    ActionList &actions = main.actions();
    const QString category = QStringLiteral("Addons");
    actions.add({.name = QStringLiteral("actUpdateH"),
                 .caption = QObject::tr("Update Highlighters"),
                 .category = QStringLiteral("Tools"),
                 .execute = [&main] { UpdateHighlighters(main); }});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("highlighters"), {QStringLiteral("actUpdateH")});

    actions.add({.name = QStringLiteral("actUpdateHigh"),
                 .caption = QObject::tr("Update User Highlighters"),
                 .category = category,
                 .execute = [addons] { addons->updateUserHighlighters(); }});
    main.defineMenu({QStringLiteral("mipHigh"), QObject::tr("User Highlighters"), {QStringLiteral("actUpdateHigh")}});

    actions.add({.name = QStringLiteral("actUpdateStyles"),
                 .caption = QObject::tr("Update Styles"),
                 .category = category,
                 .execute = [addons] { addons->updateStyles(); }});
    // The update rule ties the command to an open document; saveStyle checks for one again itself,
    // as it needs the document's editor.
    actions.add({.name = QStringLiteral("actSaveStyle"),
                 .caption = QObject::tr("Save Current Style"),
                 .category = category,
                 .execute = [addons] { addons->saveStyle(); },
                 .update = CommandRules::documentOpen(main)});
    main.defineMenu({QStringLiteral("mipStyle"),
                     QObject::tr("Styles"),
                     {QStringLiteral("actUpdateStyles"), QStringLiteral("actSaveStyle")}});
}
