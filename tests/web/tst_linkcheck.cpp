// The link checker against test servers on the loopback address: the web
// test's verdicts, the window's lists, concurrency, cancelling and time
// limits. No request leaves this machine.
#include "LinkTestServer.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"
#include "web/LinkCheckRun.h"
#include "web/LinkProbe.h"
#include "web/TFrmCheckLink.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTest>

namespace {

using Route = LinkTestServer::Route;

QStringList entries(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Routes every test server serves.
void addRoutes(LinkTestServer &server) {
    // An empty initializer keeps the Route defaults: status 200, no delay, no redirection.
    server.route("/good.html", {});
    // A redirection status without a Location header, so there is nowhere to follow it to.
    server.route("/found", {.status = 302});
    server.route("/moved", {.status = 301, .location = "/good.html"});
    server.route("/to-good", {.status = 302, .location = "/good.html"});
    // "/missing" is deliberately given no route, so the server answers it with 404.
    server.route("/to-missing", {.status = 302, .location = "/missing"});
    server.route("/loop", {.status = 302, .location = "/loop"});
    server.route("/error", {.status = 500});
    server.route("/slow", {.delayMs = 300});
    server.route("/silent", {.silent = true});
    server.route("/a b.html", {});
    // Route keys are decoded UTF-8 bytes, because the server decodes the percent-encoded path
    // before looking it up.
    server.route(QString::fromUtf8("/путь/файл.html").toUtf8(), {});
}

// Waits for a window's run to end; false when it did not within `ms`.
bool waitForRun(TFrmCheckLink &w, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (w.checking() && t.elapsed() < ms) QTest::qWait(10);
    // Asks again after the loop, so a run that ended during the last wait still counts as ended.
    // The waits run the event loop, which the servers in this thread need to answer.
    return !w.checking();
}

struct Verdict {
    bool good;
    QString reason;
};

// One probe request, answered.
Verdict probeOnce(QtLinkProbe &probe, const QString &address) {
    // The spy is connected before the request starts. Its wait() runs the event loop, so the
    // server can answer, and returns true only for a signal that arrives while it waits.
    QSignalSpy spy(&probe, &LinkProbe::answered);
    probe.start(7, QUrl(address, QUrl::TolerantMode));
    if (!spy.wait(15000)) return {false, QStringLiteral("no answer from the probe")};
    return {spy.at(0).at(1).toBool(), spy.at(0).at(2).toString()};
}

} // namespace

// Each private slot is a test, run by Qt Test in the order declared, with initTestCase first. The
// tests share two servers with the same routes, one plain and one with TLS, both living in the
// test's own thread: they answer only while a test runs the event loop. Their request records grow
// from test to test, so a test that counts requests clears them first.
class TestLinkCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_certDir;
    // Used on both sides: m_https presents it, and probes that should accept that server are told
    // to trust it.
    QSslCertificate m_certificate;
    QSslKey m_key;
    LinkTestServer m_http, m_https;

private slots:
    // If a check fails here, Qt Test runs none of the tests. TLS is set up before listening, so
    // the first connection to m_https is already encrypted.
    void initTestCase() {
        QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
        QVERIFY2(LinkTestServer::makeCertificate(m_certDir.path(), &m_certificate, &m_key), "openssl failed");
        m_https.useTls(m_certificate, m_key);
        for (LinkTestServer *s : {&m_http, &m_https}) {
            addRoutes(*s);
            QVERIFY(s->listenLoopback());
        }
    }

