// Build tool: draws SVG icons into pictures of fixed sizes, as the program's
// SVG icon engine would draw them, so that the program shows the icons of the
// usual sizes without parsing an SVG file at start-up.
// Usage: velmora_rasterise_icons OUTPUT_FOLDER SIZES NAME=SVG_FILE...
// SIZES: a comma-separated list of square sizes ("14,16"); each icon gives
// OUTPUT_FOLDER/NAME-SIZE.rgba (NAME without its ".svg", folders kept): the
// picture's rows of premultiplied R, G, B, A bytes, nothing else, so that
// the program reads it without decoding. The icons must be square: the
// program takes a picture for any size whose shorter side it fills.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// The picture the SVG icon engine makes for a square of `side` pixels, on a
// transparent ground.
QImage draw(QSvgRenderer &renderer, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

bool rasterise(const QString &folder, const QList<int> &sizes, const QString &name, const QString &svg) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG file\n", qPrintable(svg));
        return false;
    }
    if (renderer.defaultSize().width() != renderer.defaultSize().height()) {
        std::fprintf(stderr, "%s: an icon must be square\n", qPrintable(svg));
        return false;
    }
    for (int side : sizes) {
        const QString out = QStringLiteral("%1/%2-%3.rgba").arg(folder, name).arg(side);
        const QImage picture = draw(renderer, side).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        QFile file(out);
        if (!QDir().mkpath(QFileInfo(out).path()) || !file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes())
                   != picture.sizeInBytes()
            || !file.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(out));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZES NAME=SVG_FILE...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QList<int> sizes;
    for (const QString &s : QString::fromLatin1(argv[2]).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        sizes << s.toInt(&ok);
        if (!ok || sizes.last() <= 0) {
            std::fprintf(stderr, "bad size: %s\n", qPrintable(s));
            return 2;
        }
    }
    for (int i = 3; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq <= 0 || !rasterise(folder, sizes, arg.left(eq), arg.mid(eq + 1))) return 1;
    }
    return 0;
}
