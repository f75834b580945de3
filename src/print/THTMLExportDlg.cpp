/*
 * Builds the HTML export dialog and keeps its page colour, which lives in m_background with the
 * swatch as its display. The colour button and outside callers both go through
 * setBackgroundColour, so the two stay in step. OK runs the caller's callback, and its result
 * decides whether the dialog closes.
 */
#include "THTMLExportDlg.h"

#include "controls/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

THTMLExportDlg::THTMLExportDlg(Dialogs &dialogs, QWidget *parent) : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("HTMLExportDlg"));
    setWindowTitle(tr("Export to HTML"));
    setModal(true);

    Header = new QLineEdit(this);
    Header->setObjectName(QStringLiteral("Header"));
    FontSize = new QSpinBox(this);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    // The special text replaces the number at the range's minimum, so it stands for 0 here.
    FontSize->setRange(0, 7);
    FontSize->setSpecialValueText(tr("Default"));
    // The value changes by the arrows only.
    if (auto *edit = FontSize->findChild<QLineEdit *>()) edit->setReadOnly(true);

    BackgroundColor = new QFrame(this);
    BackgroundColor->setObjectName(QStringLiteral("BackgroundColor"));
    BackgroundColor->setFrameShape(QFrame::Box);
    // Without the fill the frame would not paint the palette colour that setBackgroundColour sets.
    BackgroundColor->setAutoFillBackground(true);
    BackgroundColor->setFixedSize(40, 20);
    BackgroundButton = new QPushButton(tr("..."), this);
    BackgroundButton->setObjectName(QStringLiteral("BackgroundButton"));
    // Keeps Enter for the OK button while this button has no focus.
    BackgroundButton->setAutoDefault(false);
    connect(BackgroundButton, &QPushButton::clicked, this, &THTMLExportDlg::chooseColour);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(BackgroundColor);
    colourRow->addWidget(BackgroundButton);
    colourRow->addStretch();

    AsPice = new QCheckBox(tr("Export as HTML part"), this);
    AsPice->setObjectName(QStringLiteral("AsPice"));

    auto *form = new QFormLayout;
    form->addRow(tr("Header:"), Header);
    form->addRow(tr("Font size:"), FontSize);
    form->addRow(tr("Back color:"), colourRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = buttons->button(QDialogButtonBox::Ok);
    CancelButton = buttons->button(QDialogButtonBox::Cancel);
    OkButton->setDefault(true);
    // Goes to ok() and not straight to accept(), so that the callback can keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &THTMLExportDlg::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(AsPice);
    layout->addWidget(buttons);
    // Comes after the swatch is made, since it writes the swatch's palette.
    setBackgroundColour(m_background);
}

void THTMLExportDlg::setBackgroundColour(const QColor &colour) {
    m_background = colour;
    QPalette p = BackgroundColor->palette();
    p.setColor(QPalette::Window, colour);
    BackgroundColor->setPalette(p);
}

void THTMLExportDlg::chooseColour() {
    // An empty result leaves the colour as it was.
    if (const std::optional<QColor> c = m_dialogs.color(this, m_background)) setBackgroundColour(*c);
}

void THTMLExportDlg::ok() {
    // Without a callback OK simply closes; when the callback returns false, the dialog stays open
    // with its entries.
    if (!m_onOk || m_onOk()) accept();
}
