// Which file of a served folder a request target names: the preview
// server's one decision about what it may hand out. A target never reaches a
// file outside the folder, whether by "..", encoded dots or a symbolic link.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace ServedPath {

enum class Outcome {
    Found,      // `file` is a regular file inside the folder
    NotFound,   // nothing there (or a folder without "index.html")
    Refused,    // outside the folder, "..", a NUL or backslash, a pipe or device
    BadRequest, // not a path at all ("*", "http://...", empty)
};

struct Resolution {
    Outcome outcome = Outcome::BadRequest;
    QString file; // the file's real path (links resolved), when found
};

// `root`: the served folder; `target`: the request target as it came on the
// request line ("/a%20b.html?x=1"). The query and fragment are ignored, the
// path is percent-decoded once, and a folder stands for its "index.html".
Resolution resolve(const QString &root, QByteArrayView target);

} // namespace ServedPath
