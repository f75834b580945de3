// The calendar window.
#include "TCalFrm.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TCalFrm::TCalFrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCalFrm"));
    setWindowTitle(tr("Calendar"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    Cal = new QCalendarWidget(this);
    Cal->setObjectName(QStringLiteral("Cal"));
    layout->addWidget(Cal);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

void TCalFrm::FormCreate() {
    const QDate today = QDate::currentDate();
    Cal->setSelectedDate(today);
    Cal->setCurrentPage(today.year(), today.month());
}
