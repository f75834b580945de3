// The Options dialog: the global settings on "General", the editor settings
// of the active document on "Editor". Every value is read and written
// through its row of the settings table (MainSettings.h): its type, default
// and range.
#pragma once

#include <QDialog>

class Editor;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tmainfrm;

class TOptFrm : public QDialog {
    Q_OBJECT
public:
    explicit TOptFrm(QWidget *owner);

    // Fills the controls from the main window's settings, the autosave
    // timer, the active editor and GENERAL "Comp" and "CompOptions".
    void fill(Tmainfrm &main, const Editor &edit);
    // Writes the two compiler fields to GENERAL: done however it closed.
    void storeCompiler(Tmainfrm &main) const;
    // Applies the fields in a fixed order. A numeric field that is not a
    // whole number or lies outside its setting's range throws: what came
    // before it stays applied, the rest keeps its old value.
    void apply(Tmainfrm &main, Editor &edit) const;

    QTabWidget *pc = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    // General
    QCheckBox *cbAutoSave = nullptr, *cbHTMLSym = nullptr, *cbUseUnicode = nullptr, *cbIntReg = nullptr;
    QCheckBox *cbReopenLast = nullptr;
    QLineEdit *edtASInt = nullptr, *edtComp = nullptr, *edtCompParam = nullptr, *edtMaxFCount = nullptr;
    // Editor
    QComboBox *cbPageColor = nullptr, *cbALColor = nullptr, *cbGutterColor = nullptr, *cbSelTextColor = nullptr,
              *cbSelColor = nullptr;
    QCheckBox *cbWWrap = nullptr, *cbReadOnly = nullptr, *cbSpecChars = nullptr, *cbTabToSpaces = nullptr,
              *cbShowScrollHint = nullptr, *cbSmartTabs = nullptr, *cbEdLineNum = nullptr, *cbWantR = nullptr,
              *cbWantT = nullptr, *cbTrimTrailingSpaces = nullptr;
    QLineEdit *edtLineSp = nullptr, *edtRightEdge = nullptr;

private:
    QWidget *buildGeneralTab();
    QWidget *buildEditorTab();
};
