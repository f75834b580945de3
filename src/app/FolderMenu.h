// A menu that lists entries after its fixed leading items: the recent files,
// and the add-on menus that list the files of a folder.
#pragma once

#include "ActionList.h"
#include "core/FolderEntries.h"

#include <QPointer>
#include <functional>
#include <vector>

class ErrorGuard;
class QMenu;

class FolderMenu {
public:
    // `choose` runs, under `guard`, when an entry is chosen; the sender
    // carries the entry's caption and data.
    using Choose = std::function<void(const CommandSender &)>;
    FolderMenu(QMenu *menu, const ErrorGuard &guard, Choose choose);
    FolderMenu(const FolderMenu &) = delete;
    FolderMenu &operator=(const FolderMenu &) = delete;

    // With it, a separator stands between the fixed items and the entries
    // when there are entries (the fixed items then end without one).
    void setSeparatorBeforeEntries(bool on) { m_separator = on; }

    // Replaces the entries made before; the menu's other items (its fixed
    // leading items) stay. Each entry is appended as its caption shows it.
    void setEntries(const QList<MenuEntry> &entries);
    // The files of `folder` matching `pattern` (folderEntries). A missing
    // folder leaves the menu as it is and returns false.
    bool rebuild(const QString &folder, const QString &pattern);

    QMenu *menu() const { return m_menu; }

private:
    QMenu *m_menu; // the main window's, living as long as this
    const ErrorGuard &m_guard;
    Choose m_choose;
    bool m_separator = false;
    // The menu owns them (it frees a long list at once when it goes); a
    // menu emptied by its layout leaves null pointers here, never stale ones.
    std::vector<QPointer<QAction>> m_items;

    void clear();
};
