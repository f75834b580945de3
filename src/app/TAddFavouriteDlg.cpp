/*
 * Builds a small form of two text fields, which the caller fills before running it and reads back
 * once it is accepted; "..." can fill the path field from a file dialog, and the texts are neither
 * checked nor stored here.
 */
#include "TAddFavouriteDlg.h"

#include "controls/Dialogs.h"

#include "controls/OkButtonRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAddFavouriteDlg::TAddFavouriteDlg(Dialogs &dialogs, FileDialogState &openDialog, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dialogs(dialogs),
      m_openDialog(openDialog) {
    setObjectName(QStringLiteral("TAddFavouriteDlg"));
    setWindowTitle(tr("Add document"));
    setFixedSize(297, 121);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("FName"));
    FPath = new QLineEdit(this);
    FPath->setObjectName(QStringLiteral("FPath"));
    DirBtn = new QPushButton(QStringLiteral("..."), this);
    DirBtn->setObjectName(QStringLiteral("DirBtn"));
    // Otherwise Enter could press "..." instead of OK, since a dialog's push buttons are
    // auto-default.
    DirBtn->setAutoDefault(false);
    DirBtn->setFixedWidth(24);
    fields->addWidget(new QLabel(tr("Name:"), this), 0, 0);
    fields->addWidget(FName, 0, 1, 1, 2);
    fields->addWidget(new QLabel(tr("Path:"), this), 1, 0);
    fields->addWidget(FPath, 1, 1);
    fields->addWidget(DirBtn, 1, 2);
    layout->addLayout(fields);
    addOkCancelButtonRow(*this, *layout);
    connect(DirBtn, &QPushButton::clicked, this, &TAddFavouriteDlg::DirBtnClick);
}

void TAddFavouriteDlg::DirBtnClick() {
    // The dialog state is shared with the caller, so the filter is set again at each click.
    // Cancelling keeps the path already typed.
    m_openDialog.filter = QStringLiteral("All Files (*.*)|*.*");
    if (const auto chosen = m_dialogs.openFile(this, m_openDialog)) FPath->setText(*chosen);
}
