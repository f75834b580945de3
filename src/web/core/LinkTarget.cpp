// Link resolution and the local file test.
#include "LinkTarget.h"

#include "LinkExtract.h"
#include "convert/core/FileText.h"
#include "storage/core/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Decides where a link leads and whether a local one is good. LocalLinks::test() resolves the
// link, hands a web URL back to its caller, and otherwise tries the literal file name before
// testFile(), which looks fragments up through the cache in anchorsOf(). The comparison here is
// case-sensitive, so resolve() lowers the scheme first.
bool isWebScheme(const QString &scheme) {
    return scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https");
}

// Documents whose fragments name anchors; in other files (images, media,
// PDF) a fragment is the viewer's business and is not looked for.
bool isHtmlDocument(const QString &path) {
    static const QStringList suffixes = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("xhtml"),
                                         QStringLiteral("shtml")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

// Returns empty text when the file cannot be opened; a fragment pointing into it is then reported
// as a missing anchor.
QString readText(const QString &path) {
    QString reason;
    const int fd = FileAccess::openRegularFile(path, &reason);
    if (fd < 0) return {};
    QFile file;
    // After a successful open the QFile owns the descriptor and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return decodeFile(file.readAll(), false).text;
}

} // namespace

LinkTarget LinkTargets::resolve(const QString &link, const QString &documentPath) {
    const QString written = link.trimmed();
    LinkTarget target;
    // Handled before the general case because such a link has no scheme and would otherwise
    // resolve against the page's file address.
    if (written.startsWith(QLatin1StringView("//"))) {
        target.kind = LinkTarget::Kind::Web;
        target.url = QUrl(QLatin1StringView("http:") + written, QUrl::TolerantMode).adjusted(QUrl::RemoveFragment);
        return target;
    }
    const QUrl reference(written, QUrl::TolerantMode);
    const QString scheme = reference.scheme().toLower();
    if (isWebScheme(scheme)) {
        target.kind = LinkTarget::Kind::Web;
        target.url = reference.adjusted(QUrl::RemoveFragment);
        return target;
    }
    // Kind is still Unsupported here, which is the answer for schemes such as "mailto:".
    if (!scheme.isEmpty() && scheme != QLatin1StringView("file")) return target;
    // For the page "/s/a.html", "b.html#c" gives path "/s/b.html" and fragment "c", while "#c"
    // keeps "/s/a.html".
    const QUrl resolved = QUrl::fromLocalFile(documentPath).resolved(reference);
    if (!resolved.isLocalFile()) return target;
    target.kind = LinkTarget::Kind::File;
    target.path = resolved.toLocalFile();
    // Decoded so that "#a%20b" matches an anchor written as "a b". "x#" yields an empty fragment
    // and "x" yields none; testFile() accepts both.
    if (resolved.hasFragment()) target.fragment = resolved.fragment(QUrl::FullyDecoded);
    return target;
}

QString LinkTargets::literalPath(const QString &link, const QString &documentPath) {
    return QFileInfo(link).isAbsolute() ? link : QFileInfo(documentPath).dir().filePath(link);
}

std::variant<LinkVerdict, QUrl> LocalLinks::test(const QString &link) {
    const LinkTarget target = LinkTargets::resolve(link, m_documentPath);
    if (target.kind == LinkTarget::Kind::Web) {
        // A web scheme without a host gets its verdict here, so the caller receives only URLs that
        // can be requested.
        if (!target.url.isValid() || target.url.host().isEmpty())
            return LinkVerdict{false, QStringLiteral("Not a valid web address.")};
        return target.url;
    }
    // A file of the link's own name wins, as written ("100%.html", "a#b.txt").
    if (QFileInfo::exists(LinkTargets::literalPath(link, m_documentPath))) return LinkVerdict{true, {}};
    if (target.kind == LinkTarget::Kind::File) return testFile(target);
    return LinkVerdict{false, QStringLiteral("Neither a file nor a web address.")};
}

LinkVerdict LocalLinks::testFile(const LinkTarget &target) {
    const QFileInfo file(target.path);
    if (!file.exists()) return {false, QStringLiteral("No such file.")};
    // The page itself is read as HTML whatever its name.
    const bool html = isHtmlDocument(target.path) || file == QFileInfo(m_documentPath);
    // Without a fragment to look up, or for a folder or a non-HTML file, existence is enough.
    if (!target.fragment || target.fragment->isEmpty() || !file.isFile() || !html) return {true, {}};
    if (anchorsOf(file.absoluteFilePath()).contains(*target.fragment)) return {true, {}};
    return {false, QStringLiteral("No anchor \"%1\" in the document.").arg(*target.fragment)};
}

// The reference points into m_anchors and may dangle after a later insertion, so use it at once. A
// file that could not be read is cached too, as an empty set.
const QSet<QString> &LocalLinks::anchorsOf(const QString &path) {
    auto it = m_anchors.find(path);
    if (it == m_anchors.end()) it = m_anchors.insert(path, LinkExtract::anchors(readText(path)));
    return *it;
}
