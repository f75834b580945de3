// The calendar: a month calendar set to today; it inserts nothing.
#pragma once

#include <QDialog>

class QCalendarWidget;

class TCalFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCalFrm(QWidget *parent = nullptr);

    QCalendarWidget *Cal = nullptr;

private:
    void FormCreate();
};
