// Which file a preview request names: files of the served folder are found,
// every way out of it is refused.
#include "web/core/PreviewRequest.h"
#include "web/core/ServedPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Checks, without any socket, the decisions behind a preview request: which file a target names,
// how a request head is parsed, and which Host values count as loopback. initTestCase lays out a
// served folder with links, a pipe and files beside it, and the path tests only read that tree.
// The two tables feed ServedPath::resolve and PreviewRequest::parse row by row. The expected
// outcomes are tied to the tree, so a change to one needs a look at the other.
class TestServedPath : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString site() const { return m_dir.filePath("site"); }

    static void write(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // site/ is served; secret.txt and private/ lie beside it, outside.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir root(m_dir.path());
        // site/empty gets no index.html, which the "folder without index" row relies on.
        QVERIFY(root.mkpath("site/sub") && root.mkpath("site/empty") && root.mkpath("private"));
        write(m_dir.filePath("secret.txt"), "secret");
        write(m_dir.filePath("private/key.txt"), "key");
        write(m_dir.filePath("site/index.html"), "<p>home</p>");
        write(m_dir.filePath("site/sub/page.html"), "<p>page</p>");
        write(m_dir.filePath("site/a b.html"), "spaced");
        // The percent signs are part of the name on disk. A target decoded once reaches this file,
        // while one decoded twice would turn into "..".
        write(m_dir.filePath("site/%2e%2e"), "literal name");
        QVERIFY(QFile::link(m_dir.filePath("secret.txt"), m_dir.filePath("site/out.txt")));
        QVERIFY(QFile::link(m_dir.filePath("private"), m_dir.filePath("site/outdir")));
        // This link stays within the folder, unlike the two above: what decides is where a link
        // leads, not that it is one.
        QVERIFY(QFile::link(m_dir.filePath("site/sub/page.html"), m_dir.filePath("site/inside.html")));
        QVERIFY(QFile::link(m_dir.filePath("site"), m_dir.filePath("sitelink")));
        // Opening a pipe to read normally blocks until something writes to it, so a server that
        // tried would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("site/pipe")).constData(), 0600), 0);
    }

    void resolve_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("file"); // relative to the temporary folder, when found
        // The outcomes travel as int, so the enum needs no registration as a meta type for the
        // test columns.
        const int found = int(ServedPath::Outcome::Found), missing = int(ServedPath::Outcome::NotFound),
                  refused = int(ServedPath::Outcome::Refused), bad = int(ServedPath::Outcome::BadRequest);
        QTest::newRow("file") << QByteArray("/index.html") << found << "site/index.html";
        QTest::newRow("root is index.html") << QByteArray("/") << found << "site/index.html";
        QTest::newRow("subfolder") << QByteArray("/sub/page.html") << found << "site/sub/page.html";
        QTest::newRow("encoded space") << QByteArray("/a%20b.html") << found << "site/a b.html";
        // The query holds a way out on purpose. It must be cut off before the path is checked, or
        // this row would be refused.
        QTest::newRow("query and fragment")
            << QByteArray("/index.html?x=/../../secret.txt#a") << found << "site/index.html";
        QTest::newRow("dot and doubled slash") << QByteArray("/./sub//page.html") << found << "site/sub/page.html";
        // The expected file is the link's target, since resolve gives back the canonical path.
        QTest::newRow("link inside") << QByteArray("/inside.html") << found << "site/sub/page.html";
        QTest::newRow("double encoding is a name") << QByteArray("/%252e%252e") << found << "site/%2e%2e";
        QTest::newRow("missing") << QByteArray("/nothing.html") << missing << "";
        QTest::newRow("folder without index") << QByteArray("/empty/") << missing << "";
        QTest::newRow("dot dot") << QByteArray("/../secret.txt") << refused << "";
        QTest::newRow("dot dot deeper") << QByteArray("/sub/../../secret.txt") << refused << "";
        // This one would end at site/index.html, inside the folder, and is refused all the same: a
        // ".." step is not worked out but turned down.
        QTest::newRow("dot dot inside") << QByteArray("/sub/../index.html") << refused << "";
        QTest::newRow("encoded dots") << QByteArray("/%2e%2e/secret.txt") << refused << "";
        QTest::newRow("encoded upper case") << QByteArray("/%2E%2E%2Fsecret.txt") << refused << "";
        // Decoded, this is /sub/../../secret.txt. The check therefore has to split the path after
        // decoding, as before it there is only one long segment.
        QTest::newRow("encoded slash") << QByteArray("/sub%2f..%2f..%2fsecret.txt") << refused << "";
        QTest::newRow("backslash") << QByteArray("/..\\secret.txt") << refused << "";
        QTest::newRow("encoded backslash") << QByteArray("/..%5csecret.txt") << refused << "";
        // A C string ends at the NUL, so system calls would see index.html where the full name
        // ends in .txt.
        QTest::newRow("NUL") << QByteArray("/index.html%00.txt") << refused << "";
        QTest::newRow("link to a file outside") << QByteArray("/out.txt") << refused << "";
        QTest::newRow("link to a folder outside") << QByteArray("/outdir/key.txt") << refused << "";
        QTest::newRow("pipe") << QByteArray("/pipe") << refused << "";
        QTest::newRow("no slash") << QByteArray("index.html") << bad << "";
        QTest::newRow("absolute address") << QByteArray("http://127.0.0.1/index.html") << bad << "";
        QTest::newRow("empty") << QByteArray() << bad << "";
    }
    void resolve() {
        QFETCH(QByteArray, target);
        QFETCH(int, outcome);
        QFETCH(QString, file);
        const ServedPath::Resolution r = ServedPath::resolve(site(), target);
        QCOMPARE(int(r.outcome), outcome);
        // Both sides must be canonical, because the temporary folder may itself be reached through
        // a link. Rows with no file expect r.file to be empty.
        const QString expected = file.isEmpty() ? QString() : QFileInfo(m_dir.filePath(file)).canonicalFilePath();
        QCOMPARE(r.file, expected);
    }

    // A folder reached through a link is served as the folder it is; the
    // way out stays closed.
    void rootThroughLink() {
        const QString root = m_dir.filePath("sitelink");
        // The file's canonical path lies under site, not under sitelink, so the root has to be
        // resolved too before the two are compared.
        QCOMPARE(ServedPath::resolve(root, "/index.html").outcome, ServedPath::Outcome::Found);
        QCOMPARE(ServedPath::resolve(root, "/out.txt").outcome, ServedPath::Outcome::Refused);
        // The folder "gone" is never created: a missing root counts as not found, not as a
        // refusal.
        QCOMPARE(ServedPath::resolve(m_dir.filePath("gone"), "/index.html").outcome, ServedPath::Outcome::NotFound);
    }

    void parseHead_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("host");
        using S = PreviewRequest::State;
        // The spaces around the Host value are not part of it and must be gone from the result.
        QTest::newRow("get") << QByteArray("GET /a.html HTTP/1.1\r\nHost:  127.0.0.1:80 \r\nAccept: */*\r\n\r\n")
                             << int(S::Complete) << QByteArray("/a.html") << QByteArray("127.0.0.1:80");
        QTest::newRow("bare LF") << QByteArray("GET / HTTP/1.0\nhOsT: localhost:1\n\n") << int(S::Complete)
                                 << QByteArray("/") << QByteArray("localhost:1");
        // A missing Host is no parse error: the head is complete with an empty host, which
        // isLoopbackHost then rejects.
        QTest::newRow("no host") << QByteArray("GET / HTTP/1.0\r\n\r\n") << int(S::Complete) << QByteArray("/")
                                 << QByteArray();
        // The last line end closes the Host line only; the blank line that ends a head has yet to
        // come.
        QTest::newRow("head not ended") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n") << int(S::Incomplete)
                                        << QByteArray() << QByteArray();
        QTest::newRow("two words") << QByteArray("GET /\r\n\r\n") << int(S::Malformed) << QByteArray() << QByteArray();
        QTest::newRow("not http") << QByteArray("GET / FTP/1.0\r\n\r\n") << int(S::Malformed) << QByteArray()
                                  << QByteArray();
        QTest::newRow("header without colon")
            << QByteArray("GET / HTTP/1.1\r\nHost\r\n\r\n") << int(S::Malformed) << QByteArray() << QByteArray();
        QTest::newRow("endless header") << "GET / HTTP/1.1\r\nX: " + QByteArray(PreviewRequest::kMaxHead, 'a')
                                        << int(S::TooLarge) << QByteArray() << QByteArray();
        // The text before the letters is 19 bytes, so the head takes 19 + kMaxHead - 20 + 4 =
        // kMaxHead + 3 bytes. Its end has arrived, yet it is still too large.
        QTest::newRow("end just past the limit")
            << "GET / HTTP/1.1\r\nX: " + QByteArray(PreviewRequest::kMaxHead - 20, 'a') + "\r\n\r\n"
            << int(S::TooLarge) << QByteArray() << QByteArray();
    }
    void parseHead() {
        QFETCH(QByteArray, received);
        QFETCH(int, state);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, host);
        const PreviewRequest r = PreviewRequest::parse(received);
        QCOMPARE(int(r.state), state);
        // For the other states only the state is compared; their empty target and host columns are
        // not checked.
        if (r.state != PreviewRequest::State::Complete) return;
        QCOMPARE(r.target, target);
        QCOMPARE(r.host, host);
    }

    void loopbackHost() {
        QVERIFY(isLoopbackHost("127.0.0.1:8080", 8080));
        QVERIFY(isLoopbackHost("LocalHost:8080", 8080));
        QVERIFY(!isLoopbackHost("127.0.0.1:8081", 8080));
        // A Host without a port does not match 8080; the port is required, not assumed.
        QVERIFY(!isLoopbackHost("127.0.0.1", 8080));
        QVERIFY(!isLoopbackHost("attacker.example:8080", 8080));
        QVERIFY(!isLoopbackHost("", 8080));
    }
};

QTEST_GUILESS_MAIN(TestServedPath)
#include "tst_servedpath.moc"
