/*
 * Reads and writes a list of name and path pairs as lines of text. Reading fetches the whole file,
 * decodes it and cuts it into lines, then splits each line at its first "=". Writing builds the
 * complete bytes before handing them over as one file. The two directions use NativePath's decode
 * and encode, which must stay a matching pair.
 */
#include "Favourites.h"

#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"
#include "storage/core/NativePath.h"

#include <QDir>
#include <QFileInfo>

namespace {

Favourite favouriteOf(QStringView line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return {line.toString(), QString()};
    return {line.left(eq).toString(), line.mid(eq + 1).toString()};
}

} // namespace

QList<Favourite> parseFavourites(QByteArrayView bytes) {
    const QString text = NativePath::decode(bytes);
    QList<Favourite> list;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
        list.append(favouriteOf(QStringView(text).mid(start, end - start)));
        // Steps onto the LF of a CR LF pair, which would otherwise count as a further, empty line
        // and give an empty favourite.
        if (end + 1 < n && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n')) ++end;
        start = end + 1;
    }
    return list;
}

QByteArray favouritesText(const QList<Favourite> &favourites) {
    QByteArray bytes;
    for (const Favourite &f : favourites) {
        bytes += NativePath::encode(f.name);
        bytes += '=';
        bytes += NativePath::encode(f.path);
        bytes += "\r\n";
    }
    return bytes;
}

QList<Favourite> readFavourites(const QString &path) {
    const std::optional<QByteArray> bytes = FileAccess::readRegularFile(path);
    return bytes ? parseFavourites(*bytes) : QList<Favourite>{};
}

void writeFavourites(const QString &path, const QList<Favourite> &favourites) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileWriter::writeWhole(path, favouritesText(favourites));
}
