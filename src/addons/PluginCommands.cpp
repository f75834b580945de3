/*
 * Fills two parallel menus with the plugin libraries found under the folder "plugins", one to run
 * them and one to show what they say of themselves, and carries out the chosen entry. A rebuild
 * removes what the last one added and scans the folder again. An entry holds its library's path
 * and passes it, as the sender's data, to one of two registered commands. Running a plugin hands
 * it the document's selection and whole text as Windows-1251 bytes, and its result code decides
 * what is shown or replaced. Both commands check that the library still exists, and a missing one
 * leads back to a rebuild.
 */
#include "PluginCommands.h"

#include "app/Editor.h"
#include "app/RecoveryKeeper.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "convert/TransformFrame.h"
#include "convert/core/Cp1251.h"
#include "core/PluginLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <vector>

namespace {

// Used both to register the commands and to call them from the menu entries, so the two sides
// cannot drift apart.
const QString kRun = QStringLiteral("actRunPlugin");
const QString kAbout = QStringLiteral("actAboutPlugin");

// The entries of both plugin menus, made again at every rebuild.
class PluginMenus : public QObject {
public:
    // The main window becomes the parent and deletes this object; the command handlers hold a
    // plain pointer to it.
    PluginMenus(Tmainfrm &main, QMenu *plugins, QMenu *about)
        : QObject(&main), m_main(main), m_plugins(plugins), m_about(about) {}

    void rebuild() {
        const QString folder = m_main.programFile(QStringLiteral("plugins"));
        // Leaves before clear(), so without the folder the entries made earlier stay in the menus.
        if (!QFileInfo(folder).isDir()) return;
        clear();
        // Recorded like the entries, so that the next rebuild removes it; otherwise one more
        // separator would stay behind each time. Only the run menu gets one.
        m_made.emplace_back(m_plugins->addSeparator());
        scan(folder, m_plugins, m_about);
    }

private:
    Tmainfrm &m_main;
    QPointer<QMenu> m_plugins, m_about;
    // What a rebuild added: the items of the two menus and the submenus.
    std::vector<QPointer<QObject>> m_made;

    void clear() {
        // Deleting a submenu also deletes the actions and submenus it owns, which stand later in
        // this list. Their QPointers turn null by then, and deleting null does nothing; plain
        // pointers would be deleted twice.
        for (const QPointer<QObject> &item : m_made) delete item.data();
        m_made.clear();
    }

