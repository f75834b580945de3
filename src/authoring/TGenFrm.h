// The "Generator" dialog: turns a data packet file into an HTML page with one
// table and saves the page where the user says.
#pragma once

#include "authoring/core/TablePage.h"
#include "controls/Dialogs.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Tmainfrm;

class TGenFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGenFrm(Tmainfrm &main);

    QLineEdit *edtCaption = nullptr;
    QComboBox *cbCaptAl = nullptr;
    QPlainTextEdit *MemHeader = nullptr;
    QPlainTextEdit *MemFooter = nullptr;
    QLineEdit *edtRowCount = nullptr;
    QComboBox *cbRowAl = nullptr;
    QComboBox *cbRowVal = nullptr;
    QLineEdit *edtWidth = nullptr;
    QComboBox *cbTableAl = nullptr;
    QLineEdit *edtCellSp = nullptr;
    QLineEdit *edtBorder = nullptr;
    QLineEdit *edtCellPad = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnOK = nullptr;

    // "Open": the dialog's values, then the data file, the page and the
    // file it is saved to. A value that is not an integer, a file that is
    // not a data packet or a failed write throws, and nothing is written.
    void btnOpenClick();
    // The page settings the controls hold; throws for a value that is not
    // an integer.
    TablePage::Options options() const;

private:
    Tmainfrm &m_main;
    FileDialogState m_openDialog;
    FileDialogState m_saveDialog;

    void buildControls();
};
