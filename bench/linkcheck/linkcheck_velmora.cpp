// The link checker on a test site against the peer: both check the same page
// on disk whose links go to test servers on the loopback address (good,
// broken, redirecting, slow and https addresses, local files); both must
// find the same broken links. Prints one line "RESULT ours_ms peer_ms same".
#include "LinkTestServer.h"
#include "web/LinkCheckRun.h"
#include "web/LinkProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

namespace {

// Writes a file or ends the program. The permissions are set explicitly (0644) so that a strict
// umask can't keep the peer, running as another user, from reading it. The data is surely handed
// over once f closes on return.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                     | QFileDevice::ReadOther);
}

// Registers the addresses that siteLinks() links to, so the counts in both must agree. The
// /brokenN addresses and the redirect target /missing get no route here, which is what sets them
// apart from /goodN.
void addRoutes(LinkTestServer &server) {
    for (int i = 0; i < 40; ++i) server.route("/good" + QByteArray::number(i) + ".html", {});
    for (int i = 0; i < 10; ++i)
        server.route("/redirect" + QByteArray::number(i), {.status = 302, .location = "/good0.html"});
    // The first reply looks the same as that of a good redirect; only a checker that follows it to
    // /missing can tell the difference.
    for (int i = 0; i < 5; ++i)
        server.route("/redirect-broken" + QByteArray::number(i), {.status = 302, .location = "/missing"});
    // With two servers this makes 20 links of one second each: checked one by one they would take
    // 20 s, so the timing depends heavily on how many links a checker handles at once.
    for (int i = 0; i < 10; ++i) server.route("/slow" + QByteArray::number(i), {.delayMs = 1000});
}

// The page: for each server 40 good, 20 broken, 10 redirecting, 5
// redirecting to a broken page and 10 slow links; 20 local files, 10 missing.
QStringList siteLinks(const QStringList &bases) {
    // Each server gets 40 + 20 + 10 + 5 + 10 = 85 links, so two servers and 30 local names make
    // 200. Of these 2 * (20 + 5) + 10 = 60 are meant to be broken. The local names are relative
    // and resolve against the page's folder.
    QStringList links;
    for (const QString &base : bases) {
        for (int i = 0; i < 40; ++i) links << QStringLiteral("%1/good%2.html").arg(base).arg(i);
        for (int i = 0; i < 20; ++i) links << QStringLiteral("%1/broken%2.html").arg(base).arg(i);
        for (int i = 0; i < 10; ++i) links << QStringLiteral("%1/redirect%2").arg(base).arg(i);
        for (int i = 0; i < 5; ++i) links << QStringLiteral("%1/redirect-broken%2").arg(base).arg(i);
        for (int i = 0; i < 10; ++i) links << QStringLiteral("%1/slow%2").arg(base).arg(i);
    }
    for (int i = 0; i < 20; ++i) links << QStringLiteral("file%1.html").arg(i);
    for (int i = 0; i < 10; ++i) links << QStringLiteral("nofile%1.html").arg(i);
    return links;
}

// Collects the reported links in a set, so neither order nor repeats affect the comparison with
// the peer. The probe is declared before the run that uses it and therefore outlives it. Only the
// run itself is timed, not the setup.
QSet<QString> runOurs(const QString &page, const QStringList &links, const QSslCertificate &cert, qint64 *ms) {
    QtLinkProbe probe;
    // The https server's certificate is made for this run, so no system store knows it; the peer
    // gets the same one through its configuration.
    probe.trustCertificates(cert.toPem());
    LinkCheckRun run(probe, page, links);
    QSet<QString> broken;
    QObject::connect(&run, &LinkCheckRun::invalidLink, [&broken](const QString &link) { broken.insert(link); });
    QEventLoop loop;
    // Connected before start() so that the signal can't be missed. It has to arrive while exec()
    // runs, as a quit() sent earlier has no effect.
    QObject::connect(&run, &LinkCheckRun::finished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    run.start();
    loop.exec();
    *ms = t.elapsed();
    return broken;
}

// One CSV row with ";" between cells; a cell in double quotes may hold ";"
// and doubled quotes.
QStringList csvCells(const QString &line) {
    // Starts with one empty cell so that last() is valid; an empty line therefore gives one empty
    // cell. For example, a;"b;""c""" gives the two cells a and b;"c".
    QStringList cells(1);
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Must be tested before the plain quote below, which would otherwise close the cell at the
        // first of the two quotes.
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
            cells.last() += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(';') && !quoted) {
            cells << QString();
        } else {
            cells.last() += c;
        }
    }
    return cells;
}

