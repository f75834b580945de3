// Reading, updating and writing the search history files.
#include "SearchHistory.h"

#include "SearchErrors.h"
#include "convert/core/Cp1251.h"
#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Search {

SearchHistory::SearchHistory(QString filePath) : m_filePath(std::move(filePath)) {}

void SearchHistory::load() {
    m_entries.clear();
    QFile file(m_filePath);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) throw FileAccessError(m_filePath, file.errorString());
    QString text = Cp1251::decode(file.readAll());
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A break after the last line does not make an empty entry.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    setEntries(lines);
}

void SearchHistory::save() const {
    QByteArray bytes;
    for (const QString &entry : m_entries) {
        bytes += Cp1251::encode(entry);
        bytes += "\r\n";
    }
    // Whole, under the folder's lock: another instance never sees half a list.
    const FileAccess::FolderLock lock(QFileInfo(m_filePath).absolutePath());
    try {
        FileWriter::writeWhole(m_filePath, bytes);
    } catch (const FileWriteError &e) {
        throw FileAccessError(m_filePath, e.reason());
    }
}

void SearchHistory::add(const QString &text) {
    if (text.isEmpty() || m_entries.contains(text, Qt::CaseInsensitive)) return;
    m_entries.prepend(text);
    if (m_entries.size() > MaxEntries) m_entries.resize(MaxEntries);
}

void SearchHistory::setEntries(const QStringList &entries) { m_entries = entries.mid(0, MaxEntries); }

} // namespace Search
