// Minimising to the tray and the tray menu.
#include "TrayIcon.h"

#include "Tmainfrm.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWindowStateChangeEvent>

TrayIcon::TrayIcon(Tmainfrm &main, QMenu *menu)
    : QObject(&main), m_main(main), m_menu(menu), m_available([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
    setObjectName(QStringLiteral("TrayIcon"));
    fillMenu();
    main.installEventFilter(this);
}

QSystemTrayIcon *TrayIcon::icon() {
    if (m_icon) return m_icon;
    m_icon = new QSystemTrayIcon(this);
    m_icon->setIcon(m_main.windowIcon());
    m_icon->setToolTip(QString::fromLatin1(kToolTip));
    // The menu is opened by us, not handed to the tray, so that it is our
    // own drawn menu wherever the tray lives.
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    return m_icon;
}

void TrayIcon::fillMenu() {
    const auto add = [this](const char *name, const QString &caption, void (TrayIcon::*slot)()) {
        QAction *a = m_menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, slot] { m_main.guard().run([&] { (this->*slot)(); }); });
    };
    add("Maximize1", tr("Maximize"), &TrayIcon::showMaximized);
    add("Normal1", tr("Normal"), &TrayIcon::showNormal);
    add("Minimize1", tr("Minimize"), &TrayIcon::showMinimized);
    m_menu->addSeparator();
    QAction *close = m_menu->addAction(tr("Close"));
    close->setObjectName(QStringLiteral("Close1"));
    connect(close, &QAction::triggered, &m_main, [this] { m_main.close(); });
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event) {
    if (watched != &m_main || event->type() != QEvent::WindowStateChange) return QObject::eventFilter(watched, event);
    if (!m_main.isMinimized()) {
        m_minimizeInPlace = false; // the next minimise goes to the tray again
        return QObject::eventFilter(watched, event);
    }
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if (!(change->oldState() & Qt::WindowMinimized)) m_stateBeforeMinimize = change->oldState();
    if (!m_minimizeInPlace && m_available && m_available()) {
        // The platform finishes minimising first; the window hides after.
        QTimer::singleShot(0, this, [this] {
            if (m_main.isMinimized() && !m_minimizeInPlace) m_main.guard().run([this] { hideInTray(); });
        });
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::hideInTray() {
    m_main.hide();
    icon()->show();
}

void TrayIcon::restoreFromTray() {
    removeIcon();
    m_main.setWindowState(m_stateBeforeMinimize & ~Qt::WindowMinimized);
    m_main.show();
    m_main.raise();
    m_main.activateWindow();
}

void TrayIcon::showMaximized() {
    m_main.showMaximized();
    removeIcon();
}

void TrayIcon::showNormal() {
    m_main.showNormal();
    removeIcon();
}

void TrayIcon::showMinimized() {
    removeIcon();
    // Minimised in place, not back into the tray, for as long as it stays
    // minimised: the platform may report the state more than once.
    m_minimizeInPlace = true;
    m_main.showMinimized();
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    m_main.guard().run([&] {
        if (reason == QSystemTrayIcon::Trigger) {
            restoreFromTray();
        } else if (reason == QSystemTrayIcon::Context) {
            m_main.raise();
            m_menu->popup(QCursor::pos());
        }
    });
}
