// The favourites list "cfg/favourites.lst": named paths, one "name=path" a
// line, in the order the user gave them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

struct Favourite {
    QString name; // what the menu shows
    QString path; // a full file path
    bool operator==(const Favourite &) const = default;
};

// The file's bytes as favourites, one per line, in file order. Lines end at
// CR LF, CR or LF; a break after the last line makes no entry. The name is
// the text before the first "=", the path the text after it (a path may hold
// "=" itself); a line without "=" is a name with an empty path. The bytes
// are UTF-8, and bytes that are not survive a write back unchanged
// (NativePath::decode), so binary junk gives odd names, never a failure.
QList<Favourite> parseFavourites(QByteArrayView bytes);

// One line name, "=", path per favourite, each ending with CR LF; an empty
// name or path is written as it is.
QByteArray favouritesText(const QList<Favourite> &favourites);

// Reads the file; an absent file gives an empty list. Throws
// std::runtime_error when it exists but cannot be read, or is not a regular
// file (a pipe at that name is never waited on).
QList<Favourite> readFavourites(const QString &path);

// Replaces the file (through the file writer), creating its folder first.
// Throws FileWriteError when it cannot be written; the old file then stays.
void writeFavourites(const QString &path, const QList<Favourite> &favourites);
