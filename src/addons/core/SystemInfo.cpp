#include "SystemInfo.h"

#include <QDir>
#include <pwd.h>
#include <unistd.h>

QString loggedOnUserName() {
    // The account database first: the environment may be missing or say
    // something else (a program started by another user's shell).
    if (const passwd *account = getpwuid(geteuid())) return QString::fromLocal8Bit(account->pw_name);
    return qEnvironmentVariable("USER");
}

QString systemDirectory() { return QStringLiteral("/usr/lib"); }

QString systemOwnDirectory() { return QStringLiteral("/usr"); }

QString temporaryDirectory() {
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString workDirectory() { return QDir::currentPath(); }
