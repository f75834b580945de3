// Reading the files behind the entries of the add-on menus: a template is
// the text of a new document, a snippet the first line of its file.
#pragma once

#include "convert/core/FileText.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace AddonFiles {

// The bytes of a regular file; nothing when no file of that name exists.
// A folder, pipe or device is refused unread, and a file that cannot be
// read, with std::runtime_error (‘Cannot open file "%s". %s’).
std::optional<QByteArray> read(const QString &path);

// A template's text, read as an opened document is (encoding and line
// breaks recognised), ending at its first NUL character.
FileText templateText(const QByteArray &bytes);

// The first line of a snippet file, read the same way, without its line
// break; nothing when the file holds no line at all (it is empty).
std::optional<QString> snippetLine(const QByteArray &bytes);

} // namespace AddonFiles
