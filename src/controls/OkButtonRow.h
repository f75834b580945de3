// The closing row of the small windows: an "OK" button (object name "OKBtn",
// the default button) that accepts the dialog, and optionally a "Cancel"
// button ("CancelBtn") that rejects it.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace OkButtonRowDetail {

inline QPushButton *addButton(QDialog &dialog, QHBoxLayout &row, const QString &caption, const char *name) {
    auto *button = new QPushButton(caption, &dialog);
    button->setObjectName(QLatin1String(name));
    row.addWidget(button);
    return button;
}

} // namespace OkButtonRowDetail

// Appends the row to `layout`; `centred` puts the buttons in the middle
// instead of on the right.
inline QPushButton *addOkButtonRow(QDialog &dialog, QBoxLayout &layout, bool centred = false, bool withCancel = false) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *ok = OkButtonRowDetail::addButton(dialog, *row, QDialog::tr("OK"), "OKBtn");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (withCancel) {
        QPushButton *cancel = OkButtonRowDetail::addButton(dialog, *row, QDialog::tr("Cancel"), "CancelBtn");
        cancel->setAutoDefault(false);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    }
    if (centred) row->addStretch();
    layout.addLayout(row);
    return ok;
}

// The same with "Cancel" beside "OK", on the right.
inline QPushButton *addOkCancelButtonRow(QDialog &dialog, QBoxLayout &layout) {
    return addOkButtonRow(dialog, layout, false, true);
}
