// Autocomplete lists ("*.dci"): named entries whose text replaces the token
// before the caret when the user asks for completion.
#pragma once

#include "FileStamp.h"

#include <QList>
#include <QString>

class AutoCompleteList {
public:
    struct Entry {
        QString name;
        QString description;
        QString text; // lines joined by CR LF; the first "|" marks the caret
    };

    // Reads either form: "[name | description]" headers, or name lines
    // followed by "="-prefixed text lines. Any text gives a list; one of
    // more than kMaxEntries entries throws std::runtime_error instead.
    static AutoCompleteList parse(const QString &content);
    static constexpr qsizetype kMaxEntries = 1'000'000;
    // Loads a file (single-byte or UTF-8); a missing or unreadable file gives
    // an empty list. Anything but a regular file (a FIFO, a device) and a file
    // over kMaxFileBytes is refused with std::runtime_error, before it is
    // read; so is a file of too many entries, once read.
    static AutoCompleteList load(const QString &path);
    static constexpr qint64 kMaxFileBytes = qint64(64) << 20;

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The entry whose name equals the token (any case), else the only entry
    // whose name starts with it; nothing otherwise.
    const Entry *find(const QString &token) const;

    // The text that replaces a token starting at 1-based `column`: lines after
    // the first indented by column - 1 spaces, the marker removed; `caret`
    // receives the marker's offset in the result (-1 without one).
    static QString expansion(const Entry &entry, int column, int *caret);

    // The length of the token that ends at `column` (0-based) of `line`.
    static int tokenLength(const QString &line, int column);

private:
    QList<Entry> m_entries;
};

// The list of one file, read once and handed to every document window (the
// entries are implicitly shared) until the path or the file itself changes.
class AutoCompleteCache {
public:
    // As AutoCompleteList::load, which it calls only when needed.
    AutoCompleteList list(const QString &path);

private:
    bool m_valid = false;
    QString m_path;
    FileStamp m_stamp;
    AutoCompleteList m_list;
};