// The peer's broken links: the "urlname" of each CSV row whose "valid" is False.
QSet<QString> runPeer(const QString &page, const QString &config, qint64 *ms, QHash<QString, QString> *why) {
    QProcess peer;
    QEventLoop loop;
    QObject::connect(&peer, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    // Started before the process, so the peer's time includes its start-up and exit.
    t.start();
    // The page is a local file, so its http and https links count as external and are skipped
    // without --check-extern. Recursion level 1 stops at the links of the page itself.
    QStringList arguments{QStringLiteral("--config"),
                          config,
                          QStringLiteral("--check-extern"),
                          QStringLiteral("--no-status"),
                          QStringLiteral("--recursion-level=1"),
                          QStringLiteral("--output=csv"),
                          QUrl::fromLocalFile(page).toString()};
    // Run as root, the peer drops its rights itself and then cannot read the
    // trusted certificate; started as "nobody" from the beginning it can.
    QString program = QStringLiteral("linkchecker");
    if (::geteuid() == 0) {
        // setpriv takes its own options first, then the command to run: the old program name and
        // its arguments follow. program may only be changed after this list is built.
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), program}
                    + arguments;
        program = QStringLiteral("setpriv");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The home folder inherited from root may be closed to the new user.
        env.insert(QStringLiteral("HOME"), QDir::tempPath());
        peer.setProcessEnvironment(env);
    }
    peer.start(program, arguments);
    if (!peer.waitForStarted(10000)) qFatal("linkchecker did not start");
    // Waiting in an event loop, not in waitForFinished(), keeps sockets and timers of this thread
    // working while the peer runs. QProcess collects the output meanwhile.
    loop.exec();
    *ms = t.elapsed();
    QSet<QString> broken;
    int urlColumn = -1, validColumn = -1, resultColumn = -1;
    const QList<QByteArray> lines = peer.readAllStandardOutput().split('\n');
    for (const QByteArray &raw : lines) {
        if (raw.startsWith('#')) continue;
        const QStringList cells = csvCells(QString::fromUtf8(raw).trimmed());
        // The first row that isn't a comment is the header. Columns are found by name, so their
        // order doesn't matter.
        if (urlColumn < 0) {
            urlColumn = int(cells.indexOf(QStringLiteral("urlname")));
            validColumn = int(cells.indexOf(QStringLiteral("valid")));
            resultColumn = int(cells.indexOf(QStringLiteral("result")));
            continue;
        }
        // Skips short rows, such as the empty one after the last newline, before at() is used. The
        // result column needs no check because value() returns an empty string when out of range.
        if (cells.size() <= qMax(urlColumn, validColumn)) continue;
        if (cells.at(validColumn) != QLatin1StringView("False")) continue;
        broken.insert(cells.at(urlColumn));
        why->insert(cells.at(urlColumn), cells.value(resultColumn));
    }
    return broken;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The peer drops root rights to "nobody": the site must be readable by all.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup);
    QSslCertificate cert;
    QSslKey key;
    if (!LinkTestServer::makeCertificate(dir.path(), &cert, &key)) qFatal("openssl failed");
    // The peer reads this certificate as "nobody"; the permissions of the key are not widened.
    QFile::setPermissions(dir.filePath("cert.pem"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    LinkTestServer http, https;
    https.useTls(cert, key);
    for (LinkTestServer *s : {&http, &https}) {
        addRoutes(*s);
        if (!s->listenLoopback()) qFatal("cannot listen");
    }
    // The base addresses are read only after both servers listen.
    const QStringList links = siteLinks({http.base(), https.base()});
    QByteArray html = "<html><head><title>Links</title></head><body>\n";
    // Links go in unescaped, so a new kind of link containing a quote or & would need escaping
    // here.
    for (const QString &link : links) html += "<a href=\"" + link.toUtf8() + "\">link</a><br>\n";
    html += "</body></html>\n";
    const QString page = dir.filePath("index.html");
    writeFile(page, html);
    // Creates just the fileN.html targets; the nofileN.html ones stay absent. The count must match
    // siteLinks().
    for (int i = 0; i < 20; ++i) writeFile(dir.filePath(QStringLiteral("file%1.html").arg(i)), "<p>x</p>\n");
    const QString config = dir.filePath("linkcheckerrc");
    // The 10 s timeout is well above the one-second delay of the slow links, so these don't count
    // as broken. The high request rate keeps the peer's throttling from setting its time.
    writeFile(config, "[checking]\ntimeout=10\nmaxrequestspersecond=1000\nsslverify="
                          + dir.filePath("cert.pem").toUtf8() + "\n");

    qint64 oursMs = 0, peerMs = 0;
    // The two checks run one after the other, so they don't compete for the servers or the
    // processor.
    const QSet<QString> ours = runOurs(page, links, cert, &oursMs);
    QHash<QString, QString> why;
    const QSet<QString> theirs = runPeer(page, config, &peerMs, &why);
    // Compares link texts, so both sides must report a link as it is written in the page, not in a
    // resolved form.
    const bool same = ours == theirs;
    QTextStream out(stdout);
    out << "link check of " << links.size() << " links: velmora " << oursMs << " ms (" << ours.size()
        << " broken), linkchecker " << peerMs << " ms (" << theirs.size()
        << " broken), same broken links: " << (same ? "yes" : "no") << "\n";
    if (!same) {
        // The set differences show which side disagrees; only the peer supplies a reason to print.
        for (const QString &l : ours - theirs) out << "  only velmora: " << l << "\n";
        for (const QString &l : theirs - ours) out << "  only linkchecker: " << l << " (" << why.value(l) << ")\n";
    }
    out << "RESULT " << oursMs << ' ' << peerMs << ' ' << (same ? "same" : "different") << "\n";
    return same ? 0 : 1;
}
