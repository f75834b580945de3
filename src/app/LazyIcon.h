// Icons read from their file when first drawn: reading an SVG icon parses
// it, and most commands' icons are not on screen at start-up.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <optional>

class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new LazyIconEngine(m_path); }
    QString key() const override { return QStringLiteral("VelmoraLazyIcon"); }

    static QIcon make(const QString &path) { return QIcon(new LazyIconEngine(path)); }

private:
    QString m_path;
    std::optional<QIcon> m_icon;

    QIcon &icon() {
        if (!m_icon) m_icon = QIcon(m_path);
        return *m_icon;
    }
};
