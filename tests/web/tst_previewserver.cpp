// The preview server over real sockets: it hands out the folder's files
// byte for byte, refuses the way out and other hosts' names, and bounds
// requests that never end or grow without end.
#include "PreviewClient.h"
#include "web/PreviewServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// Exercises PreviewServer through real TCP connections and compares the raw bytes that come back.
// initTestCase fills one temporary folder before the tests run, and they all share it, so a file
// added by one test stays there for the next. Each test starts its own server on that folder, so
// ports and open connections don't carry over. Requests go out through get or exchange, and
// statusOf and bodyOf take the answer apart for the checks.
class TestPreviewServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString site() const { return m_dir.filePath("site"); }

    // A failed QVERIFY in here returns from this helper only: the failure is recorded, but the
    // calling test runs on. The file is closed as f goes out of scope, so the bytes are on disk
    // before the caller asks a server for them.
    static void write(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray exchange(quint16 port, const QByteArray &request, int timeoutMs = 5000) {
        return PreviewClient::exchange(port, request, timeoutMs);
    }
    // The default Host names the address with the port, because a request without a loopback Host
    // gets 403. A given host replaces the whole value and so must bring its own port.
    static QByteArray get(quint16 port, const QByteArray &target, const QByteArray &host = {}) {
        const QByteArray h = host.isEmpty() ? "127.0.0.1:" + QByteArray::number(port) : host;
        return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: " + h + "\r\n\r\n");
    }
    static QByteArray statusOf(const QByteArray &answer) { return PreviewClient::statusOf(answer); }
    static QByteArray bodyOf(const QByteArray &answer) { return PreviewClient::bodyOf(answer); }

private slots:
    void initTestCase() {
        QVERIFY(QDir(m_dir.path()).mkpath("site"));
        write(m_dir.filePath("secret.txt"), "secret");
        // 3 + 3 + 4 + 2 = 12 bytes, the Content-Length expected below. The three high bytes are
        // not valid UTF-8, so decoding the file as text on the way would change them, and
        // converting the line end would change the length.
        write(m_dir.filePath("site/index.html"), "<p>\xe9\xf2\xee</p>\r\n");
        QVERIFY(QFile::link(m_dir.filePath("secret.txt"), m_dir.filePath("site/out.txt")));
    }

    void servesOnLoopbackFreePort() {
        PreviewServer server(site());
        QVERIFY(server.start());
        QVERIFY(server.port() != 0);
        // The space in the name must leave as %20, or it would split the request line.
        QCOMPARE(server.addressOf("my page.html").toString(QUrl::FullyEncoded),
                 QString("http://127.0.0.1:%1/my%20page.html").arg(server.port()));
        const QByteArray answer = get(server.port(), "/index.html");
        QCOMPARE(statusOf(answer), QByteArray("HTTP/1.1 200 OK"));
        QVERIFY(answer.contains("\r\nContent-Type: text/html\r\n"));
        QVERIFY(answer.contains("\r\nContent-Length: 12\r\n"));
        QCOMPARE(bodyOf(answer), QByteArray("<p>\xe9\xf2\xee</p>\r\n"));
        // "localhost" is the loopback address too.
        QCOMPARE(statusOf(get(server.port(), "/", "localhost:" + QByteArray::number(server.port()))),
                 QByteArray("HTTP/1.1 200 OK"));
    }

    // Larger than the socket takes at once: sent in pieces, all of it.
    void largeFileArrivesWhole() {
        QByteArray big;
        // Running numbers make the content differ from place to place, so a piece lost, repeated
        // or swapped shows in the comparison. The loop stops at the first number that reaches 3
        // MiB.
        for (int i = 0; big.size() < 3 * 1024 * 1024; ++i) big += QByteArray::number(i) + ' ';
        write(m_dir.filePath("site/big.txt"), big);
        PreviewServer server(site());
        QVERIFY(server.start());
        const QByteArray answer = exchange(
            server.port(), "GET /big.txt HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n\r\n",
            20000);
        // The sizes come first, so that a cut answer fails with two readable numbers.
        QCOMPARE(bodyOf(answer).size(), big.size());
        QVERIFY(bodyOf(answer) == big);
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("request"); // PORT stands for the server's port
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("dot dot") << QByteArray("GET /../secret.txt HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
                                 << QByteArray("HTTP/1.1 403 Forbidden");
        QTest::newRow("encoded dots") << QByteArray("GET /%2e%2e/secret.txt HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
                                      << QByteArray("HTTP/1.1 403 Forbidden");
        QTest::newRow("link outside") << QByteArray("GET /out.txt HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
                                      << QByteArray("HTTP/1.1 403 Forbidden");
        QTest::newRow("missing") << QByteArray("GET /none.html HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
                                 << QByteArray("HTTP/1.1 404 Not Found");
        // The connection itself still goes to the loopback address and index.html exists, so only
        // the name in Host can cause this 403.
        QTest::newRow("another name for the loopback")
            << QByteArray("GET /index.html HTTP/1.1\r\nHost: rebound.example:PORT\r\n\r\n")
            << QByteArray("HTTP/1.1 403 Forbidden");
        QTest::newRow("no host") << QByteArray("GET /index.html HTTP/1.0\r\n\r\n")
                                 << QByteArray("HTTP/1.1 403 Forbidden");
        QTest::newRow("post") << QByteArray("POST /index.html HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
                              << QByteArray("HTTP/1.1 405 Method Not Allowed");
        QTest::newRow("garbage") << QByteArray("\x16\x03\x01 hello\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
        // No blank line follows the 65536 letters, so the server has to answer by size, without
        // waiting for the head to end.
        QTest::newRow("endless head") << "GET / HTTP/1.1\r\nX: " + QByteArray(64 * 1024, 'a')
                                      << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
    }
    void refusals() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        PreviewServer server(site());
        QVERIFY(server.start());
        const QByteArray answer = exchange(server.port(), request.replace("PORT", QByteArray::number(server.port())));
        QCOMPARE(statusOf(answer), status);
        // This holds for the path as well as the content: an error page that repeats
        // "/../secret.txt" would fail here too.
        QVERIFY(!answer.contains("secret"));
    }

    void headSendsNoBody() {
        PreviewServer server(site());
        QVERIFY(server.start());
        const QByteArray answer = exchange(server.port(), "HEAD /index.html HTTP/1.1\r\nHost: 127.0.0.1:"
                                                              + QByteArray::number(server.port()) + "\r\n\r\n");
        QVERIFY(answer.contains("\r\nContent-Length: 12\r\n"));
        // The file itself ends in "</p>" and a single line end, so an answer that carried the body
        // could not end in a blank line.
        QVERIFY(answer.endsWith("\r\n\r\n"));
    }

    // A head that trickles in and never ends is dropped at its deadline,
    // and connections past the limit are closed at once; others still work.
    void requestsAreBounded() {
        PreviewServer server(site(), PreviewServer::Limits{.headMs = 300, .idleMs = 300, .connections = 2});
        QVERIFY(server.start());
        QTcpSocket slow, second, third;
        for (QTcpSocket *s : {&slow, &second, &third}) {
            // The system completes a connection before the server accepts it, so the third one may
            // connect as well. Its refusal shows only afterwards, as a close.
            s->connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(s->waitForConnected(2000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(third.state(), QAbstractSocket::UnconnectedState, 2000);
        QElapsedTimer clock;
        clock.start();
        // One byte every 20 ms keeps the connection far from 300 ms of silence, so what ends it
        // must be a deadline for the whole head. The 3000 ms bound stops the loop if the server
        // never closes. qWait also runs the event loop, which the server in this same thread needs
        // to work at all.
        while (slow.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 3000) {
            slow.write("G"); // never completes the head
            QTest::qWait(20);
        }
        QCOMPARE(slow.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(clock.elapsed() < 2000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QAbstractSocket::UnconnectedState, 2000);
        // With a limit of two, this succeeds only if the dropped connections no longer count.
        QCOMPARE(statusOf(get(server.port(), "/index.html")), QByteArray("HTTP/1.1 200 OK"));
    }
};

QTEST_GUILESS_MAIN(TestPreviewServer)
#include "tst_previewserver.moc"
