// "Export to HTML": the title, font size, page colour and fragment flag of
// an HTML export. OK hands the choice to the caller, who closes the dialog
// only once the file is written.
#pragma once

#include <QColor>
#include <QDialog>
#include <functional>

class Dialogs;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QFrame;

class THTMLExportDlg : public QDialog {
    Q_OBJECT
public:
    // `dialogs` shows the colour dialog of the swatch's button.
    THTMLExportDlg(Dialogs &dialogs, QWidget *parent);

    QLineEdit *Header = nullptr;
    QSpinBox *FontSize = nullptr; // 0 shows "Default"
    QFrame *BackgroundColor = nullptr;
    QPushButton *BackgroundButton = nullptr;
    QCheckBox *AsPice = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    QColor backgroundColour() const { return m_background; }
    void setBackgroundColour(const QColor &colour);

    // Runs on OK; the dialog closes when it returns true.
    void setOnOk(std::function<bool()> onOk) { m_onOk = std::move(onOk); }

private:
    void chooseColour();
    void ok();

    Dialogs &m_dialogs;
    QColor m_background = Qt::white;
    std::function<bool()> m_onOk;
};
