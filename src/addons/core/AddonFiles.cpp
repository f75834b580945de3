// Reading template and snippet files, and what a document takes from them.
#include "AddonFiles.h"

#include "storage/core/FileAccess.h"
#include "storage/core/NativePath.h"

#include <QFile>
#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace AddonFiles {

namespace {

[[noreturn]] void cannotOpen(const QString &path, const QString &reason) {
    throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason).toStdString());
}

bool exists(const QString &path) {
    struct stat st {};
    // A name that leads nowhere (a dangling link too) is no file; any other
    // failure is left to the open, which reports it.
    return ::stat(NativePath::encode(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

} // namespace

std::optional<QByteArray> read(const QString &path) {
    if (path.isEmpty() || !exists(path)) return std::nullopt;
    QString reason;
    const int fd = FileAccess::openRegularFile(path, &reason);
    if (fd < 0) cannotOpen(path, reason);
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        cannotOpen(path, f.errorString());
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) cannotOpen(path, f.errorString());
    return bytes;
}

FileText templateText(const QByteArray &bytes) {
    FileText t = decodeFile(bytes, false);
    const qsizetype nul = t.text.indexOf(QChar(0));
    if (nul >= 0) {
        t.text.truncate(nul);
        t.endsWithBreak = false;
        const qsizetype lines = t.text.count(QLatin1Char('\n'));
        t.otherBreaks.removeIf([lines](const LineBreakAt &b) { return b.line >= lines; });
    }
    return t;
}

std::optional<QString> snippetLine(const QByteArray &bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    const QString text = decodeFile(bytes, false).text;
    return text.left(text.indexOf(QLatin1Char('\n')));
}

} // namespace AddonFiles
