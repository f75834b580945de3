// Files in the encodings the editor reads, made by the system's iconv command
// from UTF-8 text (never by our own tables), for the codec tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

namespace CodecFixtures {

// `bytes` converted by `iconv -f from -t to`; empty when iconv fails.
inline QByteArray iconv(const QByteArray &bytes, const QString &from, const QString &to) {
    QProcess p;
    // The arguments go as a list, so no shell parses them. A system without iconv fails in
    // waitForStarted and gives the empty result.
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), from, QStringLiteral("-t"), to});
    if (!p.waitForStarted()) return {};
    p.write(bytes);
    // iconv reads its input to the end, so without this close it would keep waiting for more until
    // the timeout below.
    p.closeWriteChannel();
    // The wait also feeds the buffered input and collects the output. A character the target
    // charset lacks makes iconv exit with an error, and its partial output is dropped.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

// An empty result means either empty text or a failed conversion; the caller cannot tell which.
inline QByteArray fromUtf8(const QString &text, const char *charset) {
    return iconv(text.toUtf8(), QStringLiteral("UTF-8"), QString::fromLatin1(charset));
}

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fixture {
    // Not copied, so it must outlive the fixture; the list below uses string literals.
    const char *name;
    QByteArray bytes;
};

// Converted to several Cyrillic charsets below, so each character must exist in all of them; the
// emoji is therefore added only in a UTF-16 case.
inline const QString &russianText() {
    static const QString text =
        QString::fromUtf8("Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"
                          "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\r\n");
    return text;
}

// The files every open-and-save must give back byte for byte.
inline QList<Fixture> roundTripFixtures() {
    QByteArray everyByte;
    // The counter is an int because an 8-bit one could never reach 256 and end the loop.
    for (int b = 0; b < 256; ++b) everyByte += char(b);
    QByteArray mostlyLf;
    for (int i = 0; i < 999; ++i) mostlyLf += "line " + QByteArray::number(i) + "\n";
    mostlyLf.insert(mostlyLf.indexOf("line 500") + 8, '\r');
    // %1 takes the charset name, and each page is then encoded in the charset it declares.
    const QString page = QString::fromUtf8("<html><head><meta charset=\"%1\"><title>Страница</title></head>\n"
                                           "<body><p>Привет, мир! Ёлка.</p></body></html>\n");
    // UTF-16LE and UTF-16BE make iconv write no byte order mark, so the marks are put in front by
    // hand. The NUL-rich pattern passes its length, 11, because a QByteArray built from a bare
    // literal stops at the first NUL.
    return {
        {"invalid UTF-8", QString::fromUtf8("Привет, ").toUtf8() + "\xFF\xC0" + QString::fromUtf8("мир\n").toUtf8()},
        {"truncated UTF-8 at the end", QString::fromUtf8("Ёжик в тумане ").toUtf8() + "\xD0"},
        {"Windows-1252 signs",
         fromUtf8(QString::fromUtf8("Copyright © 2024 — “quoted” «x» … € ™\u00A0ok\r\n"), "WINDOWS-1252")},
        {"Latin-1", fromUtf8(QString::fromUtf8("Straße, Café déjà vu\n"), "ISO-8859-1")},
        {"all-capitals Windows-1251", fromUtf8(QString::fromUtf8("СРОЧНО: ПРОВЕРИТЬ ОТЧЁТ\r\n"), "CP1251")},
        {"Windows-1251", fromUtf8(russianText(), "CP1251")},
        {"UTF-16 LE with mark", "\xFF\xFE" + fromUtf8(russianText() + QString::fromUtf8("😀\r\n"), "UTF-16LE")},
        {"UTF-16 BE with mark", "\xFE\xFF" + fromUtf8(russianText(), "UTF-16BE")},
        {"UTF-16 LE unpaired surrogate", QByteArray("\xFF\xFE"
                                                    "a\0\x00\xD8"
                                                    "b\0\r\0\n\0",
                                                    10)},
        {"ISO 8859-5", fromUtf8(russianText(), "ISO-8859-5")},
        {"Mac Cyrillic", fromUtf8(russianText(), "MACCYRILLIC")},
        {"executable", readFile(QStringLiteral("/bin/ls"))},
        {"all 256 bytes", everyByte},
        {"NUL-rich", QByteArray("a\0b\0\r\0c\r\r\n\0", 11).repeated(50)},
        {"999 LF lines and one CR LF", mostlyLf},
        {"CR CR LF", QByteArray("one\r\r\ntwo\r\r\nthree\r\r\n")},
        {"HTML declaring utf-8", page.arg("utf-8").toUtf8()},
        {"HTML declaring windows-1251", fromUtf8(page.arg("windows-1251"), "CP1251")},
        {"HTML declaring koi8-r", fromUtf8(page.arg("koi8-r"), "KOI8-R")},
    };
}

} // namespace CodecFixtures