    // Subfolders in a stable order (by name); a folder that is hidden or a
    // symbolic link is skipped (no loops), as is a file that does not end
    // exactly in ".so" or is no plugin.
    void scan(const QString &folder, QMenu *plugins, QMenu *about) {
        // Hidden entries are listed too. Only folders are dropped for being hidden, so a hidden
        // file ending in ".so" is still considered.
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir()) {
                if (entry.isSymLink() || entry.isHidden()) continue;
                // Both submenus are made before the folder is scanned, so a folder without plugins
                // still shows as an empty submenu in each menu.
                QMenu *subPlugins = addSubmenu(plugins, entry.fileName());
                QMenu *subAbout = addSubmenu(about, entry.fileName());
                scan(entry.absoluteFilePath(), subPlugins, subAbout);
                continue;
            }
            const QString path = entry.absoluteFilePath();
            // The name and file kind are tested first, so the library check is made only for
            // likely files. The comparison minds case and the end of the name: "a.so.1" and "a.SO"
            // are skipped.
            if (!entry.fileName().endsWith(QLatin1String(".so")) || !entry.isFile() || !PluginLibrary::isPlugin(path))
                continue;
            const auto caption = PluginLibrary::menuCaption(path);
            // A library that gives no caption appears in neither menu.
            if (!caption) continue;
            addEntry(plugins, *caption, path, kRun);
            addEntry(about, *caption, path, kAbout);
        }
    }

    QMenu *addSubmenu(QMenu *parent, const QString &caption) {
        // Qt takes a single "&" as the mark of a shortcut letter; doubled, "A&B" is shown as it is
        // written.
        auto *sub = new QMenu(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")), parent);
        parent->addMenu(sub);
        // The item in the parent menu and the submenu itself are two objects, so both are
        // recorded.
        m_made.emplace_back(sub->menuAction());
        m_made.emplace_back(sub);
        return sub;
    }

    void addEntry(QMenu *menu, const QString &caption, const QString &path, const QString &command) {
        QAction *a = menu->addAction(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setData(path);
        a->setStatusTip(path); // the entry's hint is the library's path
        // The handler passes on the caption as the library gave it, without the doubled "&", and
        // the path as the data that runPlugin and aboutPlugin read. With the menu as context, the
        // connection ends when the menu is destroyed.
        QObject::connect(a, &QAction::triggered, menu, [this, a, caption, path, command] {
            m_main.actions().runHandler(command, {a, caption, path});
        });
        m_made.emplace_back(a);
    }
};

// A library that went away since the menus were made: told, menus rebuilt.
bool stillThere(Tmainfrm &main, PluginMenus &menus, const QString &path) {
    // The menus show the folder as it was at the last scan, so the file is looked up again at the
    // moment of use.
    if (QFileInfo(path).isFile()) return true;
    main.showMessage(QObject::tr("File %1 not found!").arg(QObject::tr("plugin")), Dialogs::Icon::Warning);
    menus.rebuild();
    return false;
}

void runPlugin(Tmainfrm &main, PluginMenus &menus, const CommandSender &sender) {
    TEditFrm *doc = main.activeDocument();
    const QString path = sender.data.toString();
    // A command run without a menu entry's data has an empty path and does nothing. The file test
    // stands last because it may show a message and rebuild the menus.
    if (!doc || path.isEmpty() || !stillThere(main, menus, path)) return;
    // A plugin runs inside the program: should it crash, the recovery copies
    // written now hold every unsaved document.
    RecoveryKeeper::writeAllNow(main);
    // Windows-1251 has one byte per character, so characters outside that code page cannot reach
    // the plugin as themselves.
    const QByteArray selection = Cp1251::encode(doc->Edit->selectedTextCrLf());
    const QByteArray text = Cp1251::encode(doc->Edit->wholeText());
    const auto answer = PluginLibrary::run(path, &main, selection, text);
    // Without an answer nothing is shown here and the document is left alone.
    if (!answer) return;
    // A pointer the plugin left alone (or cleared) keeps the document as it is.
    switch (answer->result) {
    // Result 0 only shows the plugin's message, 1 replaces the selection and 2 the whole text; any
    // other value changes nothing.
    case 0: main.showError(Cp1251::decode(answer->message)); break;
    case 1:
        // The test is whether a text was returned, not whether it has content, so an empty answer
        // still goes through as the new selection. The function ignores the text it is handed,
        // because the plugin worked on the copy taken before the run.
        if (answer->selection)
            TransformFrame::TransformSelection(main,
                                               [&](const QString &) { return Cp1251::decode(*answer->selection); });
        break;
    case 2:
        if (answer->text)
            TransformFrame::TransformWholeText(main, [&](const QString &) { return Cp1251::decode(*answer->text); });
        break;
    default: break;
    }
}

void aboutPlugin(Tmainfrm &main, PluginMenus &menus, const CommandSender &sender) {
    const QString path = sender.data.toString();
    // Unlike running a plugin, this needs no open document.
    if (path.isEmpty() || !stillThere(main, menus, path)) return;
    const auto texts = PluginLibrary::info(path, &main);
    if (!texts) return;
    QStringList parts;
    // Each text is decoded on its own and becomes one part of the message, in the order the
    // library returned them.
    for (const QByteArray &t : *texts) parts << Cp1251::decode(t);
    main.dialogs().message(&main, QObject::tr("About plugin"), parts.join(QLatin1String("\n\r")),
                           Dialogs::Icon::Information, Dialogs::Ok);
}

} // namespace

void registerPluginCommands(Tmainfrm &main) {
    QMenu *plugins = main.createMenu(QStringLiteral("mipPlug"), QObject::tr("Plugins"));
    QMenu *about = main.createMenu(QStringLiteral("miPluginsAbout"), QObject::tr("About Plugin"));
    // Made before the commands, whose handlers capture this pointer. Registration itself scans
    // nothing; the menus are filled when "actUpdatePlugins" runs.
    auto *menus = new PluginMenus(main, plugins, about);
    ActionList &actions = main.actions();
    const QString category = QStringLiteral("Addons");
    actions.add({.name = QStringLiteral("actUpdatePlugins"),
                 .caption = QObject::tr("Update Plugins"),
                 .hint = QObject::tr("List the plugins of the plugins folder again"),
                 .category = category,
                 .execute = [menus] { menus->rebuild(); }});
    actions.add({.name = kRun,
                 .caption = QObject::tr("Run plugin"),
                 .category = category,
                 .execute = [&main, menus](const CommandSender &s) { runPlugin(main, *menus, s); }});
    actions.add({.name = kAbout,
                 .caption = QObject::tr("About plugin"),
                 .category = category,
                 .execute = [&main, menus](const CommandSender &s) { aboutPlugin(main, *menus, s); }});
    main.defineMenu({QStringLiteral("mipPlug"), QObject::tr("Plugins"), {QStringLiteral("actUpdatePlugins")}});
    main.contribute(QStringLiteral("mipHelp"), QString(), {QStringLiteral("@miPluginsAbout")});
}
