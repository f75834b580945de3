// The drop-accepting list and text boxes, the folder-browse dialog and the
// application's tool-tip window.
#include "KestrinControls.h"

#include "Dialogs.h"
#include "convert/core/FileText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QUrl>

#include <stdexcept>

// Finds the first local file in a drop, and the list box and text box decide by it alone: the same
// check runs when a drag enters, moves and lands. The list box appends the path, the text box
// loads the file's content. Tool tips run separately: install() makes one hint window an event
// filter on the application, where it looks up a widget's tip, shows it in place of Qt's own, and
// hides it after a timeout, when the mouse leaves the owner, or on input.
QString firstDroppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) return QDir::toNativeSeparators(url.toLocalFile());
    return {};
}

namespace {

// True means that firstDroppedFile() returns a path for this event, so a caller need not test
// again. Enter and move events derive from QDropEvent, so one function serves all three handlers.
bool acceptFiles(QDropEvent *e) {
    if (firstDroppedFile(e->mimeData()).isEmpty()) {
        e->ignore();
        return false;
    }
    // Copy is reported whatever the source proposed: after a move, the source could delete its
    // original file.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return true;
}

} // namespace

// ---- TKestrinListBox ------------------------------------------------------

TKestrinListBox::TKestrinListBox(QWidget *parent) : QListWidget(parent) {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

// The base handlers are not called, so the list's model has no say in what may be dropped.
void TKestrinListBox::dragEnterEvent(QDragEnterEvent *e) { acceptFiles(e); }
void TKestrinListBox::dragMoveEvent(QDragMoveEvent *e) { acceptFiles(e); }

void TKestrinListBox::dropEvent(QDropEvent *e) {
    // Only the first file of a drop is taken; the others are ignored.
    if (acceptFiles(e)) addItem(firstDroppedFile(e->mimeData()));
}

// ---- TKestrinMemo ---------------------------------------------------------

TKestrinMemo::TKestrinMemo(QWidget *parent) : QPlainTextEdit(parent) {
    setAcceptDrops(true);
    // The scroll bar applies an action after announcing it: the queued
    // signal arrives once the text box has scrolled.
    connect(
        horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] { emit OnHScroll(); }, Qt::QueuedConnection);
    connect(
        verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { emit OnVScroll(); }, Qt::QueuedConnection);
}

// The file is opened before the text is touched, so a failed open throws and leaves the old
// content in place.
void TKestrinMemo::loadFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    setPlainText(decodeFile(file.readAll(), false).text);
}

void TKestrinMemo::dragEnterEvent(QDragEnterEvent *e) { acceptFiles(e); }
void TKestrinMemo::dragMoveEvent(QDragMoveEvent *e) { acceptFiles(e); }

void TKestrinMemo::dropEvent(QDropEvent *e) {
    if (acceptFiles(e)) loadFile(firstDroppedFile(e->mimeData()));
}

// ---- TKestrinBFDialog -----------------------------------------------------

QString TKestrinBFDialog::browse(const QString &title, QWidget *owner) const {
    return m_dialogs.folder(owner, title, QDir::homePath()).value_or(QString());
}

// ---- TKestrinHintWindow ---------------------------------------------------

namespace {

// The QPointer turns null when the window is deleted, so instance() does not return a dangling
// pointer.
QPointer<TKestrinHintWindow> &installedHintWindow() {
    static QPointer<TKestrinHintWindow> window;
    return window;
}

constexpr int kHideAfterMs = 10000;
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
// Space around the text, as the desktop gives a tool tip.
constexpr QMargins kTextMargins(3, 2, 3, 2);
// Where a tool tip stands relative to the mouse pointer.
const QPoint kOffsetFromPointer(2, 16);

// The tool tip a widget has for a point, as the widget itself would show it.
QString toolTipAt(QWidget *widget, const QPoint &pos) {
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        const QAction *action = menu->actionAt(pos);
        if (!menu->toolTipsVisible() || !action) return {};
        return action->toolTip();
    }
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) return tabs->tabToolTip(tabs->tabAt(pos));
    // An item view gets its tool-tip events through the viewport, so the view is the widget's
    // parent. A valid item decides alone, even with an empty tip; beside the items the viewport's
    // own tip counts.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget ? widget->parentWidget() : nullptr);
        view && view->viewport() == widget) {
        const QModelIndex index = view->indexAt(pos);
        if (index.isValid()) return index.data(Qt::ToolTipRole).toString();
    }
    return widget ? widget->toolTip() : QString();
}

} // namespace

