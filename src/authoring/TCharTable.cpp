// The character table dialog.
#include "TCharTable.h"

#include "SmallWizards.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "core/CharCodes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// Lays out one button per character code and inserts the clicked character through SmallWizards. A
// button's code is kept in two places: its click handler captures it, and a dynamic property under
// this key lets the shared event filter find it when the mouse enters, to update the window title.
// The buttons are built once in the constructor, while the font is taken from the active document
// at each show.
constexpr auto kCodeProperty = "charCode";
}

TCharTable::TCharTable(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("TCharTable"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    FormCreate();
}

void TCharTable::FormCreate() {
    for (int code = 0; code < CharCodes::kCodeCount; ++code) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("Char%1").arg(code));
        button->setAutoRaise(true);
        // Buttons never take the focus, so key presses go to the dialog and its keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(CharCodes::buttonCaption(code));
        button->setProperty(kCodeProperty, code);
        // The remainder gives the column and the quotient the row: code 65 is in column 1, row 4,
        // so its button is at x 20, y 80.
        button->setGeometry(kButtonSize * (code % kColumns), kButtonSize * (code / kColumns), kButtonSize, kButtonSize);
        button->installEventFilter(this);
        // The code is captured by copy, because the loop variable is gone by the time of a click.
        connect(button, &QToolButton::clicked, this, [this, code] { m_main.guard().run([&] { Insert(code); }); });
        m_buttons << button;
    }
    // Whole division: the code count must stay a multiple of kColumns, or a last partial row would
    // lie below the fixed height. 256 / 16 gives 16 rows.
    const int rows = CharCodes::kCodeCount / kColumns;
    setFixedSize(kButtonSize * kColumns, kButtonSize * rows);
    // Gives the window a title before the mouse has entered a button.
    ShowCode(CharCodes::kCodeCount - 1);
}

void TCharTable::FormShow() {
    // The characters in the editor's face, so they look as they do there;
    // the size stays the one that fits the buttons.
    if (TEditFrm *doc = m_main.activeDocument()) {
        QFont face = font();
        face.setFamily(doc->Edit->currentSettings().font.name);
        setFont(face);
    }
}

void TCharTable::Insert(int code) {
    if (!m_main.activeDocument()) return;
    SmallWizards::insertText(m_main, CharCodes::insertText(code, m_main.run().HTMLSymbols));
}

void TCharTable::ShowCode(int code) {
    const QString caption = CharCodes::codeCaption(code);
    if (windowTitle() != caption) setWindowTitle(caption);
}

void TCharTable::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    m_main.guard().run([this] { FormShow(); });
}

void TCharTable::keyPressEvent(QKeyEvent *e) {
    // Only Escape without modifiers closes here; other keys get the usual dialog handling.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// A light grid between the flat buttons, so the table reads as cells.
void TCharTable::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Midlight));
    // One loop draws both directions, which works because the table has as many rows as columns.
    // The lines lie at 20 to 300, leaving the outer edge free.
    for (int line = 1; line < kColumns; ++line) {
        const int at = kButtonSize * line;
        painter.drawLine(at, 0, at, height());
        painter.drawLine(0, at, width(), at);
    }
}

bool TCharTable::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::Enter) {
        const QVariant code = watched->property(kCodeProperty);
        // Validity is tested rather than the number, since 0 is a real code.
        if (code.isValid()) ShowCode(code.toInt());
    }
    // The event is only observed and goes on, so the button still gets its hover look.
    return QDialog::eventFilter(watched, e);
}
