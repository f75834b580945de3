// The Hotkeys dialog.
#include "THKFrm.h"

#include "HotkeyCommands.h"
#include "Translator.h"
#include "app/Tmainfrm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The object name lets the translator find the label under its own key, such as
// "lblActions.Caption"; a label without a name would go by its buddy's name instead.
QLabel *labelFor(QWidget *buddy, const QString &name, const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

} // namespace

THKFrm::THKFrm(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("HKFrm"));
    setWindowTitle(tr("Hotkeys"));
    // A fixed border: the dialog keeps the size its layout gives it.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    HKList = new QListWidget(this);
    HKList->setObjectName(QStringLiteral("HKList"));
    HKList->setMinimumSize(280, 260);
    edtCur = new QLineEdit(this);
    edtCur->setObjectName(QStringLiteral("edtCur"));
    edtCur->setReadOnly(true);
    edtNew = new QLineEdit(this);
    edtNew->setObjectName(QStringLiteral("edtNew"));
    lblInUse = new QLabel(this);
    lblInUse->setObjectName(QStringLiteral("lblInUse"));
    lblInUse->setWordWrap(true);
    btnApply = new QPushButton(tr("Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    // With auto-default off, Return in an edit field goes to OK and not to this button. OK only
    // closes the dialog; shortcuts are set by Apply alone.
    btnApply->setAutoDefault(false);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelFor(HKList, QStringLiteral("lblActions"), tr("Actions"), this));
    layout->addWidget(HKList);
    auto *edits = new QHBoxLayout;
    auto *current = new QVBoxLayout;
    current->addWidget(labelFor(edtCur, QStringLiteral("lblCurrent"), tr("Current"), this));
    current->addWidget(edtCur);
    auto *fresh = new QVBoxLayout;
    fresh->addWidget(labelFor(edtNew, QStringLiteral("lblNew"), tr("New"), this));
    fresh->addWidget(edtNew);
    edits->addLayout(current);
    edits->addLayout(fresh);
    layout->addLayout(edits);
    layout->addWidget(lblInUse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    // The dialog takes its size from the layout's size hint and cannot be resized by hand, so it
    // follows the layout when the note in lblInUse grows or empties.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every command with a caption, as often as its caption occurs.
    for (QAction *a : m_main.actions().actions())
        if (!a->text().isEmpty()) {
            // Shown without accelerator marks; the caption itself is what
            // the entry stands for.
            auto *item =
                new QListWidgetItem(QString(a->text()).remove(QRegularExpression(QStringLiteral("&(?!&)"))), HKList);
            // The raw caption is kept beside the shown text because commands are looked up by
            // exact caption. "&Save" is listed as "Save" and "A && B" as "A & B", and neither
            // shown form would match the command's own text.
            item->setData(Qt::UserRole, a->text());
        }

    // The signal reports moves by keyboard as well as by mouse, and also the loss of the current
    // row, which is why HKListClick has to cope with having no item.
    connect(HKList, &QListWidget::currentRowChanged, this, [this] { m_main.guard().run([this] { HKListClick(); }); });
    // Runs at each change of the text, so a clash is shown before Apply is pressed.
    connect(edtNew, &QLineEdit::textChanged, this, [this] { showShortcutInUse(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { m_main.guard().run([this] { btnApplyClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Compares with the captions as they are at the time of the call, accelerator marks and case
// included. A command whose caption has changed since the list was filled is no longer found under
// its entry, so the result can be empty and callers must allow for that.
QList<QAction *> THKFrm::commandsCaptioned(const QString &caption) const {
    QList<QAction *> out;
    for (QAction *a : m_main.actions().actions())
        if (a->text() == caption) out << a;
    return out;
}

void THKFrm::HKListClick() {
    const QListWidgetItem *item = HKList->currentItem();
    if (!item) return;
    const auto commands = commandsCaptioned(item->data(Qt::UserRole).toString());
    // With several commands of one caption the last one is shown.
    if (!commands.isEmpty()) edtCur->setText(shortcutText(commands.last()->shortcut()));
    // The note depends on the chosen entry too, since that entry's own commands are left out of
    // it. It has to be worked out again here even though the text in "New" has not changed.
    showShortcutInUse();
}

// Gives the shortcut typed in "New" to the chosen entry's commands. Without a chosen entry nothing
// happens.
void THKFrm::btnApplyClick() {
    const QListWidgetItem *item = HKList->currentItem();
    if (!item) return;
    // A text that names no shortcut removes the commands' shortcut.
    const QKeySequence shortcut = shortcutFromTextOrNone(edtNew->text());
    // Commands that share the caption all get the shortcut, while HKListClick shows that of the
    // last one only.
    for (QAction *a : commandsCaptioned(item->data(Qt::UserRole).toString())) a->setShortcut(shortcut);
    showShortcutInUse();
}

// The same shortcut on two commands leaves the key to neither: the dialog
// says which commands have it already, and leaves the choice to the user.
void THKFrm::showShortcutInUse() {
    // Read from the edit field in the same way as in btnApplyClick, so the note speaks of the very
    // shortcut that Apply would set.
    const QKeySequence shortcut = shortcutFromTextOrNone(edtNew->text());
    const QListWidgetItem *item = HKList->currentItem();
    QStringList users;
    // An empty shortcut must not be looked up: it equals that of every command without one, and
    // the note would list them all.
    if (!shortcut.isEmpty())
        for (QAction *a : m_main.actions().actions())
            if (a->shortcut() == shortcut && (!item || a->text() != item->data(Qt::UserRole).toString()))
                users << QString(a->text().isEmpty() ? a->objectName() : a->text()).remove(QLatin1Char('&'));
    // The finished sentence, names included, goes to the translator, which expects messages with
    // their placeholders filled in. With no other user the label is emptied, which also clears an
    // earlier note.
    lblInUse->setText(users.isEmpty() ? QString()
                                      : Translator::of(m_main).message(
                                          tr("Already used by: %1").arg(users.join(QStringLiteral(", ")))));
}
