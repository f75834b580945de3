// The calendar window.
#include "TCalFrm.h"

#include "controls/OkButtonRow.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a small tool window, held at its layout's size, around a month calendar. FormCreate comes
// last because it needs the calendar widget.
TCalFrm::TCalFrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCalFrm"));
    setWindowTitle(tr("Calendar"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    Cal = new QCalendarWidget(this);
    Cal->setObjectName(QStringLiteral("Cal"));
    layout->addWidget(Cal);
    addOkButtonRow(*this, *layout, true);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

void TCalFrm::FormCreate() {
    // Read once, so the selected day and the shown month agree even if midnight passes in between.
    const QDate today = QDate::currentDate();
    Cal->setSelectedDate(today);
    Cal->setCurrentPage(today.year(), today.month());
}
