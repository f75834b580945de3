// The action list: every user command as a named action with caption, hint,
// category, design shortcut, an execute handler and an optional enabling
// rule. Enabling rules run whenever the application goes idle.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QVariant>
#include <concepts>
#include <functional>

class ErrorGuard;

// What triggered a command: the menu item or tool-bar entry (its own
// action, or an entry made with ActionList::addEntry), with the caption and
// data that entry carries.
struct CommandSender {
    QAction *action = nullptr;
    QString caption; // as given, without accelerator escaping
    QVariant data;
};

// A command's handler: takes no arguments, or the CommandSender.
class CommandHandler {
public:
    CommandHandler() = default;
    template <typename F>
    requires std::invocable<F &> CommandHandler(F f)
        : m_run([f = std::move(f)](const CommandSender &) mutable { f(); }) {}
    template <typename F>
    requires(!std::invocable<F &> && std::invocable<F &, const CommandSender &>) CommandHandler(F f)
        : m_run(std::move(f)) {}
    CommandHandler(std::function<void()> f) {
        if (f) m_run = [f = std::move(f)](const CommandSender &) { f(); };
    }

    explicit operator bool() const { return bool(m_run); }
    void operator()(const CommandSender &sender) const { m_run(sender); }

private:
    std::function<void(const CommandSender &)> m_run;
};

// A tool button whose face runs the command and whose arrow opens `menu`
// (a menu defined by name). A command with a drop-down and no handler of
// its own opens the menu from its face too.
struct DropDown {
    QString menu;
    QString button; // object name of its tool button, if one is wanted
};

struct CommandSpec {
    QString name;    // object name, e.g. "actSave"
    QString caption; // menu caption, with "&" accelerators
    QString hint;
    QString category;
    QKeySequence shortcut; // the design shortcut
    CommandHandler execute;
    // Sets the action's enabled (and checked) state; none: always enabled.
    std::function<void(QAction &)> update;
    bool checkable = false;
    QString icon; // resource path of the icon, if any
    DropDown dropDown;
};

// A further menu item or tool-bar entry of a command, under a name of its
// own that layouts use: it shows `caption` and hands caption and data to
// the command's handler, and it is enabled when the command is.
struct EntrySpec {
    QString name;
    QString command;
    QString caption; // shown as it is: "&" is no accelerator
    QVariant data;
    QString hint;
    QString icon;
};

class ActionList : public QObject {
    Q_OBJECT
public:
    ActionList(const ErrorGuard &guard, QWidget *shortcutOwner);

    QAction *add(const CommandSpec &spec);
    QAction *addEntry(const EntrySpec &spec);
    // A command or an entry.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // The commands, in the order of registration.
    QList<QAction *> actions() const { return m_order; }

    // A command executed from code: its enabling rule is evaluated first and
    // it runs only if enabled. Returns whether it ran without error. Without
    // a sender the command's own action is the sender.
    bool execute(const QString &name);
    bool execute(const QString &name, const CommandSender &sender);
    // Runs the handler directly, without the enabling rule.
    bool runHandler(const QString &name);
    bool runHandler(const QString &name, const CommandSender &sender);

    void updateAll();
    void update(QAction *action);

    // The shortcut the command was registered with; the action's shortcut
    // is the current one, which the user may have changed.
    QKeySequence designShortcut(const QString &name) const;
    bool shortcutChanged(const QString &name) const;

    // True when the key sequence is the shortcut of an enabled command.
    bool isCommandShortcut(const QKeySequence &seq) const;

private:
    struct Entry {
        CommandHandler execute;
        std::function<void(QAction &)> update;
        QKeySequence designShortcut;
    };
    const ErrorGuard &m_guard;
    QWidget *m_owner;
    QHash<QString, QAction *> m_actions;
    QHash<QAction *, Entry> m_entries;
    QList<QAction *> m_order;
    QHash<QAction *, QAction *> m_entryCommand; // entry -> its command

    CommandSender ownSender(QAction *a) const;
    void syncEntries();
};