TKestrinHintWindow::TKestrinHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget) {
    setObjectName(QStringLiteral("KestrinHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_font = QFont(QStringLiteral("Courier New"), 9);
    setFont(m_font);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_color);
    colours.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80)); // navy
    setPalette(colours);
}

TKestrinHintWindow::~TKestrinHintWindow() { clearMask(); }

void TKestrinHintWindow::install() {
    if (installedHintWindow() || !qApp) return;
    auto *window = new TKestrinHintWindow;
    // Freed while the application object is going down, before its widgets.
    qAddPostRoutine([] { delete installedHintWindow().data(); });
    qApp->installEventFilter(window);
    installedHintWindow() = window;
}

TKestrinHintWindow *TKestrinHintWindow::instance() { return installedHintWindow(); }

// The height of 0 is no limit: the text's rectangle grows downwards. Only its size is kept,
// because centring shifts its left edge. The margins add 6 to the width and 4 to the height, so
// text of 100 by 15 needs 106 by 19.
QRect TKestrinHintWindow::hintRect(const QString &text, const QPoint &pos) const {
    const QFontMetrics metrics(m_font);
    const QRect textRect = metrics.boundingRect(QRect(0, 0, MaxTextWidth, 0), kTextFlags, text);
    return QRect(pos, textRect.size().grownBy(kTextMargins));
}

void TKestrinHintWindow::showHint(const QString &text, const QPoint &pos, QWidget *owner) {
    m_text = text;
    m_owner = owner;
    QRect bounds = hintRect(text, pos + kOffsetFromPointer);
    // Room for the ellipse: five letters W more than the text needs.
    bounds.setRight(bounds.right() + QFontMetrics(m_font).horizontalAdvance(QStringLiteral("WWWWW")));
    // Too far right, the window slides left; too low, it moves above the pointer, since sliding up
    // could cover it. The left edge is checked last so that it wins when the window is wider than
    // the area. With no screen at the point, the place stays as computed.
    if (const QScreen *screen = QGuiApplication::screenAt(pos)) {
        const QRect area = screen->availableGeometry();
        if (bounds.right() > area.right()) bounds.moveRight(area.right());
        if (bounds.bottom() > area.bottom()) bounds.moveBottom(pos.y() - 2);
        if (bounds.left() < area.left()) bounds.moveLeft(area.left());
    }
    setGeometry(bounds);
    clearMask();
    setMask(QRegion(QRect(QPoint(0, 0), bounds.size()), QRegion::Ellipse));
    show();
    raise();
    // If the window is already visible, show() does not repaint it, so new text needs this.
    update();
    if (m_hideTimer) killTimer(m_hideTimer);
    m_hideTimer = startTimer(kHideAfterMs);
}

void TKestrinHintWindow::hideHint() {
    if (m_hideTimer) killTimer(m_hideTimer);
    // Zero stands for no running timer; a stale id could later match another timer.
    m_hideTimer = 0;
    m_owner = nullptr;
    hide();
}

void TKestrinHintWindow::timerEvent(QTimerEvent *e) {
    if (e->timerId() == m_hideTimer) hideHint();
}

void TKestrinHintWindow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    painter.setFont(m_font);
    painter.setPen(palette().color(QPalette::WindowText));
    // Plain drawing: an "&" is shown as it stands, not as a mnemonic.
    painter.drawText(rect().adjusted(1, kTextMargins.top(), 0, 0), kTextFlags, m_text);
}

// True swallows the event, so Qt shows no tip of its own; without text, Qt's usual handling goes
// on. While text and owner stay the same, repeated events neither move the window nor restart its
// timer.
bool TKestrinHintWindow::handleToolTip(QWidget *widget, const QPoint &globalPos, const QPoint &localPos) {
    const QString text = toolTipAt(widget, localPos);
    if (text.isEmpty()) return false;
    if (!isVisible() || text != m_text || widget != m_owner) showHint(text, globalPos, widget);
    return true;
}

// Sees events of all the application's objects, including some that are no widgets, hence the
// cast. Only an answered tool tip is consumed; the events that hide the window still reach their
// target.
bool TKestrinHintWindow::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            auto *help = static_cast<QHelpEvent *>(event);
            return handleToolTip(widget, help->globalPos(), help->pos());
        }
        break;
    case QEvent::Leave:
        if (watched == m_owner) hideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        if (isVisible()) hideHint();
        break;
    default: break;
    }
    return false;
}
