// The layout of the menus and the main tool bar, by action name. Entries whose
// action is not registered are left out, so subsystems add commands to the
// action list and the layout picks them up.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct MenuSpec {
    QString name;     // object name: "mipFile", "miSetBookmark", "popup", ...
    QString caption;  // empty for context menus
    // "actName", "-" for a separator, ">menuName" for a submenu, "@name" for a
    // placeholder menu that its subsystem fills (history, add-on lists).
    QStringList items;
};

// The menu bar, in order.
const std::vector<MenuSpec> &menuBarLayout();
// Submenus and context menus.
const std::vector<MenuSpec> &subMenuLayout();
// The main tool bar, left to right ("-" separators).
const QStringList &mainBarLayout();
