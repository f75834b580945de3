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

// Calls `each` with every line of `text`, split at CR LF, CR or LF; a break
// at the very end makes no empty last line. No list of the lines is made:
// a file of millions of empty lines costs no memory for them.
template <class Each> void forEachLine(QStringView text, Each each) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) ++end;
        each(text.sliced(start, end - start));
        if (end + 1 < n && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n')) ++end;
        start = end + 1;
    }
}

// Adds an entry unless the list is full: a list beyond the limit is refused,
// not read into all the memory there is.
void addEntry(QList<AutoCompleteList::Entry> &out, AutoCompleteList::Entry entry) {
    if (out.size() >= AutoCompleteList::kMaxEntries)
        throw std::runtime_error(
            QStringLiteral("it holds more than %1 entries.").arg(AutoCompleteList::kMaxEntries).toStdString());
    out << std::move(entry);
}

void parseBracketLine(QStringView line, QList<AutoCompleteList::Entry> &out) {
    if (line.startsWith(QLatin1Char('['))) {
        qsizetype i = 1;
        while (i < line.size() && !endsName(line[i]) && line[i] != QLatin1Char('|') && line[i] != QLatin1Char(']')) ++i;
        QStringView rest = line.sliced(i).trimmed();
        if (rest.startsWith(QLatin1Char('|'))) rest = rest.sliced(1).trimmed();
        if (rest.endsWith(QLatin1Char(']'))) rest.chop(1);
        addEntry(out, {line.sliced(1, i - 1).toString(), rest.toString(), QString()});
    } else if (!out.isEmpty()) {
        appendLine(out.last().text, line);
    }
}

void parseEqualsLine(QStringView line, QList<AutoCompleteList::Entry> &out) {
    if (line.isEmpty()) return;
    if (!line.startsWith(QLatin1Char('=')))
        addEntry(out, {line.trimmed().toString(), QString(), QString()});
    else if (!out.isEmpty())
        appendLine(out.last().text, line.sliced(1));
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
    const QStringView text(content);
    AutoCompleteList list;
    if (text.startsWith(QLatin1Char('['))) // the first line chooses the form
        forEachLine(text, [&](QStringView line) { parseBracketLine(line, list.m_entries); });
    else
        forEachLine(text, [&](QStringView line) { parseEqualsLine(line, list.m_entries); });
    for (Entry &e : list.m_entries)
        if (e.text.isNull()) e.text = QLatin1String("");
    return list;
}

AutoCompleteList AutoCompleteList::load(const QString &path) {
    const QByteArray bytes = readListFile(path);
    try {
        return parse(Utf8Check::isUtf8File(bytes) ? QString::fromUtf8(bytes) : Cp1251::decode(bytes));
    } catch (const std::runtime_error &e) {
        refuse(path, QString::fromUtf8(e.what()));
    }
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
