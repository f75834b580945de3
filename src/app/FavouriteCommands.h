// Favourites: the "Favourites" submenu of the File menu, filled from
// "cfg/favourites.lst", and "Add To Favourites", the dialog that edits it.
#pragma once

#include "FolderMenu.h"
#include "core/Favourites.h"

#include <QObject>

class Tmainfrm;

void registerFavouriteCommands(Tmainfrm &main);
// Start-up: the submenu from the file.
void rebuildFavouritesMenu(Tmainfrm &main);

class FavouriteCommands : public QObject {
    Q_OBJECT
public:
    explicit FavouriteCommands(Tmainfrm &main);
    static FavouriteCommands &of(Tmainfrm &main);

    // Empties the submenu, then lists the file's favourites in file order.
    void RebuildFavouritesMenu();
    void actFavExecute();
    // A chosen favourite: its file replaces the active document's text.
    void open(const QString &path);

    QString fileName() const; // "cfg/favourites.lst" in the program folder
    QMenu *menu() const { return m_entries.menu(); }

private:
    Tmainfrm &m_main;
    FolderMenu m_entries;

    bool save(const QList<Favourite> &favourites);
};
