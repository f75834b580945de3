// "Page setup": margins, copies, print options and one header and one footer
// text with their frames, colours, font and alignment.
#pragma once

#include "core/PrintOptions.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class PrintEngine;
class Tmainfrm;

class TPageSetupDlg : public QDialog {
    Q_OBJECT
public:
    TPageSetupDlg(Tmainfrm &main, PrintEngine &engine);

    // The dialog's controls from the settings, and back (on OK).
    void fill(const PrintSettings &settings, const PrintOptions &options);
    void apply(PrintSettings &settings, PrintOptions &options) const;

    // One margin as the boxes show it: whole millimetres, a half to the even
    // neighbour.
    static int roundMargin(double mm);

    QLabel *FileName = nullptr;
    QLabel *PageCount = nullptr;
    QSpinBox *TopField = nullptr, *BottomField = nullptr, *RightField = nullptr, *LeftField = nullptr;
    QSpinBox *CopiesCount = nullptr;
    QCheckBox *ColorPrint = nullptr, *UseHighlighting = nullptr, *LineWrap = nullptr, *LineNumbers = nullptr,
              *FullPath = nullptr;
    QPushButton *PrinterSetupBtn = nullptr;
    QMenu *Macroses = nullptr;

    // The controls of the header ("Top") or the footer ("Bottom").
    struct Part {
        QCheckBox *box = nullptr, *line = nullptr, *shade = nullptr;
        QLabel *borderSwatch = nullptr, *shadeSwatch = nullptr;
        QPushButton *borderBtn = nullptr, *shadeBtn = nullptr;
        QLineEdit *text = nullptr;
        QPushButton *fontBtn = nullptr, *macrosBtn = nullptr, *arrowBtn = nullptr;
        QRadioButton *left = nullptr, *center = nullptr, *right = nullptr;
        QColor border, shadeColor;
        FontValue font; // the part's font, as chosen in this dialog
    };
    Part top, bottom;

    // The text box the macros menu writes into, or none yet.
    QLineEdit *macroTarget() const { return m_target; }

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    QWidget *makePart(Part &part, const QString &prefix, const QString &textName, const QString &fontName,
                      const QString &caption);
    void fillPart(Part &part, const HeaderFooter &hf);
    void applyPart(const Part &part, HeaderFooter &hf) const;
    void paintSwatch(QLabel *swatch, const QColor &c);
    void openMacros(Part &part);
    void insertMacro(const QString &macro);

    Tmainfrm &m_main;
    PrintEngine &m_engine;
    QLineEdit *m_target = nullptr;
};
