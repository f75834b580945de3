// Reading the small INI and XML files of the add-on folders.
#include "AddonFile.h"

#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"
#include "storage/core/FileAccess.h"

#include <QSet>

namespace AddonFile {

std::optional<QByteArray> read(const QString &path, qint64 maxSize) {
    return FileAccess::readRegularFile(path, maxSize);
}

QString iniText(const QByteArray &bytes) {
    QString text = Utf8Check::isUtf8File(bytes) ? QString::fromUtf8(bytes) : Cp1251::decode(bytes);
    // A mark left in front would become part of the first line, and a section header there would
    // no longer start with its bracket.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

} // namespace AddonFile

IniSections IniSections::parse(const QString &text, const QStringList &wanted) {
    QSet<QString> wantedLower;
    for (const QString &w : wanted) wantedLower.insert(w.trimmed().toLower());
    IniSections result;
    // The section being read, when it is kept (a pointer into the hash would not survive its growth).
    QString current;
    bool keeping = false;
    qsizetype pos = 0;
    // The bound includes the end of the text, so a last line without a break is read too: for
    // "a=1" the line ends at 3, the position becomes 4 and the loop stops. Trimming each line also
    // removes the "\r" of a two-character break.
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0) end = text.size();
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        pos = end + 1;
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString().toLower();
            const bool keep =
                !result.m_sections.contains(name) && (wantedLower.isEmpty() || wantedLower.contains(name));
            // A repeated or unwanted header switches keeping off, so the entries below it are
            // skipped until the next header that is kept. The section is inserted even before it
            // has entries, so an empty first section still shuts out later ones of its name.
            keeping = keep;
            current = name;
            if (keep) result.m_sections.insert(name, {});
            continue;
        }
        if (!keeping) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toString().toLower();
        QHash<QString, QString> &entries = result.m_sections[current];
        // The line is split at its first "=", so "a=b=c" gives the key "a" and the value "b=c".
        if (!entries.contains(key)) entries.insert(key, line.mid(eq + 1).trimmed().toString());
    }
    return result;
}

std::optional<QString> IniSections::value(const QString &section, const QString &key) const {
    const auto s = m_sections.constFind(section.trimmed().toLower());
    if (s == m_sections.constEnd()) return std::nullopt;
    const auto v = s->constFind(key.toLower());
    // The key is folded to lower case but not trimmed, unlike the section name, so callers pass it
    // without blanks.
    if (v == s->constEnd()) return std::nullopt;
    return *v;
}
