// Registering, updating and executing commands, each run under the guard.
#include "ActionList.h"

#include "ErrorGuard.h"
#include "LazyIcon.h"

#include <QAbstractEventDispatcher>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace {

// The face of a drop-down button opens its menu below the button, when the
// button is on a tool bar that shows it.
void popUpBelowButton(QAction *a) {
    QMenu *menu = a->menu();
    if (!menu) return;
    // Menus that hold the action are among the associated objects too and fail the cast. The first
    // button in view wins; if there is none, nothing opens.
    for (QObject *owner : a->associatedObjects()) {
        auto *bar = qobject_cast<QToolBar *>(owner);
        QWidget *button = bar ? bar->widgetForAction(a) : nullptr;
        if (button && button->isVisible()) {
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            return;
        }
    }
}

} // namespace

// `guard` is kept by reference and must outlive the list, while `shortcutOwner` becomes its parent
// and deletes it. Create the application object first: without an event dispatcher the idle update
// is not connected, and rules then run only through explicit calls.
ActionList::ActionList(const ErrorGuard &guard, QWidget *shortcutOwner)
    : QObject(shortcutOwner), m_guard(guard), m_owner(shortcutOwner) {
    // Idle time: the event loop is about to wait for the next event.
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &ActionList::updateAll);
}

// Names are unique across commands and entries, as both live in m_actions. The assertion checks
// this in debug builds only; a duplicate would take over the name while the earlier action stayed
// in m_order with its rule still running.
QAction *ActionList::add(const CommandSpec &spec) {
    Q_ASSERT(!m_actions.contains(spec.name));
    auto *a = new QAction(spec.caption, this);
    a->setObjectName(spec.name);
    // Without a hint the tool tip is the caption stripped of accelerators: "&Save" gives "Save".
    a->setToolTip(spec.hint.isEmpty() ? QString(spec.caption).remove(QLatin1Char('&')) : spec.hint);
    a->setStatusTip(spec.hint);
    a->setProperty("category", spec.category);
    a->setShortcut(spec.shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setCheckable(spec.checkable);
    a->setProperty("givenCaption", spec.caption);
    if (!spec.icon.isEmpty()) a->setIcon(LazyIconEngine::make(spec.icon));
    CommandHandler handler = spec.execute;
    if (!spec.dropDown.menu.isEmpty()) {
        // The menu is attached when the menus are built.
        a->setProperty("dropDownMenu", spec.dropDown.menu);
        a->setProperty("dropDownButton", spec.dropDown.button);
        // The fallback has to be set here because runHandler counts a command without a handler as
        // a success that does nothing.
        if (!handler) handler = [a] { popUpBelowButton(a); };
    }
    m_owner->addAction(a); // shortcuts work without a menu or tool bar
    m_actions.insert(spec.name, a);
    m_entries.insert(a, Entry{handler, spec.update, spec.shortcut});
    m_order << a;
    // Copied for the lambda, since `spec` is only a reference and may be gone when the action is
    // triggered.
    const QString name = spec.name;
    connect(a, &QAction::triggered, this, [this, a, name] {
        // Handlers own their check marks: undo the flip Qt made on the click.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        execute(name);
    });
    return a;
}

// The command must be registered before its entries. An entry goes into m_actions and
// m_entryCommand but not into m_entries or m_order, so it has no rule, handler or design shortcut
// of its own.
QAction *ActionList::addEntry(const EntrySpec &spec) {
    Q_ASSERT(!m_actions.contains(spec.name));
    QAction *command = action(spec.command);
    Q_ASSERT(command);
    // Doubling keeps "&" visible: "R&D" is stored as "R&&D" and shown as "R&D". The sender's
    // caption comes from givenCaption, which keeps the single "&".
    auto *a = new QAction(QString(spec.caption).replace(QLatin1Char('&'), QLatin1String("&&")), this);
    a->setObjectName(spec.name);
    a->setToolTip(spec.hint.isEmpty() ? spec.caption : spec.hint);
    a->setStatusTip(spec.hint);
    a->setData(spec.data);
    a->setProperty("givenCaption", spec.caption);
    if (!spec.icon.isEmpty()) a->setIcon(LazyIconEngine::make(spec.icon));
    a->setEnabled(command->isEnabled());
    m_actions.insert(spec.name, a);
    m_entryCommand.insert(a, command);
    const QString name = spec.command;
    connect(a, &QAction::triggered, this, [this, a, name] { execute(name, ownSender(a)); });
    return a;
}

CommandSender ActionList::ownSender(QAction *a) const { return {a, a->property("givenCaption").toString(), a->data()}; }

// Runs after the rules in updateAll, so entries take the state just computed. A single update() or
// execute() leaves them as they are until the next round.
void ActionList::syncEntries() {
    for (auto it = m_entryCommand.cbegin(); it != m_entryCommand.cend(); ++it)
        it.key()->setEnabled(it.value()->isEnabled());
}

// An unknown name or an entry gives an empty sequence, since entries have no record in m_entries.
QKeySequence ActionList::designShortcut(const QString &name) const {
    QAction *a = action(name);
    return a && m_entries.contains(a) ? m_entries[a].designShortcut : QKeySequence();
}

bool ActionList::shortcutChanged(const QString &name) const {
    QAction *a = action(name);
    return a && m_entries.contains(a) && a->shortcut() != m_entries[a].designShortcut;
}

// Pass registered commands only: the non-const lookup would insert an empty record for another
// action, and the contains() tests elsewhere would then take it for a command.
void ActionList::update(QAction *a) {
    const Entry &e = m_entries[a];
    if (e.update) m_guard.run([&] { e.update(*a); });
}

void ActionList::updateAll() {
    for (QAction *a : std::as_const(m_order)) update(a);
    syncEntries();
}

bool ActionList::execute(const QString &name) {
    QAction *a = action(name);
    if (!a) return false;
    // An entry runs its command with itself as the sender.
    if (QAction *command = m_entryCommand.value(a)) return execute(command->objectName(), ownSender(a));
    return execute(name, ownSender(a));
}

// `name` must be a command here; an entry's name returns false, which is why the overload above
// translates it first. The rule runs before the enabled test because the state left by the last
// idle round may be out of date.
bool ActionList::execute(const QString &name, const CommandSender &sender) {
    QAction *a = action(name);
    if (!a || !m_entries.contains(a)) return false;
    update(a);
    if (!a->isEnabled()) return false;
    return runHandler(name, sender);
}

// Unlike execute(), this does not translate an entry to its command: an entry's name returns
// false.
bool ActionList::runHandler(const QString &name) {
    QAction *a = action(name);
    return a && runHandler(name, ownSender(a));
}

bool ActionList::runHandler(const QString &name, const CommandSender &sender) {
    QAction *a = action(name);
    if (!a || !m_entries.contains(a)) return false;
    const Entry &e = m_entries[a];
    if (!e.execute) return true;
    const auto handler = e.execute; // the handler may remove actions meanwhile
    return m_guard.run([&] { handler(sender); });
}

// Disabled commands do not count, nor does the first stroke of a two-stroke shortcut. The
// isEmpty() test matters because two empty sequences match exactly, so an empty `seq` would
// otherwise hit a command without a shortcut.
bool ActionList::isCommandShortcut(const QKeySequence &seq) const {
    for (QAction *a : m_order)
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut().matches(seq) == QKeySequence::ExactMatch)
            return true;
    return false;
}
