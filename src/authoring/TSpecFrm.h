// The "Special" dialog: the user's autotexts (kept in "combos/autotext.lst")
// and the lists of events, meta tags, DHTML filters and SSI directives; the
// chosen entry is inserted into the active document.
#pragma once

#include "core/SpecialTexts.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;
class Tmainfrm;

class TSpecFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSpecFrm(Tmainfrm &main);

    QListWidget *AList = nullptr;
    QLineEdit *edtAText = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnDel = nullptr;
    QToolButton *btnClear = nullptr;
    QComboBox *cbEvents = nullptr;
    QComboBox *cbMeta = nullptr;
    QComboBox *cbFilter = nullptr;
    QComboBox *cbSSI = nullptr;

    // Writes the autotexts back when the "combos" folder exists; the
    // command calls it once the dialog has closed, however it closed.
    void FormClose();

    void AListDblClick();
    void btnAddClick();
    void btnDelClick();
    void btnClearClick();

private:
    Tmainfrm &m_main;
    SpecialTexts::AutotextList m_autotexts;

    void FormCreate();
    QString combosFile(const QString &name) const;
    void showAutotexts(int current);
    void insertChosen(QComboBox *list, int index);
    QComboBox *makeDropDown(const QString &name, const QString &hint);
    QToolButton *makeSmallButton(const QString &name, const QString &face, const QString &hint);
    void guarded(void (TSpecFrm::*handler)());
};
