// The lists of the "Special" dialog and the script files of the JavaScript
// maker: reading and writing list files, the sorted autotext list and its
// duplicate rule, and the text a script inserts.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace SpecialTexts {

// The lines of a text file, split at CR LF, CR or LF; a break after the last
// line adds no empty line. The bytes are read as UTF-8 when they are UTF-8
// with a multi-byte character, otherwise as Windows-1251. Nothing when the
// file does not exist; throws std::runtime_error when it exists but cannot
// be read (a folder, a pipe, no permission).
std::optional<QStringList> readLines(const QString &path);

// The lines of a list file, or an empty list when the file is missing.
QStringList readList(const QString &path);

// Writes `entries` as the whole file, each line ending in CR LF, through the
// file writer (throws FileWriteError). Windows-1251 when every character has
// a byte there; otherwise UTF-8, so that no entry loses characters.
void writeList(const QString &path, const QStringList &entries);

// Orders entries as a sorted list box does: letter case ignored ("ё" counts
// as "е"); entries that compare equal keep their order.
void sortEntries(QStringList &entries);

// A script's lines joined by CR LF, with a CR LF after the last line.
QString scriptText(const QStringList &lines);

// The autotext list: always sorted; a text is added only when no entry has
// the same text with letter case ignored (so an empty text is added once).
class AutotextList {
public:
    // Takes the entries of a file as they are (duplicates included), sorted.
    void setEntries(QStringList entries);
    const QStringList &entries() const { return m_entries; }

    // The index of an entry equal to `text` with letter case ignored, or -1.
    int indexOf(const QString &text) const;
    // Adds `text` at its sorted place; returns its index, or -1 when an entry
    // with the same text is there already.
    int add(const QString &text);
    // Removes entry `index`; an index outside the list removes nothing.
    void removeAt(int index);
    void clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};

} // namespace SpecialTexts
