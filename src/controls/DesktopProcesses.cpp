// The desktop's "open": programs started directly, documents and addresses
// handed to the desktop's handler.
#include "Processes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// "https://...", "mailto:...", "www.example.org": what a browser or mail
// program opens. A local path (with "/" or none at all) is not an address.
bool isAddress(const QString &target) {
    if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return true;
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

// The program file a target names: a path, or a bare name found on PATH.
QString programFile(const QString &target) {
    const QFileInfo info(target);
    if (!target.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(target);
        if (!found.isEmpty()) return found;
    }
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace

void DesktopProcesses::open(const QString &target, const QStringList &arguments, const QString &workingFolder) {
    if (target.isEmpty()) return;
    if (isAddress(target)) {
        QDesktopServices::openUrl(QUrl::fromUserInput(target));
        return;
    }
    const QString program = programFile(target);
    if (!program.isEmpty()) {
        QProcess::startDetached(program, arguments, workingFolder);
        return;
    }
    if (QFileInfo(target).exists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}
