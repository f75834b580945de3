// The remembered search and replacement texts of the find and replace
// dialogs: one plain-text file per list, newest entry first.
#pragma once

#include <QString>
#include <QStringList>

namespace Search {

class SearchHistory {
public:
    static constexpr int MaxEntries = 10;

    explicit SearchHistory(QString filePath);

    // Reads the file; a missing file gives an empty list. Entries past the
    // tenth are dropped. Throws FileAccessError when the file exists but
    // cannot be read.
    void load();

    // Writes the entries, one per line, as single-byte text with CR LF
    // breaks. Throws FileAccessError when the file cannot be written (for
    // example when its folder is missing).
    void save() const;

    // Puts a non-empty text first unless the list already holds it in any
    // letter case; the list keeps at most MaxEntries entries.
    void add(const QString &text);

    const QStringList &entries() const { return m_entries; }
    void setEntries(const QStringList &entries);
    const QString &filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QStringList m_entries;
};

} // namespace Search
