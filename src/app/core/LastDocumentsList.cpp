// The LASTDOCUMENTS section: the documents of the last run, written and read.
#include "LastDocumentsList.h"

#include <QStringList>
#include <algorithm>

namespace {

// Two bookmarks come out as "0:12:1;3:40:7"; an empty list gives an empty text, which
// readBookmarks turns back into an empty list.
QString bookmarksText(const QList<LastDocument::Bookmark> &bookmarks) {
    QStringList parts;
    for (const auto &b : bookmarks) parts << QStringLiteral("%1:%2:%3").arg(b.number).arg(b.line).arg(b.column);
    return parts.join(QLatin1Char(';'));
}

// Exactly `count` whole numbers separated by `separator`; false for anything else.
bool readNumbers(const QString &text, QChar separator, int count, int *out) {
    const QStringList parts = text.split(separator);
    // Checked before the loop because `out` has room for `count` numbers. After a false result
    // `out` may be partly filled and must not be used.
    if (parts.size() != count) return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return false;
    }
    return true;
}

QList<LastDocument::Bookmark> readBookmarks(const QString &text) {
    QList<LastDocument::Bookmark> out;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        int v[3];
        // A bad entry is skipped without losing the others: of "3:10:5;12:1:1" the first is kept
        // and the second dropped, as 12 is above 9.
        if (!readNumbers(entry, QLatin1Char(':'), 3, v) || v[0] < 0 || v[0] > 9 || v[1] < 1 || v[2] < 1) continue;
        out << LastDocument::Bookmark{v[0], v[1], v[2]};
    }
    return out;
}

} // namespace

QList<std::pair<QString, QString>> lastDocumentsSection(const LastDocuments &last) {
    QList<std::pair<QString, QString>> out{{QStringLiteral("Count"), QString::number(last.documents.size())}};
    for (int i = 0; i < last.documents.size(); ++i) {
        const LastDocument &d = last.documents[i];
        const QString n = QString::number(i + 1);
        out.append({QStringLiteral("File") + n, d.path});
        out.append({QStringLiteral("Caret") + n, QStringLiteral("%1,%2").arg(d.line).arg(d.column)});
        out.append({QStringLiteral("Bookmarks") + n, bookmarksText(d.bookmarks)});
    }
    // The index moves up by one, so -1, no active document, is stored as 0.
    out.append({QStringLiteral("Active"), QString::number(last.active + 1)});
    return out;
}

LastDocuments parseLastDocuments(const QHash<QString, QString> &section) {
    bool ok = false;
    // A huge "Count" reads no further than the entries the section can hold.
    const int count = std::min(section.value(QStringLiteral("count")).trimmed().toInt(&ok), int(section.size()));
    // A missing or unreadable value converts to 0 and so becomes -1, which matches no entry in the
    // loop.
    const int active = section.value(QStringLiteral("active")).trimmed().toInt() - 1;
    LastDocuments last;
    // `ok` is false when "Count" is missing or no number, and then no document is read.
    for (int i = 1; ok && i <= count; ++i) {
        const QString n = QString::number(i);
        LastDocument d;
        d.path = section.value(QStringLiteral("file") + n);
        if (d.path.isEmpty()) continue;
        int caret[2];
        if (readNumbers(section.value(QStringLiteral("caret") + n), QLatin1Char(','), 2, caret) && caret[0] >= 1
            && caret[1] >= 1) {
            d.line = caret[0];
            d.column = caret[1];
        }
        d.bookmarks = readBookmarks(section.value(QStringLiteral("bookmarks") + n));
        // The stored number counts the entries in the file, but the result's index counts the
        // documents kept. With an empty "File1" and "Active" 2, `active` is 1 and matches at i =
        // 2, where the list is still empty, so the index becomes 0. If the active entry itself has
        // no path, the index stays -1.
        if (i - 1 == active) last.active = int(last.documents.size());
        last.documents << d;
    }
    return last;
}
