// Small own controls: a list box and a text box that take files dropped from
// the desktop, the folder-browse dialog, and the application's tool-tip window.
#pragma once

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class Dialogs;
class QMimeData;

// A list box that appends the first file of a drop as a new item.
class TKestrinListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TKestrinListBox(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

// A multi-line text box whose whole text becomes the content of the first
// file of a drop. OnHScroll and OnVScroll follow each scroll-bar action.
class TKestrinMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TKestrinMemo(QWidget *parent = nullptr);

    // Replaces the text by the file's lines (any line-break form; UTF-8 or
    // single-byte text). Throws std::runtime_error when it cannot be read.
    void loadFile(const QString &path);

signals:
    void OnHScroll();
    void OnVScroll();

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

// The first local file of a drop, or an empty string.
QString firstDroppedFile(const QMimeData *data);

// The desktop's folder-browse dialog, through the application's dialog seam.
class TKestrinBFDialog {
public:
    explicit TKestrinBFDialog(Dialogs &dialogs) : m_dialogs(dialogs) {}
    // The chosen folder, or an empty string when the user cancels.
    QString browse(const QString &title, QWidget *owner) const;

private:
    Dialogs &m_dialogs;
};

// The tool-tip window of every window of the application: borderless,
// elliptic, navy "Courier New" 9 points on white, word-wrapped.
class TKestrinHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TKestrinHintWindow(QWidget *parent = nullptr);
    ~TKestrinHintWindow() override;

    // Makes the window show the tool tips of all widgets of the application;
    // later calls do nothing.
    static void install();
    // The window installed by install(), if any.
    static TKestrinHintWindow *instance();

    QColor color() const { return m_color; }
    // The rectangle the text needs at `pos` before the window widens it.
    QRect hintRect(const QString &text, const QPoint &pos) const;
    // Shows the text near `pos` (screen coordinates) for `owner`.
    void showHint(const QString &text, const QPoint &pos, QWidget *owner = nullptr);
    void hideHint();
    const QString &text() const { return m_text; }

    // Widest line of a tool tip before it wraps.
    static constexpr int MaxTextWidth = 400;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor m_color = Qt::white;
    QFont m_font;
    QString m_text;
    QPointer<QWidget> m_owner;
    int m_hideTimer = 0;

    void timerEvent(QTimerEvent *e) override;
    bool handleToolTip(QWidget *widget, const QPoint &globalPos, const QPoint &localPos);
};
