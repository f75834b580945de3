// Recent files: "History.ini" and the "History" submenu of the File menu.
#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class SettingsStore;
class Tmainfrm;

class History {
public:
    explicit History(Tmainfrm &main);

    void AddToHistory(const QString &path);
    void RebuildHistoryMenu();
    void clear(); // "Clear History"
    QStringList entries() const; // as stored, at most Maxf

    QMenu *menu() const { return m_menu; }

private:
    Tmainfrm &m_main;
    QMenu *m_menu;
    bool m_failureTold = false;

    QString fileName() const;
    void addEntry(SettingsStore &ini, const QString &path);
    void open(const QString &path);
};
