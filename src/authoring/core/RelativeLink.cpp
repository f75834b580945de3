// Relative, percent-encoded addresses of chosen files.
#include "RelativeLink.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace RelativeLink {

// Cleans the chosen path, makes it relative to the page's folder if the page has a name, then
// percent-encodes it: page /a/b/p.html and file /a/img/x y.png give ../img/x%20y.png.
QString addressOf(const QString &filePath, const QString &documentPath) {
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(filePath));
    QString path = file;
    if (!documentPath.isEmpty()) {
        const QString folder = QFileInfo(QDir::fromNativeSeparators(documentPath)).absolutePath();
        path = QDir(folder).relativeFilePath(file);
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

} // namespace RelativeLink
