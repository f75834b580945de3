/*
 * Remembers the items it added to a menu, so that it can replace them and leave the others alone,
 * and runs the callback under the guard when one is chosen.
 */
#include "FolderMenu.h"

#include "ErrorGuard.h"

#include <QMenu>

FolderMenu::FolderMenu(QMenu *menu, const ErrorGuard &guard, Choose choose)
    : m_menu(menu), m_guard(guard), m_choose(std::move(choose)) {}

void FolderMenu::clear() {
    for (const QPointer<QAction> &item : m_items) delete item.data();
    m_items.clear();
}

void FolderMenu::setEntries(const QList<MenuEntry> &entries) {
    clear();
    // The separator is recorded like an entry, so clear() removes it too: three entries make four
    // items.
    if (m_separator && !entries.isEmpty()) m_items.emplace_back(m_menu->addSeparator());
    m_items.reserve(m_items.size() + size_t(entries.size()));
    for (const MenuEntry &entry : entries) {
        if (entry.separator) {
            m_items.emplace_back(m_menu->addSeparator());
            continue;
        }
        // "&" in a caption is shown as itself, not as an accelerator.
        QAction *a = m_menu->addAction(QString(entry.caption).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setData(entry.data);
        // The entry is copied, so the callback gets the caption with its single "&", not the
        // doubled one.
        QObject::connect(a, &QAction::triggered, m_menu, [this, a, entry] {
            m_guard.run([&] { m_choose({a, entry.caption, entry.data}); });
        });
        m_items.emplace_back(a);
    }
}

bool FolderMenu::rebuild(const QString &folder, const QString &pattern) {
    const auto entries = folderEntries(folder, pattern);
    if (!entries) return false;
    setEntries(*entries);
    return true;
}
