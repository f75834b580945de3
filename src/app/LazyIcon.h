// Icons read when first drawn. An SVG icon of ":/icons/" at a size the build
// drew it at (resources/Resources.cmake: 14 pixels on the main tool bar, 16
// elsewhere) is shown from that picture, which is the SVG drawn the same way;
// at any other size the SVG file is parsed then.
// Parsing an SVG icon costs far more than reading its picture, and most
// commands' icons are not on screen at start-up.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <map>
#include <optional>

class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        iconFor(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return iconFor(size).pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return iconFor(size).actualSize(size, mode, state);
    }
    // As an SVG icon: no sizes of its own, so that a window system that is
    // given the icon's pictures asks for its usual sizes.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return isSvg() ? QList<QSize>() : file().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new LazyIconEngine(m_path); }
    QString key() const override { return QStringLiteral("VelmoraLazyIcon"); }

    static QIcon make(const QString &path) { return QIcon(new LazyIconEngine(path)); }

    // The build's picture of the icon at `side` pixels, or a null pixmap:
    // rows of premultiplied R, G, B, A bytes (resources/tools/RasteriseIcons.cpp).
    static QPixmap raster(const QString &path, int side) {
        static const QString prefix = QStringLiteral(":/icons/"), suffix = QStringLiteral(".svg");
        if (!path.startsWith(prefix) || !path.endsWith(suffix)) return {};
        const QString name = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
        const QResource resource(QStringLiteral(":/icon-rasters/%1-%2.rgba").arg(name).arg(side));
        if (!resource.isValid() || resource.uncompressedSize() != qint64(side) * side * 4) return {};
        const QByteArray bytes = resource.uncompressedData();
        const QImage picture(reinterpret_cast<const uchar *>(bytes.constData()), side, side, side * 4,
                             QImage::Format_RGBA8888_Premultiplied);
        // The format a drawn pixmap has; the conversion copies the bytes.
        return QPixmap::fromImage(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

private:
    QString m_path;
    std::optional<QIcon> m_file;
    std::map<int, QIcon> m_rasters; // by side; a null icon where the build drew none

    bool isSvg() const { return m_path.endsWith(QLatin1String(".svg")); }

    QIcon &file() {
        if (!m_file) m_file = QIcon(m_path);
        return *m_file;
    }
    // The picture's icon for the size, else the file's. The pictures are of
    // square icons, which fill the square of the size's shorter side.
    QIcon &iconFor(const QSize &size) {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return file();
        auto it = m_rasters.find(side);
        if (it == m_rasters.end()) {
            const QPixmap picture = raster(m_path, side);
            it = m_rasters.emplace(side, picture.isNull() ? QIcon() : QIcon(picture)).first;
        }
        return it->second.isNull() ? file() : it->second;
    }
};
