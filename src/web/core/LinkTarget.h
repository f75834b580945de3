// Where a link of a page on disk leads, and the test of the links that lead
// to local files; web addresses are left to the caller.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// A link's verdict; `reason` says why a bad link is bad.
struct LinkVerdict {
    bool good = false;
    QString reason;
    bool operator==(const LinkVerdict &) const = default;
};

struct LinkTarget {
    enum class Kind { File, Web, Unsupported };
    Kind kind = Kind::Unsupported;
    QString path;                    // File: the local path
    std::optional<QString> fragment; // File: the anchor named after "#", decoded
    QUrl url;                        // Web: the address to request, without its fragment
};

namespace LinkTargets {

// Resolves `link` (as written in the page) against the page's own address,
// as a browser would: a relative link names a file beside `documentPath`,
// "#name" the page itself, "//host/..." an http address; http and https
// addresses are web addresses (internationalised host names and non-ASCII
// paths allowed); "file:" addresses are local files; any other scheme is
// unsupported. Blanks around the link are ignored.
LinkTarget resolve(const QString &link, const QString &documentPath);

// The link taken as a file name, as written: relative to the page's folder.
QString literalPath(const QString &link, const QString &documentPath);

} // namespace LinkTargets

// Tests the links of one page that lead to local files. A link is good when a
// file of its literal name exists beside the page, or when the file it
// resolves to exists and, for a fragment in an HTML document, that document
// has the anchor (an empty fragment is the top of the page). Anchors are read
// once per document.
class LocalLinks {
public:
    explicit LocalLinks(QString documentPath) : m_documentPath(std::move(documentPath)) {}

    // The verdict for a local link, or the web address to request.
    std::variant<LinkVerdict, QUrl> test(const QString &link);

private:
    LinkVerdict testFile(const LinkTarget &target);
    const QSet<QString> &anchorsOf(const QString &path);

    QString m_documentPath;
    QHash<QString, QSet<QString>> m_anchors;
};
