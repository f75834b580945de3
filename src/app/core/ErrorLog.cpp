// Formatting and appending error records.
#include "ErrorLog.h"

#include "storage/core/FileAccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ErrorLog {

QString formatRecord(const QDateTime &when, const QString &kind, const QString &module, quint32 address,
                     const QString &message) {
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                          + locale.toString(when.time(), QLocale::LongFormat);
    QString text = message;
    // Letters and digits sort above ".", so "Disk full" gains a full stop, while an ending of ".",
    // "!" or ")" stays as it is. The empty test comes first because back() needs a character.
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    // The three texts go in with one arg call, so a "%1" inside a kind or module name is not
    // replaced in turn. The address is padded to eight digits: 0x1a2b gives 0001A2B with one more
    // zero in front, 00001A2B.
    const QString record =
        stamp
        + QStringLiteral(". Exception %1 in module %2 at %3.\r\n")
              .arg(kind, module, QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper())
        + text + QStringLiteral("\r\n");
    // A long message loses its end and the closing CR LF; the break that append adds still ends
    // the line.
    return record.left(512);
}

QString append(const QString &logPath, const QString &record) {
    return FileAccess::appendToFile(logPath, (record + QStringLiteral("\r\n")).toUtf8());
}

QString kindName(const std::exception &e) {
    const char *raw = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates the name with malloc, hence std::free as the deleter. When it
    // fails, the raw name is used.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : raw);
}

QString messageOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

QString write(const QString &logPath, const std::exception *e) {
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The address identifies the error kind: the low bits of its type record.
    const quint32 address = e ? quint32(reinterpret_cast<quintptr>(&typeid(*e))) : 0u;
    return append(logPath, formatRecord(QDateTime::currentDateTime(), e ? kindName(*e) : QStringLiteral("UnknownError"),
                                        module, address, e ? messageOf(*e) : QStringLiteral("Unknown error")));
}

} // namespace ErrorLog
