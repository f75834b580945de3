// Reading the small INI and XML files of the add-on folders: whole, bounded in
// size, and only when they are regular files.
#pragma once

#include "storage/core/FileAccess.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace AddonFile {

// Larger add-on files are refused: colour files, styles and highlighter
// definitions are a few kilobytes, and reading a file of gigabytes whole
// would hold the window for minutes.
constexpr qint64 kMaxSize = qint64(16) << 20;
// For files whose size is the user's business (templates, snippets).
constexpr qint64 kAnySize = FileAccess::kAnySize;

// The bytes of the file, or nothing when there is no file at `path` (a
// dangling link included). Throws std::runtime_error for a folder, a pipe or
// device, a file larger than `maxSize` (unless it is kAnySize) or a failed
// read; a pipe is never waited on.
std::optional<QByteArray> read(const QString &path, qint64 maxSize = kMaxSize);

// The text of an INI-form file: UTF-8 when the bytes are UTF-8, else the
// single-byte code page (as the settings store reads its files).
QString iniText(const QByteArray &bytes);

} // namespace AddonFile

// The sections of an INI text, parsed in one pass. Names of sections and keys
// match without regard to case; of several sections with one name the first
// counts, and in it the first of several equal keys. Section lines are a name
// in square brackets, entries "key=value", blanks around names and values are
// not part of them; other lines are ignored.
class IniSections {
public:
    // Keeps only the sections named in `wanted` (all of them when it is empty).
    static IniSections parse(const QString &text, const QStringList &wanted = {});

    std::optional<QString> value(const QString &section, const QString &key) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // names folded to lower case
};
