/*
 * Turns the matching files of a folder into menu entries, with a caption cut from the file name
 * and the path as data.
 */
#include "FolderEntries.h"

#include <QDirIterator>
#include <QFileInfo>

QString entryCaption(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "report.v2.tpl" gives "report.v2"; ".tpl" gives an empty caption.
    return dot < 0 ? fileName : fileName.left(dot);
}

std::optional<QList<MenuEntry>> folderEntries(const QString &folder, const QString &pattern) {
    if (!QFileInfo(folder).isDir()) return std::nullopt;
    QList<MenuEntry> entries;
    // QDirIterator keeps the file system's order; QDir would sort.
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        entries.append({entryCaption(file.fileName()), file.filePath()});
    }
    return entries;
}
