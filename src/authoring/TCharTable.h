// The character table: 256 flat buttons, one per code of the single-byte
// code page; a click inserts the character (or its numeric reference) into
// the active document, and the caption shows the code under the mouse.
#pragma once

#include <QDialog>
#include <QList>

class QToolButton;
class Tmainfrm;

class TCharTable : public QDialog {
    Q_OBJECT
public:
    static constexpr int kButtonSize = 20;
    static constexpr int kColumns = 16;

    explicit TCharTable(Tmainfrm &main);

    // Button n shows and inserts the character with code n.
    const QList<QToolButton *> &buttons() const { return m_buttons; }

    // A click on button `code`.
    void Insert(int code);
    // The mouse over button `code`.
    void ShowCode(int code);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    Tmainfrm &m_main;
    QList<QToolButton *> m_buttons;

    void FormCreate();
    void FormShow();
};
