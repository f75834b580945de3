// The favourites dialog: the list of named paths, edited row by row and
// written back on "OK".
#pragma once

#include "core/Favourites.h"

#include <QDialog>
#include <functional>
#include <optional>

class Dialogs;
class QPushButton;
class QTableWidget;
struct FileDialogState;

class TFavouriteDlg : public QDialog {
    Q_OBJECT
public:
    // "OK" hands the rows to `save` and closes the dialog when it returns
    // true; otherwise the dialog stays open. The favourite editor's "..."
    // shows `openDialog`.
    using Save = std::function<bool(const QList<Favourite> &)>;
    TFavouriteDlg(const QList<Favourite> &favourites, Dialogs &dialogs, FileDialogState &openDialog, Save save,
                  QWidget *parent = nullptr);

    QList<Favourite> favourites() const; // the rows, in list order

    QTableWidget *List = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *UpBtn = nullptr;
    QPushButton *DownBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void AddBtnClick();
    void DeleteBtnClick();
    void EditBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void OKBtnClick();

private:
    Dialogs &m_dialogs;
    FileDialogState &m_openDialog;
    Save m_save;

    int selectedRow() const; // -1 without a selection
    void setRow(int row, const Favourite &favourite);
    Favourite rowAt(int row) const;
    void moveSelected(int by);
    // The editor filled with `favourite`; the edited one on OK.
    std::optional<Favourite> edit(const Favourite &favourite);
    QPushButton *button(const QString &name, const QString &caption);
};
