// The add-on menus of templates, snippets and autocomplete lists, and the
// command that rebuilds every add-on menu of whichever subsystem.
#include "AddonCommands.h"

#include "app/CommandRules.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/FolderMenu.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "core/AddonFiles.h"

#include <QFileInfo>
#include <QMenu>
#include <stdexcept>

namespace {

const QString kCategory = QStringLiteral("Addons");

// The update command of every add-on submenu, in the order "Update All"
// runs them; a command whose subsystem is not there is skipped.
constexpr const char *kUpdateOrder[] = {
    "actUpdateH",    "actUpdatePlugins", "actSearchTemplates", "actSearchLang",     "actUpdateExternals",
    "actUpdateHigh", "actUpdateStyles",  "actUpdateSnippets",  "actUpdateAutoComp",
};

// The three submenus and what their entries do. Owned by the main window.
class AddonMenus : public QObject {
public:
    explicit AddonMenus(Tmainfrm &main);

    FolderMenu templates, snippets, lists;

    void actInsTemplateExecute(const CommandSender &entry);
    void actSaveTempExecute();
    void InsertSnippet(const CommandSender &entry);
    void SelectAutoCompleteList(const CommandSender &entry);
    void rebuild(FolderMenu &menu, const QString &folder, const QString &pattern);

private:
    Tmainfrm &m_main;
};

AddonMenus::AddonMenus(Tmainfrm &main)
    : QObject(&main), templates(main.createMenu(QStringLiteral("mipTemp"), QObject::tr("Templates")), main.guard(),
                                [this](const CommandSender &s) { actInsTemplateExecute(s); }),
      snippets(main.createMenu(QStringLiteral("mipSnip"), QObject::tr("Snippets")), main.guard(),
               [this](const CommandSender &s) { InsertSnippet(s); }),
      lists(main.createMenu(QStringLiteral("mipAC"), QObject::tr("Autocomplete")), main.guard(),
            [this](const CommandSender &s) { SelectAutoCompleteList(s); }),
      m_main(main) {
    for (FolderMenu *menu : {&templates, &snippets, &lists}) menu->setSeparatorBeforeEntries(true);
}

void AddonMenus::rebuild(FolderMenu &menu, const QString &folder, const QString &pattern) {
    menu.rebuild(m_main.programFile(folder), pattern);
}

// A new untitled document with the template's text; a template gone since
// the menu was built leaves the new window empty and the error logged.
void AddonMenus::actInsTemplateExecute(const CommandSender &entry) {
    const QString path = entry.data.toString();
    TEditFrm *doc = m_main.NewDocumentWindow(QString());
    const std::optional<QByteArray> bytes = AddonFiles::read(path);
    if (!bytes)
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". No such file.").arg(path).toStdString());
    FileText t = AddonFiles::templateText(*bytes);
    doc->Edit->loadText(std::move(t.text));
    doc->Edit->setFileFormat({t.encoding, t.lineBreak, t.endsWithBreak, t.decision});
}

void AddonMenus::actSaveTempExecute() {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    FileDialogState &sd = m_main.files().sd;
    // The shared dialog is left for its next user as it was, whether the
    // write worked, failed or was cancelled.
    struct Reset {
        FileDialogState &sd;
        QString programDir;
        ~Reset() {
            sd.filter = QStringLiteral("All files (*.*)|*.*|");
            sd.filterIndex = 1;
            sd.initialDir = programDir;
            sd.defaultExt.clear();
        }
    } reset{sd, m_main.programDir()};
    sd.filter = QStringLiteral("Template Files (*.tpl)|*.tpl");
    sd.filterIndex = 1;
    sd.defaultExt = QStringLiteral("tpl");
    sd.initialDir = m_main.programFile(QStringLiteral("templates"));
    if (const std::optional<QString> path = m_main.dialogs().saveFile(&m_main, sd)) doc->Edit->writeLinesToFile(*path);
}

// The snippet is the first line of its file; later lines are not inserted.
void AddonMenus::InsertSnippet(const CommandSender &entry) {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    const std::optional<QByteArray> bytes = AddonFiles::read(entry.data.toString());
    if (!bytes) return;
    if (const std::optional<QString> line = AddonFiles::snippetLine(*bytes)) doc->Edit->replaceSelection(*line);
}

// The active window takes the list at once; windows made later read it
// through ACFile, the windows already open keep theirs.
void AddonMenus::SelectAutoCompleteList(const CommandSender &entry) {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    const QString path = entry.data.toString();
    m_main.run().ACFile = path;
    if (QFileInfo::exists(path)) doc->Edit->setAutoCompleteList(m_main.autoCompleteLists().list(path));
}

void addUpdateCommand(Tmainfrm &main, const QString &name, const QString &caption, std::function<void()> execute) {
    main.actions().add({.name = name, .caption = caption, .category = kCategory, .execute = std::move(execute)});
}

} // namespace

void registerAddonCommands(Tmainfrm &main) {
    auto *menus = new AddonMenus(main);
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actUpdateAll"),
                 .caption = QObject::tr("Update All"),
                 .category = kCategory,
                 .execute = [&main] {
                     for (const char *name : kUpdateOrder)
                         if (main.actions().action(QLatin1String(name))) main.actions().execute(QLatin1String(name));
                 }});
    addUpdateCommand(main, QStringLiteral("actSearchTemplates"), QObject::tr("Update Templates"), [menus] {
        menus->rebuild(menus->templates, QStringLiteral("templates"), QStringLiteral("*.tpl"));
    });
    actions.add({.name = QStringLiteral("actSaveTemp"),
                 .caption = QObject::tr("Save As Template"),
                 .category = kCategory,
                 .execute = [menus] { menus->actSaveTempExecute(); },
                 .update = CommandRules::documentOpen(main)});
    addUpdateCommand(main, QStringLiteral("actUpdateSnippets"), QObject::tr("Update Snippets"),
                     [menus] { menus->rebuild(menus->snippets, QStringLiteral("snippets"), QStringLiteral("*.txt")); });
    addUpdateCommand(main, QStringLiteral("actUpdateAutoComp"), QObject::tr("Update Autocomplete"),
                     [menus] { menus->rebuild(menus->lists, QStringLiteral("autocomp"), QStringLiteral("*.dci")); });

    // The fixed items; each menu's entries follow them behind a separator.
    const auto fixed = [&](FolderMenu &menu, std::initializer_list<const char *> names) {
        for (const char *name : names) menu.menu()->addAction(actions.action(QLatin1String(name)));
    };
    fixed(menus->templates, {"actSearchTemplates", "actSaveTemp"});
    fixed(menus->snippets, {"actUpdateSnippets"});
    fixed(menus->lists, {"actUpdateAutoComp"});
}

void runAddonStartup(Tmainfrm &main) { main.actions().execute(QStringLiteral("actUpdateAll")); }
