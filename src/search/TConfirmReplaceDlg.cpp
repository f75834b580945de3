// The replace confirmation window and its placement beside the occurrence.
#include "TConfirmReplaceDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Builds the question window for a prompted replace and turns its answer into an editor action.
// Each button closes the dialog through done() with its own result code. The constructor fixes the
// window size, PrepareShow() then fills in the question and moves the window using that size, and
// actionFor() translates the result after the dialog has closed. PrepareShow() has to run before
// each showing, since text and position belong to one occurrence.
QPushButton *addAnswer(QDialog *dialog, QHBoxLayout *row, const QString &name, const QString &caption, int result) {
    auto *button = new QPushButton(caption, dialog);
    button->setObjectName(name);
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return button;
}

} // namespace

TConfirmReplaceDlg::TConfirmReplaceDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TConfirmReplaceDlg"));
    setWindowTitle(tr("Confirm"));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    Confirmation = new QLabel(this);
    Confirmation->setObjectName(QStringLiteral("Confirmation"));
    Confirmation->setWordWrap(true);
    // The question quotes the user's own texts; as automatic text, something like "<b>" in them
    // could be rendered as markup instead of shown.
    Confirmation->setTextFormat(Qt::PlainText);
    Confirmation->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    question->addWidget(icon);
    question->addWidget(Confirmation, 1);
    layout->addLayout(question, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    addAnswer(this, buttons, QStringLiteral("btnReplace"), tr("&Yes"), Yes)->setDefault(true);
    addAnswer(this, buttons, QStringLiteral("btnSkip"), tr("&No"), No);
    addAnswer(this, buttons, QStringLiteral("btnCancel"), tr("Cancel"), Rejected);
    addAnswer(this, buttons, QStringLiteral("btnReplaceAll"), tr("Yes to &all"), YesToAll);
    layout->addLayout(buttons);
    // The size stays as made: the placement rule works with it.
    setFixedSize(QSize(360, 120).expandedTo(sizeHint()));
}

void TConfirmReplaceDlg::PrepareShow(const QRect &editorRect, int x, int upperY, int lowerY, const QString &searchText,
                                     const QString &replaceText) {
    // Both texts go into one arg() call, which fills the places in a single pass: a search text of
    // "%2" stays as it is, where chained calls would replace it.
    Confirmation->setText(tr("Replace this occurence \"%1\" to \"%2\"?").arg(searchText, replaceText));
    const QSize size = frameGeometry().size();
    int left = 0;
    if (editorRect.width() <= size.width()) {
        // Centres the window over a narrow rectangle. With a window 360 wide and a rectangle at
        // 100 that is 300 wide, left is 100 - 60 / 2 = 70, so 30 pixels stick out on each side.
        left = editorRect.left() - (size.width() - editorRect.width()) / 2;
    } else {
        // Left plus width, because QRect::right() is one less. For a rectangle from 100 to 900 and
        // a 360 wide window, x = 500 is kept, while x = 700 would end at 1060 and becomes 540.
        const int rectRight = editorRect.left() + editorRect.width();
        left = x + size.width() > rectRight ? rectRight - size.width() : x;
    }
    // With top 50 and height 600 the limit is 450. A lowerY of 460 puts the window above, its
    // bottom 4 pixels over upperY; a lowerY of exactly 450 still puts it below, at 454.
    const int twoThirds = editorRect.top() + int(std::lround(editorRect.height() * 2.0 / 3.0));
    const int top = lowerY > twoThirds ? upperY - size.height() - 4 : lowerY + 4;
    move(left, top);
}

// Codes without a case of their own, Rejected from Cancel or Esc among them, end the replace.
Search::ReplaceAction TConfirmReplaceDlg::actionFor(int result) {
    switch (result) {
    case Yes: return Search::ReplaceAction::Replace;
    case No: return Search::ReplaceAction::Skip;
    case YesToAll: return Search::ReplaceAction::ReplaceAll;
    default: return Search::ReplaceAction::Cancel;
    }
}
