// The go-to-line dialog.
#include "TGoToLineDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

QSpinBox *unlimitedSpinEdit(QWidget *parent, const QString &name) {
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    edit->setMinimumWidth(120);
    return edit;
}

} // namespace

TGoToLineDlg::TGoToLineDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGoToLineDlg"));
    setWindowTitle(tr("Go to line..."));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Line = unlimitedSpinEdit(this, QStringLiteral("Line"));
    Column = unlimitedSpinEdit(this, QStringLiteral("Column"));
    form->addRow(tr("Line number:"), Line);
    form->addRow(tr("Column number:"), Column);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Line->setFocus();
}
