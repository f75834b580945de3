// List files, the autotext list and script texts.
#include "SpecialTexts.h"

#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"
#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace SpecialTexts {

namespace {

// Reads and writes line-based list files and keeps a sorted list in memory. Reading goes from a
// descriptor to bytes, then to text in the detected encoding, then to lines; read failures become
// exceptions built here. Sorting and insertion share sortsBefore, while the duplicate test in
// AutotextList has its own comparison.
std::runtime_error readError(const QString &path, const QString &reason) {
    return std::runtime_error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, reason).toStdString());
}

QByteArray readBytes(const QString &path) {
    QString reason;
    const int fd = FileAccess::openRegularFile(path, &reason);
    if (fd < 0) throw readError(path, reason);
    QFile file;
    // On success the QFile owns the descriptor and closes it; on failure it must be closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw readError(path, file.errorString());
    }
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so a failure part way shows only in the error state.
    if (file.error() != QFileDevice::NoError) throw readError(path, file.errorString());
    return bytes;
}

// The key a sorted list compares by: case folded, "ё" as "е".
QString sortKey(const QString &entry) {
    // Folding comes first, so that a capital Yo is already small when the replacement runs.
    QString key = entry.toCaseFolded();
    key.replace(QChar(0x0451), QChar(0x0435));
    return key;
}

bool sortsBefore(const QString &a, const QString &b) { return sortKey(a) < sortKey(b); }

} // namespace

std::optional<QStringList> readLines(const QString &path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    const QByteArray bytes = readBytes(path);
    QString text;
    if (!Utf8Check::isUtf8File(bytes))
        text = Cp1251::decode(bytes);
    else
        text = Utf8Check::toString(Utf8Check::hasBom(bytes) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
    if (text.isEmpty()) return QStringList();
    // CR LF stands first, so the pair counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Only one empty line is dropped, so a blank line before the final break is kept.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList readList(const QString &path) { return readLines(path).value_or(QStringList()); }

void writeList(const QString &path, const QStringList &entries) {
    const QString text = entries.isEmpty() ? QString() : entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = Cp1251::canEncode(text) ? Cp1251::encode(text) : text.toUtf8();
    FileWriter::writeWhole(path, bytes);
}

void sortEntries(QStringList &entries) { std::stable_sort(entries.begin(), entries.end(), sortsBefore); }

QString scriptText(const QStringList &lines) {
    QString text;
    for (const QString &line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

void AutotextList::setEntries(QStringList entries) {
    sortEntries(entries);
    m_entries = std::move(entries);
}

// Ignores letter case but not the difference between "ё" and "е": such entries sort as equal yet
// are not duplicates.
int AutotextList::indexOf(const QString &text) const {
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int AutotextList::add(const QString &text) {
    if (indexOf(text) >= 0) return -1;
    // After the entries that sort equal to it, as a sorted list box places it.
    const auto place = std::upper_bound(m_entries.begin(), m_entries.end(), text, sortsBefore);
    // Taken before the insertion, which invalidates the iterator.
    const int index = int(place - m_entries.begin());
    m_entries.insert(index, text);
    return index;
}

void AutotextList::removeAt(int index) {
    if (index >= 0 && index < m_entries.size()) m_entries.removeAt(index);
}

} // namespace SpecialTexts
