// The main window's shell: menu drawer, desktop handler, drops, edge snapping, tray.
#include "MainShell.h"

#include "DocumentFiles.h"
#include "Tmainfrm.h"
#include "TrayIcon.h"
#include "controls/ItemDrawer.h"
#include "core/EdgeSnap.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString kShellName = QStringLiteral("MainShell");

// Whether the desktop names no program for a local file's type. The opener
// of freedesktop desktops starts even when no program is set and then fails
// out of sight, so it is asked beforehand where it can be.
bool desktopLacksHandler(const QUrl &url) {
#ifdef Q_OS_UNIX
    if (!url.isLocalFile()) return false;
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return false;
    const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(1000);
        return false; // no answer: leave it to the desktop
    }
    return process.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(url);
    return false;
#endif
}

} // namespace

MainShell::MainShell(Tmainfrm &main)
    : QObject(&main), m_main(main),
      m_opener([](const QUrl &url) { return !desktopLacksHandler(url) && QDesktopServices::openUrl(url); }) {
    setObjectName(kShellName);
    m_tray = new TrayIcon(main, main.createMenu(QStringLiteral("trayMenu"), QString()));
    installDrawer();
    m_snapTimer = new QTimer(this);
    m_snapTimer->setSingleShot(true);
    m_snapTimer->setInterval(kSnapDelayMs);
    connect(m_snapTimer, &QTimer::timeout, this, [this] { m_main.guard().run([this] { snapNow(); }); });
    // Sees the window's moves and resizes, and files dropped anywhere on
    // it, also over widgets that take drops of their own such as the editors.
    qApp->installEventFilter(this);
}

MainShell::~MainShell() = default;

MainShell *MainShell::of(const Tmainfrm &main) {
    return main.findChild<MainShell *>(kShellName, Qt::FindDirectChildrenOnly);
}

bool MainShell::openWithDesktop(const QUrl &url) const { return m_opener && m_opener(url); }

bool openWithDesktop(const Tmainfrm &main, const QUrl &url) {
    if (const MainShell *shell = MainShell::of(main)) return shell->openWithDesktop(url);
    return QDesktopServices::openUrl(url);
}

// ---- menu drawer ----------------------------------------------------------

void MainShell::installDrawer() {
    m_drawer = new ItemDrawer(this);
    m_drawer->setObjectName(QStringLiteral("ItemDrawer"));
    const QStringList menus = {QStringLiteral("MainMenu"), QStringLiteral("popup"), QStringLiteral("trayMenu")};
    m_drawer->setMenus(menus);
    ItemColors colours = ItemColors::defaults();
    colours.menuFill = QColor(0xF0, 0xFB, 0xFF);
    m_drawer->setColors(colours);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    m_drawer->setFont(font);
    m_drawer->setRadioRect(true);
    // The editor's menu is made here, before the layout fills it, so that
    // the drawer holds it from the start; the layout takes the menu it finds.
    if (!m_main.menu(QStringLiteral("popup"))) m_main.createMenu(QStringLiteral("popup"), QString());
    m_main.menuBar()->setObjectName(menus[0]);
    // Each menu of this window is hooked by itself: another main window's
    // menus of the same names (tests make several) stay as they are.
    m_drawer->install(m_main.menuBar());
    m_drawer->install(m_main.menu(menus[1]));
    m_drawer->install(m_main.menu(menus[2]));
}

// ---- drops ----------------------------------------------------------------

QString MainShell::droppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls()) return {};
    const auto urls = data->urls();
    for (const QUrl &url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return {};
}

void MainShell::openDroppedFile(const QString &path) { m_main.files().openDocument(path, FileForm::SingleByte); }

bool MainShell::handleDrop(QEvent *event) {
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = droppedFile(drop->mimeData());
    // Anything else goes its usual way: text into an editor, or nowhere.
    if (path.isEmpty()) return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) m_main.guard().run([&] { openDroppedFile(path); });
    return true;
}

// ---- edge snapping --------------------------------------------------------

bool MainShell::platformLetsWindowPlaceItself() {
    // Wayland compositors place windows themselves.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void MainShell::scheduleSnap() {
    if (!m_main.isVisible() || !platformLetsWindowPlaceItself()) return;
    if (m_main.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    m_snapTimer->start();
}

void MainShell::snapNow() {
    if (!m_main.isVisible()
        || (m_main.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen *screen = m_main.screen();
    if (!screen) return;
    const QRect frame = m_main.outerGeometry();
    const QRect snapped = snapToWorkArea(screen->availableGeometry(), frame);
    if (snapped.topLeft() != frame.topLeft()) m_main.move(snapped.topLeft());
}

// ---- events ---------------------------------------------------------------

bool MainShell::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == &m_main) return handleDrop(event);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == &m_main) scheduleSnap();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
