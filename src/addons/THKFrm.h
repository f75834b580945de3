// The Hotkeys dialog: the commands by caption, the shortcut of the chosen one
// and a new shortcut to give it.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Tmainfrm;

class THKFrm : public QDialog {
    Q_OBJECT
public:
    explicit THKFrm(Tmainfrm &main);

    QListWidget *HKList = nullptr;
    QLineEdit *edtCur = nullptr;
    QLineEdit *edtNew = nullptr;
    // Names the commands that already have the shortcut typed in "New".
    QLabel *lblInUse = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnOK = nullptr;

    void HKListClick();
    void btnApplyClick();

private:
    Tmainfrm &m_main;

    // The commands shown under `caption`, in the order of registration.
    QList<QAction *> commandsCaptioned(const QString &caption) const;
    void showShortcutInUse();
};
