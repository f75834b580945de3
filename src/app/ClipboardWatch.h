// Whether the clipboard holds text, kept up to date from its change signal:
// enabling rules run at every idle moment, and asking the clipboard's owner
// each time would cost a round trip to the display server.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

class ClipboardWatch : public QObject {
public:
    // The one watch of `owner` (the main window), made on first use.
    static const ClipboardWatch &of(QObject &owner) {
        auto *watch = owner.findChild<ClipboardWatch *>(QStringLiteral("ClipboardWatch"), Qt::FindDirectChildrenOnly);
        return watch ? *watch : *new ClipboardWatch(&owner);
    }

    bool hasText() const { return m_hasText; }

private:
    bool m_hasText = false;

    explicit ClipboardWatch(QObject *owner) : QObject(owner) {
        setObjectName(QStringLiteral("ClipboardWatch"));
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardWatch::refresh);
        refresh();
    }
    void refresh() {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        m_hasText = data && data->hasText();
    }
};
