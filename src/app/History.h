// Recent files: "History.ini" and the "History" submenu of the File menu.
#pragma once

#include "FolderMenu.h"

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
    void clear();                // "Clear History"
    QStringList entries() const; // as stored, at most Maxf

    QMenu *menu() const { return m_entries.menu(); }
    // Histories longer than this fill their menu when it is about to show.
    static constexpr int kItemsBuiltAtOnce = 1000;

private:
    Tmainfrm &m_main;
    FolderMenu m_entries; // the paths after "Clear History"
    bool m_failureTold = false;
    bool m_menuStale = false; // the menu waits for its next showing to be filled

    void fillMenu(const QStringList &shown);
    void fillStaleMenu();

    QString fileName() const;
    void addEntry(SettingsStore &ini, const QString &path);
    void open(const QString &path);
};
