// The JavaScript maker: lists the scripts of the "scripts" folder and
// inserts the one double-clicked.
#pragma once

#include <QDialog>

class QListWidget;
class Tmainfrm;

class TJSFrm : public QDialog {
    Q_OBJECT
public:
    explicit TJSFrm(Tmainfrm &main);

    QListWidget *cbjsex = nullptr;

    // Inserts the selected script into the active document; the dialog stays.
    void cbjsexDblClick();

private:
    Tmainfrm &m_main;

    void FormCreate();
    QString scriptsFolder() const;
};