    // The column names must match those fetched in webVerdicts(), where each row is tried over
    // HTTP and HTTPS.
    void webVerdicts_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("good");
        QTest::newRow("200") << "/good.html" << true;
        // The probe has nothing to follow here and must take the 302 itself as a good answer. With
        // a Location, the verdict is that of the final page, as the next rows show.
        QTest::newRow("302 without a target") << "/found" << true;
        QTest::newRow("302 to a good page") << "/to-good" << true;
        QTest::newRow("301 to a good page") << "/moved" << true;
        QTest::newRow("302 to a missing page") << "/to-missing" << false;
        // The route points to itself, so a good answer never comes. The probe must stop following
        // and report the link as bad.
        QTest::newRow("redirection loop") << "/loop" << false;
        QTest::newRow("404") << "/missing" << false;
        QTest::newRow("500") << "/error" << false;
        // The 300 ms delay must stay below the probe's default time limit.
        QTest::newRow("slow but answers") << "/slow" << true;
        QTest::newRow("blank in the path") << "/a b.html" << true;
        QTest::newRow("Cyrillic path") << QString::fromUtf8("/путь/файл.html") << true;
    }

    void webVerdicts() {
        QFETCH(QString, path);
        QFETCH(bool, good);
        for (LinkTestServer *server : {&m_http, &m_https}) {
            // A new probe for each server, so no verdict depends on an earlier request. It must
            // know the self-signed certificate before it asks the HTTPS server.
            QtLinkProbe probe;
            probe.trustCertificates(m_certificate.toPem());
            const Verdict v = probeOnce(probe, server->base() + path);
            QVERIFY2(v.good == good, qPrintable(server->base() + path + ": " + v.reason));
            // A reason is given exactly when the link is bad.
            QCOMPARE(v.reason.isEmpty(), good);
        }
    }

    void requestsAreFreshWithTheAgentName() {
        QtLinkProbe probe;
        // Drops what earlier tests asked for, so the count below belongs to this probe alone.
        m_http.requests.clear();
        QVERIFY(probeOnce(probe, m_http.base() + "/good.html").good);
        // One request in all, and it is the GET: the probe sends no HEAD before it.
        QCOMPARE(m_http.requests.size(), 1);
        QCOMPARE(m_http.requests[0].method, "GET");
        QCOMPARE(m_http.requests[0].userAgent, "InetURL:/1.0");
        QCOMPARE(m_http.requests[0].cacheControl, "no-cache");
    }

    void failuresAreBadWithAReason() {
        QtLinkProbe probe;
        // The route never answers, so only this limit can end the request. The reason shows it in
        // seconds: 300 ms becomes "0.3 s".
        probe.setTimeout(300);
        QElapsedTimer t;
        t.start();
        const Verdict silent = probeOnce(probe, m_http.base() + "/silent");
        QVERIFY(!silent.good);
        QVERIFY2(silent.reason.contains("No answer within 0.3 s"), qPrintable(silent.reason));
        // A loose bound for slow machines, yet far below the 15 s after which probeOnce() gives up
        // by itself.
        QVERIFY(t.elapsed() < 3000);

        // An untrusted certificate stays untrusted: only the test trusts it.
        QtLinkProbe untrusting;
        const Verdict selfSigned = probeOnce(untrusting, m_https.base() + "/good.html");
        QVERIFY(!selfSigned.good);
        QVERIFY(!selfSigned.reason.isEmpty());

        // Nothing listens on the port of a closed server.
        quint16 closedPort = 0;
        {
            // Borrows a free port from the system and releases it at the end of the block, which
            // gives a port number where a connection should be refused.
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            closedPort = s.serverPort();
        }
        QVERIFY(!probeOnce(probe, QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)).good);
    }

    // A page with a good and a broken link of each kind lists exactly the
    // broken ones, in the order of the links; a second press appends again.
    void windowListsExactlyTheBrokenLinks() {
        MainWindowFixture f;
        f.show();
        const QString http = m_http.base(), https = m_https.base();
        MainWindowFixture::writeFile(f.path("site/other.html"), "<h2 id=\"part\">Part</h2>");
        MainWindowFixture::writeFile(f.path("site/img/logo.png"), "PNG");
        // Holds 14 links: twelve hrefs and two srcs, in seven pairs of a good and a broken one.
        // The pairs cover absolute and relative files, HTTPS, HTTP, anchors in this page and in
        // another, and images.
        const QString page = "<html><body id=\"top\">\n"
                             "<a href=\""
                             + f.path("site/other.html")
                             + "\">local</a>\n"
                               "<a href=\""
                             + f.path("site/gone.html")
                             + "\">local broken</a>\n"
                               "<a href=\"other.html\">relative</a><a href=\"nothere.html\">relative broken</a>\n"
                               "<a href=\""
                             + https + "/good.html\">https</a><a href=\"" + https
                             + "/missing\">x</a>\n"
                               "<a href=\""
                             + http + "/to-good\">http</a><a href=\"" + http
                             + "/missing\">x</a>\n"
                               "<a href=\"#top\">anchor</a><a href=\"#bottom\">anchor broken</a>\n"
                               "<a href=\"other.html#part\">anchor</a><a href=\"other.html#none\">anchor broken</a>\n"
                               "<img src=\"img/logo.png\"><img src=\"img/none.png\"></body></html>\n";
        MainWindowFixture::writeFile(f.path("site/page.html"), page.toUtf8());
        f.main().files().LoadFileAnsi(f.path("site/page.html"));
        f.edit()->setText("<a href=\"unsaved.html\">"); // the file on disk counts, not the editor's text

        // Declared before the window, which uses it by reference, so that it is destroyed after
        // the window.
        QtLinkProbe probe;
        probe.trustCertificates(m_certificate.toPem());
        TFrmCheckLink w(f.main(), probe);
        QCOMPARE(w.windowTitle(), "Link Checker");
        QCOMPARE(w.LinkList->count(), 14);
        // The links are expected as written in the page, not resolved: "nothere.html" stays
        // relative.
        const QStringList broken{
            f.path("site/gone.html"), "nothere.html", https + "/missing", http + "/missing", "#bottom",
            "other.html#none",        "img/none.png"};
        w.CheckBtn->click();
        // The click only starts the run. The answers need the event loop, so the run must still be
        // going here, with Cancel enabled and Check disabled.
        QVERIFY(w.checking());
        QVERIFY(!w.CheckBtn->isEnabled() && w.CancelBtn->isEnabled());
        QVERIFY(waitForRun(w));
        QCOMPARE(entries(w.iLinkList), broken);
        QCOMPARE(w.Progress->value(), w.Progress->maximum());
        QVERIFY(w.CheckBtn->isEnabled() && !w.CancelBtn->isEnabled());

        w.CheckBtn->click();
        QVERIFY(waitForRun(w));
        QCOMPARE(entries(w.iLinkList), broken + broken);
    }

    void commandOpensTheWindowOnTheDocumentsFile() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.main().menu("mipTools")->actions().contains(f.main().actions().action("actLinkChecker")));
        QCOMPARE(f.main().actions().action("actLinkChecker")->text(), "Check Links");

        QStringList shown;
        // Stands in for the user while the command's dialog is open. The cast to a reference
        // throws if the command opens some other dialog.
        f.dialogs().onExec = [&shown](QDialog &d) {
            auto &w = dynamic_cast<TFrmCheckLink &>(d);
            shown << QString::number(w.LinkList->count());
            return int(QDialog::Accepted);
        };
        QVERIFY(f.run("actLinkChecker")); // untitled: no file, no links
        // Three attributes but two links, since the empty href is left out. The capitals show that
        // attribute names match in any case.
        MainWindowFixture::writeFile(f.path("p.html"), "<A HREF=\"a.html\"><img SRC=\"b.png\"><a href=\"\">");
        f.main().files().LoadFileAnsi(f.path("p.html"));
        QVERIFY(f.run("actLinkChecker"));
        QCOMPARE(shown, (QStringList{"0", "2"}));

        // With no document left the action must refuse to run. `shown` keeping its two entries
        // proves that no dialog was opened.
        QVERIFY(f.run("actCloseAll"));
        QVERIFY(!f.run("actLinkChecker"));
        QCOMPARE(shown.size(), 2);
    }

    // Slow links are asked for together; cancelling drops what is in
    // flight and leaves the window usable.
    void linksAreTestedTogetherAndCanBeCancelled() {
        MainWindowFixture f;
        f.show();
        QByteArray page;
        // The changing query makes 20 different addresses, because equal ones would be asked for
        // just once. The server ignores the query, so all of them meet the 300 ms delay of
        // "/slow".
        for (int i = 0; i < 20; ++i)
            page += "<a href=\"" + m_http.base().toUtf8() + "/slow?n=" + QByteArray::number(i) + "\">s</a>\n";
        MainWindowFixture::writeFile(f.path("slow.html"), page);
        f.main().files().LoadFileAnsi(f.path("slow.html"));
        QtLinkProbe probe;
        TFrmCheckLink w(f.main(), probe);
        QElapsedTimer t;
        t.start();
        w.CheckBtn->click();
        QVERIFY(waitForRun(w));
        QVERIFY2(t.elapsed() < 4500, qPrintable(QString::number(t.elapsed()))); // one by one: 20 x 300 ms = 6 s
        // Slow answers are still good ones, so nothing is listed.
        QCOMPARE(w.iLinkList->count(), 0);

        // This link keeps the run waiting, so that there is something in flight to cancel.
        MainWindowFixture::writeFile(f.path("silent.html"), "<a href=\"" + m_http.base().toUtf8() + "/silent\">");
        f.main().files().LoadFileAnsi(f.path("silent.html"));
        TFrmCheckLink hanging(f.main(), probe);
        hanging.CheckBtn->click();
        QTest::qWait(100);
        QVERIFY(hanging.checking());
        hanging.CancelBtn->click();
        // Checked without running the event loop in between: cancelling must take effect within
        // the click itself.
        QVERIFY(!hanging.checking());
        QVERIFY(hanging.CheckBtn->isEnabled());
        // Gives a late answer time to arrive. It must not add an entry to the list of a cancelled
        // run.
        QTest::qWait(100);
        QCOMPARE(hanging.iLinkList->count(), 0);
    }

    // Ten thousand links, most of them the same few addresses: each address
    // is asked for once, every place is reported.
    void manyLinks() {
        QTemporaryDir dir;
        const QString pagePath = dir.filePath("many.html");
        MainWindowFixture::writeFile(dir.filePath("here.html"), "x");
        QStringList links;
        // Makes 2500 links of each kind. "here.html" exists, while the "gone" names are all
        // different and missing: gone1.html, gone5.html and so on. The two web addresses repeat.
        for (int i = 0; i < 10000; ++i) {
            switch (i % 4) {
            case 0: links << "here.html"; break;
            case 1: links << QStringLiteral("gone%1.html").arg(i); break;
            case 2: links << m_http.base() + "/good.html"; break;
            default: links << m_http.base() + "/missing"; break;
            }
        }
        // The links are handed to the run directly, so the page needs no links of its own. Its
        // path is what relative names are resolved against.
        MainWindowFixture::writeFile(pagePath, "x");
        QtLinkProbe probe;
        m_http.requests.clear();
        LinkCheckRun run(probe, pagePath, links);
        QStringList invalid;
        connect(&run, &LinkCheckRun::invalidLink, this, [&invalid](const QString &link) { invalid << link; });
        QSignalSpy finished(&run, &LinkCheckRun::finished);
        run.start();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // 2500 missing files and 2500 places with the address "/missing".
        QCOMPARE(invalid.size(), 5000);
        // Entries follow the order of the links: index 1 is a missing file and index 3 a web
        // address. The web verdict comes later but must still take its place between the files.
        QCOMPARE(invalid.at(0), "gone1.html");
        QCOMPARE(invalid.at(1), m_http.base() + "/missing");
        // 5000 links to the web server, but only two different addresses among them.
        QCOMPARE(m_http.requests.size(), 2);
    }
};

// Defines main() with a QApplication, which the windows in these tests need. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
VELMORA_TEST_MAIN(TestLinkCheck)
#include "tst_linkcheck.moc"
