// The action list: every user command as a named action with caption, hint,
// category, default shortcut, an execute handler and an optional enabling
// rule. Enabling rules run whenever the application goes idle.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <functional>

class ErrorGuard;

struct CommandSpec {
    QString name;      // object name, e.g. "actSave"
    QString caption;   // menu caption, with "&" accelerators
    QString hint;
    QString category;
    QKeySequence shortcut;
    std::function<void()> execute;
    // Sets the action's enabled (and checked) state; none: always enabled.
    std::function<void(QAction &)> update;
    bool checkable = false;
    QString icon;      // resource path of the icon, if any
};

class ActionList : public QObject {
    Q_OBJECT
public:
    ActionList(const ErrorGuard &guard, QWidget *shortcutOwner);

    QAction *add(const CommandSpec &spec);
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QList<QAction *> actions() const { return m_order; }

    // A command executed from code: its enabling rule is evaluated first and
    // it runs only if enabled. Returns whether it ran without error.
    bool execute(const QString &name);
    // Runs the handler directly, without the enabling rule.
    bool runHandler(const QString &name);

    void updateAll();
    void update(QAction *action);

    // True when the key sequence is the shortcut of an enabled command.
    bool isCommandShortcut(const QKeySequence &seq) const;

private:
    struct Entry {
        std::function<void()> execute;
        std::function<void(QAction &)> update;
    };
    const ErrorGuard &m_guard;
    QWidget *m_owner;
    QHash<QString, QAction *> m_actions;
    QHash<QAction *, Entry> m_entries;
    QList<QAction *> m_order;
};
