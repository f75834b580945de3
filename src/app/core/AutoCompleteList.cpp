// Parsing and matching of autocomplete lists.
#include "AutoCompleteList.h"

#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"

#include <QFile>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool endsName(QChar c) { return c.isSpace() || c.unicode() < 0x20; }

// Appends one line to an entry's text; the text grows in place, so a long
// entry costs time in proportion to its length.
void appendLine(QString &text, QStringView line) {
    if (text.isNull()) {
        text = line.toString();
        return;
    }
    text += QLatin1String("\r\n");
    text += line;
}

void parseBracketForm(const QStringList &lines, QList<AutoCompleteList::Entry> &out) {
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            AutoCompleteList::Entry e;
            int i = 1;
            while (i < line.size() && !endsName(line[i]) && line[i] != QLatin1Char('|') && line[i] != QLatin1Char(']'))
                ++i;
            e.name = line.mid(1, i - 1);
            QString rest = line.mid(i).trimmed();
            if (rest.startsWith(QLatin1Char('|'))) rest = rest.mid(1).trimmed();
            if (rest.endsWith(QLatin1Char(']'))) rest.chop(1);
            e.description = rest;
            out << e;
        } else if (!out.isEmpty()) {
            appendLine(out.last().text, line);
        }
    }
}

void parseEqualsForm(const QStringList &lines, QList<AutoCompleteList::Entry> &out) {
    for (const QString &line : lines) {
        if (line.isEmpty()) continue;
        if (!line.startsWith(QLatin1Char('='))) {
            out << AutoCompleteList::Entry{line.trimmed(), QString(), QString()};
        } else if (!out.isEmpty()) {
            appendLine(out.last().text, QStringView(line).mid(1));
        }
    }
}

[[noreturn]] void refuse(const QString &path, const QString &why) {
    throw std::runtime_error(
        QStringLiteral("The autocomplete list \"%1\" was not read: %2").arg(path, why).toStdString());
}

bool isRegular(const struct stat &st) { return S_ISREG(st.st_mode); }

// The bytes of a regular file of bounded size. The type is checked before
// the file is opened, so a FIFO is never opened and a device never read;
// the open itself does not block should the name turn into a FIFO meanwhile.
QByteArray readListFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0) return {};
    if (!isRegular(st)) refuse(path, QStringLiteral("it is not a regular file."));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    if (::fstat(fd, &st) != 0 || !isRegular(st)) refuse(path, QStringLiteral("it is not a regular file."));
    const QString tooLarge = QStringLiteral("it is larger than %1 MiB.").arg(AutoCompleteList::kMaxFileBytes >> 20);
    if (st.st_size > AutoCompleteList::kMaxFileBytes) refuse(path, tooLarge);
    QByteArray bytes = f.read(AutoCompleteList::kMaxFileBytes + 1);
    if (bytes.size() > AutoCompleteList::kMaxFileBytes) refuse(path, tooLarge);
    return bytes;
}

} // namespace

AutoCompleteList AutoCompleteList::parse(const QString &content) {
    QString text = content;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    AutoCompleteList list;
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1Char('[')))
        parseBracketForm(lines, list.m_entries);
    else
        parseEqualsForm(lines, list.m_entries);
    for (Entry &e : list.m_entries)
        if (e.text.isNull()) e.text = QLatin1String("");
    return list;
}

AutoCompleteList AutoCompleteList::load(const QString &path) {
    const QByteArray bytes = readListFile(path);
    return parse(Utf8Check::isUtf8File(bytes) ? QString::fromUtf8(bytes) : Cp1251::decode(bytes));
}

const AutoCompleteList::Entry *AutoCompleteList::find(const QString &token) const {
    if (token.isEmpty()) return nullptr;
    const Entry *prefixed = nullptr;
    int prefixCount = 0;
    for (const Entry &e : m_entries) {
        if (e.name.compare(token, Qt::CaseInsensitive) == 0) return &e;
        if (e.name.startsWith(token, Qt::CaseInsensitive)) {
            prefixed = &e;
            ++prefixCount;
        }
    }
    return prefixCount == 1 ? prefixed : nullptr;
}

QString AutoCompleteList::expansion(const Entry &entry, int column, int *caret) {
    QString text = entry.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\r\n") + QString(std::max(0, column - 1), QLatin1Char(' ')));
    const int marker = int(text.indexOf(QLatin1Char('|')));
    if (marker >= 0) text.remove(marker, 1);
    if (caret) *caret = marker;
    return text;
}

int AutoCompleteList::tokenLength(const QString &line, int column) {
    static const QString stops = QStringLiteral("()[]{}.");
    int start = std::min<int>(column, int(line.size()));
    while (start > 0) {
        const QChar c = line[start - 1];
        if (c.isSpace() || c.unicode() < 0x20 || stops.contains(c)) break;
        --start;
    }
    return std::min<int>(column, int(line.size())) - start;
}

AutoCompleteList AutoCompleteCache::list(const QString &path) {
    const FileStamp stamp = FileStamp::of(path);
    if (m_valid && path == m_path && stamp == m_stamp) return m_list;
    m_valid = false;
    m_list = AutoCompleteList::load(path);
    m_path = path;
    m_stamp = stamp;
    m_valid = true;
    return m_list;
}
