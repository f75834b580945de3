// The favourite editor: a name and a path, the path chosen with "...".
#pragma once

#include <QDialog>

class Dialogs;
class QLineEdit;
class QPushButton;
struct FileDialogState;

class TAddFavouriteDlg : public QDialog {
    Q_OBJECT
public:
    // "..." shows `openDialog` (the main window's general open dialog).
    TAddFavouriteDlg(Dialogs &dialogs, FileDialogState &openDialog, QWidget *parent = nullptr);

    QLineEdit *FName = nullptr;
    QLineEdit *FPath = nullptr;
    QPushButton *DirBtn = nullptr;

    void DirBtnClick();

private:
    Dialogs &m_dialogs;
    FileDialogState &m_openDialog;
};
