// Registering, updating and executing commands, each run under the guard.
#include "ActionList.h"

#include "ErrorGuard.h"
#include "LazyIcon.h"

#include <QAbstractEventDispatcher>
#include <QIcon>
#include <QWidget>

ActionList::ActionList(const ErrorGuard &guard, QWidget *shortcutOwner)
    : QObject(shortcutOwner), m_guard(guard), m_owner(shortcutOwner) {
    // Idle time: the event loop is about to wait for the next event.
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &ActionList::updateAll);
}

QAction *ActionList::add(const CommandSpec &spec) {
    Q_ASSERT(!m_actions.contains(spec.name));
    auto *a = new QAction(spec.caption, this);
    a->setObjectName(spec.name);
    a->setToolTip(spec.hint.isEmpty() ? QString(spec.caption).remove(QLatin1Char('&')) : spec.hint);
    a->setStatusTip(spec.hint);
    a->setProperty("category", spec.category);
    a->setShortcut(spec.shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setCheckable(spec.checkable);
    if (!spec.icon.isEmpty()) a->setIcon(LazyIconEngine::make(spec.icon));
    m_owner->addAction(a); // shortcuts work without a menu or tool bar
    m_actions.insert(spec.name, a);
    m_entries.insert(a, Entry{spec.execute, spec.update});
    m_order << a;
    const QString name = spec.name;
    connect(a, &QAction::triggered, this, [this, a, name] {
        // Handlers own their check marks: undo the flip Qt made on the click.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        execute(name);
    });
    return a;
}

void ActionList::update(QAction *a) {
    const Entry &e = m_entries[a];
    if (e.update) m_guard.run([&] { e.update(*a); });
}

void ActionList::updateAll() {
    for (QAction *a : std::as_const(m_order)) update(a);
}

bool ActionList::execute(const QString &name) {
    QAction *a = action(name);
    if (!a) return false;
    update(a);
    if (!a->isEnabled()) return false;
    return runHandler(name);
}

bool ActionList::runHandler(const QString &name) {
    QAction *a = action(name);
    if (!a) return false;
    const Entry &e = m_entries[a];
    if (!e.execute) return true;
    const auto handler = e.execute; // the handler may remove actions meanwhile
    return m_guard.run(handler);
}

bool ActionList::isCommandShortcut(const QKeySequence &seq) const {
    for (QAction *a : m_order)
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut().matches(seq) == QKeySequence::ExactMatch)
            return true;
    return false;
}
