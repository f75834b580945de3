// Request targets to files of the served folder.
#include "ServedPath.h"

#include "storage/core/NativePath.h"

#include <QByteArray>
#include <QList>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

using ServedPath::Outcome;
using ServedPath::Resolution;

// The real path of `path` (links resolved), empty when it does not exist;
// `*missing` tells a missing file from one that cannot be examined.
QByteArray realPath(const QByteArray &path, bool *missing) {
    char buffer[PATH_MAX];
    if (!::realpath(path.constData(), buffer)) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return {};
    }
    return QByteArray(buffer);
}

bool inside(const QByteArray &realRoot, const QByteArray &real) {
    if (real == realRoot) return true;
    const QByteArray prefix = realRoot.endsWith('/') ? realRoot : realRoot + '/';
    return real.startsWith(prefix);
}

// The decoded path segments, or nothing when a segment climbs out or holds a
// byte that no served name may hold.
bool segmentsOf(QByteArrayView target, QList<QByteArray> *segments) {
    const qsizetype end = [&] {
        for (qsizetype i = 0; i < target.size(); ++i)
            if (target[i] == '?' || target[i] == '#') return i;
        return target.size();
    }();
    const QByteArray decoded = QByteArray::fromPercentEncoding(target.first(end).toByteArray());
    if (decoded.contains('\0') || decoded.contains('\\')) return false;
    for (const QByteArray &segment : decoded.split('/')) {
        if (segment == "..") return false;
        if (segment.isEmpty() || segment == ".") continue;
        segments->append(segment);
    }
    return true;
}

Resolution classify(const QByteArray &realRoot, const QByteArray &path, bool allowFolder) {
    bool missing = false;
    const QByteArray real = realPath(path, &missing);
    if (real.isEmpty()) return {missing ? Outcome::NotFound : Outcome::Refused, {}};
    if (!inside(realRoot, real)) return {Outcome::Refused, {}};
    struct stat st {};
    if (::stat(real.constData(), &st) != 0) return {Outcome::NotFound, {}};
    if (S_ISDIR(st.st_mode))
        return allowFolder ? classify(realRoot, real + "/index.html", false) : Resolution{Outcome::NotFound, {}};
    if (!S_ISREG(st.st_mode)) return {Outcome::Refused, {}};
    return {Outcome::Found, NativePath::decode(real)};
}

} // namespace

namespace ServedPath {

Resolution resolve(const QString &root, QByteArrayView target) {
    if (!target.startsWith('/')) return {Outcome::BadRequest, {}};
    QList<QByteArray> segments;
    if (!segmentsOf(target, &segments)) return {Outcome::Refused, {}};
    bool missing = false;
    const QByteArray realRoot = realPath(NativePath::encode(root), &missing);
    if (realRoot.isEmpty()) return {Outcome::NotFound, {}};
    QByteArray path = realRoot;
    for (const QByteArray &segment : std::as_const(segments)) path += '/' + segment;
    return classify(realRoot, path, true);
}

} // namespace ServedPath
