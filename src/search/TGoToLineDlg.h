// The go-to-line dialog: a line and a column number, 1-based.
#pragma once

#include <QDialog>

class QSpinBox;

class TGoToLineDlg : public QDialog {
    Q_OBJECT
public:
    explicit TGoToLineDlg(QWidget *parent = nullptr);

    // The spin edits take any number; the editor keeps the caret in bounds.
    QSpinBox *Line = nullptr;
    QSpinBox *Column = nullptr;
};
