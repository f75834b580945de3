// Minimising to the tray: the main window hides behind a tray icon with a
// menu, and comes back from it.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;
class Tmainfrm;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr auto kToolTip = "Velmora";

    // `menu`: the tray menu, filled here with its four entries.
    TrayIcon(Tmainfrm &main, QMenu *menu);

    // Whether the desktop has a tray (tests replace the question).
    void setTrayAvailable(std::function<bool()> available) { m_available = std::move(available); }
    bool isShown() const { return m_icon && m_icon->isVisible(); }
    // Made when first needed: making it asks the desktop's session bus
    // about a tray, which start-up need not wait for.
    QSystemTrayIcon *icon();
    QMenu *menu() const { return m_menu; }

    // The user minimised the window: hide it behind the icon.
    void hideInTray();
    // A left click on the icon: the window comes back as it was.
    void restoreFromTray();
    // Tray menu entries.
    void showMaximized();
    void showNormal();
    void showMinimized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tmainfrm &m_main;
    QMenu *m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    std::function<bool()> m_available;
    Qt::WindowStates m_stateBeforeMinimize = Qt::WindowNoState;
    bool m_minimizeInPlace = false; // the next minimise stays out of the tray

    void fillMenu();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void removeIcon() {
        if (m_icon) m_icon->hide();
    }
};
