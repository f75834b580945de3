// The address a page gives a file chosen for one of its links: relative to the
// page's folder when the page has a file name, so that the link still works
// once the page and its files are published together.
#pragma once

#include <QString>

namespace RelativeLink {

// `filePath`: the chosen file, absolute. `documentPath`: the page's full
// path, empty for an untitled page, which gets the absolute path. The
// address has "/" separators and is percent-encoded as URLs require (UTF-8;
// only letters, digits, "-", ".", "_", "~" and "/" are written as they are).
QString addressOf(const QString &filePath, const QString &documentPath);

} // namespace RelativeLink
