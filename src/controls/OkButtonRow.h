// The closing row of the small windows: one "OK" button (object name
// "OKBtn", the default button) that accepts the dialog.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// Appends the row to `layout`; `centred` puts the button in the middle
// instead of on the right.
inline QPushButton *addOkButtonRow(QDialog &dialog, QBoxLayout &layout, bool centred = false) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *ok = new QPushButton(QDialog::tr("OK"), &dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    row->addWidget(ok);
    if (centred) row->addStretch();
    layout.addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    return ok;
}
