// The icons of commands: the pictures the build draws stand for the SVG
// files pixel for pixel, in every mode and at the sizes drawn, and sizes the
// build did not draw come from the SVG file.
#include "app/LazyIcon.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QTest>

namespace {

QStringList allIcons() {
    QStringList out;
    QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

QImage image(const QPixmap &pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

} // namespace

class TestLazyIcon : public QObject {
    Q_OBJECT
private slots:
    void picturesAreTheSvgDrawn_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("drawnByBuild");
        QTest::newRow("main tool bar 16x14") << QSize(16, 14) << true;
        QTest::newRow("tool bars and menus 16") << QSize(16, 16) << true;
        QTest::newRow("14") << QSize(14, 14) << true;
        QTest::newRow("not drawn 20") << QSize(20, 20) << false;
        QTest::newRow("wider than high 24x16") << QSize(24, 16) << true; // the 16 pixels fill the shorter side
    }
    void picturesAreTheSvgDrawn() {
        QFETCH(QSize, size);
        QFETCH(bool, drawnByBuild);
        const QStringList icons = allIcons();
        QVERIFY(icons.size() > 90);
        for (const QString &path : icons) {
            const QIcon svg(path), lazy = LazyIconEngine::make(path);
            const int side = std::min(size.width(), size.height());
            QCOMPARE(!LazyIconEngine::raster(path, side).isNull(), drawnByBuild);
            QCOMPARE(lazy.actualSize(size), svg.actualSize(size));
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                const QImage expected = image(svg.pixmap(size, mode)), actual = image(lazy.pixmap(size, mode));
                if (actual != expected) QFAIL(qPrintable(QStringLiteral("%1, mode %2").arg(path).arg(int(mode))));
            }
        }
    }

    // The window system is given the program's icon at its usual sizes, as
    // for an SVG icon: the build drew each of them.
    void programIconSizes() {
        const QString path = QStringLiteral(":/icons/app.svg");
        const QIcon svg(path), lazy = LazyIconEngine::make(path);
        QCOMPARE(lazy.availableSizes(), svg.availableSizes());
        for (int side : {16, 32, 64, 128}) {
            QVERIFY2(!LazyIconEngine::raster(path, side).isNull(), qPrintable(QString::number(side)));
            QCOMPARE(image(lazy.pixmap(side)), image(svg.pixmap(side)));
        }
    }
};

VELMORA_TEST_MAIN(TestLazyIcon)
#include "tst_lazyicon.moc"
