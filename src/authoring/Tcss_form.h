// The CSS wizard: tick properties, pick their values and a selector, and
// "Add" puts the rule into the active document as a style element or an
// inline style attribute; "Save" writes the rule to a style-sheet file.
#pragma once

#include "authoring/core/CssRule.h"
#include "controls/Dialogs.h"

#include <QColor>
#include <QDialog>
#include <QPushButton>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
class Tmainfrm;

// A colour picker: a button showing its colour and "#RRGGBB"; a click asks
// for another colour through the dialog seam.
class CssColourButton : public QPushButton {
    Q_OBJECT
public:
    CssColourButton(Dialogs &dialogs, QWidget *parent);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

signals:
    void colourChanged();

private:
    Dialogs &m_dialogs;
    QColor m_colour;

    void pick();
};

class Tcss_form : public QDialog {
    Q_OBJECT
public:
    // Fills the selector list from "combos/selectors.lst" of the program
    // folder; a list that cannot be read is logged and left empty.
    explicit Tcss_form(Tmainfrm &main);

    QComboBox *cbsel = nullptr;
    QCheckBox *style = nullptr;

    // The ticked properties with their values, in output order.
    QList<CssRule::Declaration> declarations() const;
    // The rule on one line from the current choices.
    QString rule() const;
    // What "Add" puts into the document.
    QString insertion() const;

    void Button1Click(); // "Add"
    void Button2Click(); // "Save"
    void Button3Click(); // "Cancel"

private:
    // The controls of one property of the table.
    struct Row {
        const CssRule::Property *property = nullptr;
        QCheckBox *check = nullptr;
        QComboBox *list = nullptr; // keyword or font; a length's unit
        QSpinBox *number = nullptr;
        CssColourButton *colour = nullptr;
    };

    Tmainfrm &m_main;
    std::vector<Row> m_rows; // in table order
    QPlainTextEdit *m_preview = nullptr;
    FileDialogState m_saveDialog;

    void FormCreate();
    QWidget *buildPages();
    QGroupBox *buildGroup(const QString &title, const QStringList &propertyNames);
    QString valueOf(const Row &row) const;
    void updatePreview();
};
