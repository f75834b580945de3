// The About box: picture, product name and version, author, addresses, release date, dedication.
#pragma once

#include <QDialog>

class TAboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutFrm(QWidget *owner);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void centreOnOwner();
};
