// The "Project type" dialog: chooses the project type, whose start-up
// template the first document window gets at the next start.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class Tmainfrm;

class TTemp_Form : public QDialog {
    Q_OBJECT
public:
    explicit TTemp_Form(Tmainfrm &main);

    // The types in the order of their index, the stored value.
    static const QStringList &projectTypes();

    QGroupBox *RadioGroup1 = nullptr;
    QPushButton *btnOK = nullptr;

    // The checked type's index, -1 when none is.
    int itemIndex() const;
    void setItemIndex(int index);

    // Checks the stored type (GENERAL "Kind"; "No Project" when the key is
    // missing). A stored value without an item checks none.
    void FormCreate();
    // Stores the checked type; with none checked the stored value stays.
    // Throws when the settings file cannot be written.
    void FormClose();

private:
    Tmainfrm &m_main;
    QButtonGroup *m_items = nullptr;
};
