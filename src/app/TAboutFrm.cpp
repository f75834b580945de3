// The About box.
#include "TAboutFrm.h"

#include "ProductInfo.h"
#include "Tmainfrm.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label has no parent yet; it gets one when the dialog's layout takes over the nested layouts.
// It is returned so that the caller can change its font afterwards.
QLabel *addLine(QVBoxLayout *layout, const QString &name, const QString &text) {
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

} // namespace

TAboutFrm::TAboutFrm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(tr("About"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    QLabel *product = addLine(lines, QStringLiteral("ProductName"), QString::fromLatin1(Tmainfrm::kTitle));
    QFont bold = product->font();
    bold.setBold(true);
    // Relative to the desktop font, so a 10-point font gives a 14-point product name.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    product->setFont(bold);
    lines->addSpacing(6);
    addLine(lines, QStringLiteral("Author"), tr("Author: %1").arg(ProductInfo::authorName()));
    addLine(lines, QStringLiteral("Email"), tr("E-mail: %1").arg(ProductInfo::authorEmail()));
    addLine(lines, QStringLiteral("HomePage"), tr("Home page: %1").arg(ProductInfo::homePage()));
    addLine(lines, QStringLiteral("ReleaseDate"), tr("Released: %1").arg(ProductInfo::releaseDate()));
    lines->addSpacing(6);
    QLabel *dedication = addLine(lines, QStringLiteral("Dedication"), ProductInfo::dedication());
    QFont italic = dedication->font();
    italic.setItalic(true);
    dedication->setFont(italic);
    lines->addStretch(1);

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(picture);
    top->addLayout(lines, 1);

    auto *ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    // Installing the layout on the dialog and adding the nested ones to it makes the dialog the
    // parent of the picture, labels and button, which then go with it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->setSpacing(14);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // fixed size: the user cannot resize it
}

// Centring waits for the show, when the layout has settled the box's size. It happens at each
// show, so a box that was moved returns to the centre when shown again.
void TAboutFrm::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreOnOwner();
}

// The owner may be a child widget, so its top-level window is used. Both rectangles include the
// window frame because move() places the frame's corner. An 800x600 owner at (100, 100) puts a
// 300x200 box at (350, 300). Without an owner the position is left alone.
void TAboutFrm::centreOnOwner() {
    const QWidget *owner = parentWidget();
    if (!owner) return;
    const QRect area = owner->window()->frameGeometry();
    QRect box = frameGeometry();
    box.moveCenter(area.center());
    move(box.topLeft());
}
