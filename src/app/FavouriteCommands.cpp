/*
 * Fills a submenu with the favourites read from a list file, opens a chosen one in the active
 * document, and runs the dialog that edits the list. One object, a child of the main window, holds
 * the state and is found again by its object name, so registerFavouriteCommands must run before
 * rebuildFavouritesMenu. A save from the dialog writes the file first and then rebuilds the
 * submenu from it.
 */
#include "FavouriteCommands.h"

#include "DocumentFiles.h"
#include "TFavouriteDlg.h"
#include "Tmainfrm.h"

#include <QFileInfo>
#include <stdexcept>

namespace {
const auto kStateName = QStringLiteral("favouriteCommands");
}

FavouriteCommands::FavouriteCommands(Tmainfrm &main)
    : QObject(&main), m_main(main),
      m_entries(main.createMenu(QStringLiteral("mipFavourites"), tr("Favourites")), main.guard(),
                [this](const CommandSender &item) { open(item.data.toString()); }) {
    setObjectName(kStateName);
}

FavouriteCommands &FavouriteCommands::of(Tmainfrm &main) {
    auto *state = main.findChild<FavouriteCommands *>(kStateName, Qt::FindDirectChildrenOnly);
    if (!state) throw std::logic_error("The favourite commands are not registered");
    return *state;
}

QString FavouriteCommands::fileName() const { return m_main.programFile(QStringLiteral("cfg/favourites.lst")); }

void FavouriteCommands::RebuildFavouritesMenu() {
    // Emptied before the read: if readFavourites throws, the submenu stays empty instead of
    // offering entries from an older list.
    m_entries.setEntries({});
    const QList<Favourite> favourites = readFavourites(fileName());
    QList<MenuEntry> entries;
    entries.reserve(favourites.size());
    // The name becomes the caption and the path the item's data, which the constructor's handler
    // passes to open().
    for (const Favourite &f : favourites) entries.append({f.name, f.path});
    m_entries.setEntries(entries);
}

void FavouriteCommands::open(const QString &path) {
    // A folder or a path that no longer exists ends here, before the user is asked about unsaved
    // work.
    if (!QFileInfo(path).isFile()) {
        m_main.showError(tr("File %1 not found!").arg(QFileInfo(path).fileName()));
        return;
    }
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    // The file replaces the document's text: unsaved work is offered a save.
    if (!m_main.confirmUnsavedDocuments({doc})) return;
    m_main.files().LoadFileAnsi(path);
}

// A file that cannot be written is logged; the dialog stays open and the
// menu as it was.
bool FavouriteCommands::save(const QList<Favourite> &favourites) {
    if (!m_main.guard().run([&] { writeFavourites(fileName(), favourites); })) return false;
    RebuildFavouritesMenu();
    return true;
}

void FavouriteCommands::actFavExecute() {
    TFavouriteDlg dialog(
        readFavourites(fileName()), m_main.dialogs(), m_main.files().od,
        [this](const QList<Favourite> &favourites) { return save(favourites); }, &m_main);
    m_main.dialogs().exec(dialog);
}

void registerFavouriteCommands(Tmainfrm &main) {
    // The main window is the parent and frees the object, so the pointer kept by the command is
    // valid until the window deletes its children.
    auto *state = new FavouriteCommands(main);
    main.actions().add({.name = QStringLiteral("actFav"),
                        .caption = QObject::tr("Add To Favourites"),
                        .category = QStringLiteral("File"),
                        .execute = [state] { state->actFavExecute(); }});
    main.contribute(QStringLiteral("mipFile"), QStringLiteral("favourites"), {QStringLiteral("actFav")});
}

void rebuildFavouritesMenu(Tmainfrm &main) {
    // A list that cannot be read is logged; start-up goes on.
    main.guard().run([&] { FavouriteCommands::of(main).RebuildFavouritesMenu(); });
}
