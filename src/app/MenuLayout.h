// The layout of the menus and tool bars, by action name. Entries whose action
// is not registered are left out, so subsystems add commands to the action
// list and the layout picks them up. Subsystems add entries to a named group
// of a menu or tool bar (MenuContributions); the layout alone decides where
// each group sits.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct MenuSpec {
    QString name;    // object name: "mipFile", "miSetBookmark", "popup", "MainBar", ...
    QString caption; // empty for context menus and the main tool bar
    // "actName", "-" for a separator, ">menuName" for a submenu, "@name" for a
    // placeholder menu that its subsystem fills (history, add-on lists),
    // "#group" for the place where the entries given to that group go.
    QStringList items;
};

// The menu bar, in order.
const std::vector<MenuSpec> &menuBarLayout();
// Submenus and context menus.
const std::vector<MenuSpec> &subMenuLayout();
// The main tool bar "MainBar" first, then the tag tool bars, each on a page
// of its caption; a tag tool bar without entries gets no page.
const std::vector<MenuSpec> &toolBarLayout();

// Entries that subsystems give to the groups of menus and tool bars.
class MenuContributions {
public:
    // Appends `items` to `group` of the menu or tool bar `target`. An empty
    // group, or one the target does not have, stands for the target's first
    // group, or its end when it has none.
    void add(const QString &target, const QString &group, const QStringList &items);
    // The layout's items with each group replaced by its entries, in the
    // order they were given.
    QStringList merged(const MenuSpec &layout) const;

private:
    struct Contribution {
        QString target, group;
        QStringList items;
    };
    std::vector<Contribution> m_list;
};
