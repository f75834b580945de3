// The run-time parts of the main window's shell that are not commands: the
// menu drawer, the desktop's handler for files and addresses, files dropped
// on the window, edge snapping and the tray icon.
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

class ItemDrawer;
class QMimeData;
class QTimer;
class Tmainfrm;
class TrayIcon;

class MainShell : public QObject {
    Q_OBJECT
public:
    // Opens a file or an address with the desktop's handler; false when the
    // desktop could not hand it over.
    using DesktopOpener = std::function<bool(const QUrl &)>;

    explicit MainShell(Tmainfrm &main);
    ~MainShell() override;

    // The shell of a main window (made by registerShellCommands).
    static MainShell *of(const Tmainfrm &main);

    bool openWithDesktop(const QUrl &url) const;
    void setDesktopOpener(DesktopOpener opener) { m_opener = std::move(opener); }

    ItemDrawer *drawer() const { return m_drawer; }
    TrayIcon *tray() const { return m_tray; }

    // The local file a drop brings: the first file of the drop, or empty
    // when it brings no file (text, remote addresses).
    static QString droppedFile(const QMimeData *data);
    // Opens the dropped file in a new document window.
    void openDroppedFile(const QString &path);

    // Whether moves and resizes are snapped to the work area's edges: only
    // where the application may place its own window.
    static bool platformLetsWindowPlaceItself();
    // Moves the window to where edge snapping puts it now.
    void snapNow();
    // How long after the last move or resize the window is snapped: while a
    // window manager drags the window it would fight a move of ours.
    static constexpr int kSnapDelayMs = 150;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tmainfrm &m_main;
    DesktopOpener m_opener;
    ItemDrawer *m_drawer = nullptr;
    TrayIcon *m_tray = nullptr;
    QTimer *m_snapTimer = nullptr;

    void installDrawer();
    bool handleDrop(QEvent *event);
    void scheduleSnap();
};

// The desktop's handler of the main window's shell (QDesktopServices when
// the shell has none).
bool openWithDesktop(const Tmainfrm &main, const QUrl &url);
