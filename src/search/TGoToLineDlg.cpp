// The go-to-line dialog.
#include "TGoToLineDlg.h"

#include "controls/OkButtonRow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// Builds a fixed-size dialog with two spin boxes for a line and a column; callers reach the values
// through the public Line and Column pointers, and Qt's parent ownership frees the widgets.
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
    addOkCancelButtonRow(*this, *layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Line->setFocus();
}
