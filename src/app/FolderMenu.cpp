#include "FolderMenu.h"

#include "ErrorGuard.h"

#include <QMenu>

FolderMenu::FolderMenu(QMenu *menu, const ErrorGuard &guard, Choose choose)
    : m_menu(menu), m_guard(guard), m_choose(std::move(choose)) {}

FolderMenu::~FolderMenu() = default;

void FolderMenu::clear() {
    // From the end: each removal then costs the menu no shifting of the rest.
    while (!m_items.empty()) m_items.pop_back();
}

void FolderMenu::setEntries(const QList<MenuEntry> &entries) {
    clear();
    if (m_separator && !entries.isEmpty()) {
        auto separator = std::make_unique<QAction>();
        separator->setSeparator(true);
        m_menu->addAction(separator.get());
        m_items.push_back(std::move(separator));
    }
    m_items.reserve(m_items.size() + size_t(entries.size()));
    for (const MenuEntry &entry : entries) {
        // "&" in a caption is shown as itself, not as an accelerator.
        auto item = std::make_unique<QAction>(QString(entry.caption).replace(QLatin1Char('&'), QLatin1String("&&")));
        item->setData(entry.data);
        QAction *a = item.get();
        QObject::connect(a, &QAction::triggered, m_menu, [this, a, entry] {
            m_guard.run([&] { m_choose({a, entry.caption, entry.data}); });
        });
        m_menu->addAction(a);
        m_items.push_back(std::move(item));
    }
}

bool FolderMenu::rebuild(const QString &folder, const QString &pattern) {
    const auto entries = folderEntries(folder, pattern);
    if (!entries) return false;
    setEntries(*entries);
    return true;
}
