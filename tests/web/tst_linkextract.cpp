// Link extraction, resolution and the local file test, without a window or
// a network.
#include "web/core/LinkExtract.h"
#include "web/core/LinkTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates missing parent folders, which "img/p.png" relies on. QVERIFY returns from this helper
// only, and the file is closed, and so flushed, when `f` goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Follows a link through its stages: links() and anchors() check what is found in page text,
// resolve() what a link points to, and localLinks() whether a local target exists. Qt Test pairs a
// slot with the one of the same name ending in "_data" and runs it once for each row of that
// table. Only localLinks() touches files, in a new temporary folder for each row.
class TestLinkExtract : public QObject {
    Q_OBJECT
private slots:
    void links_data();
    void links();
    void anchors();
    void resolve_data();
    void resolve();
    void localLinks_data();
    void localLinks();
};

void TestLinkExtract::links_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The image comes first in the text but third in the result: all hrefs are collected before
    // any src.
    QTest::newRow("hrefs first, then srcs, in text order")
        << R"(<img src="a.png"><a href="x.html">x</a><script src="b.js"></script><a href="y.html">)"
        << QStringList{"x.html", "y.html", "a.png", "b.js"};
    QTest::newRow("names in any case") << R"(<A HREF="up.html"><IMG Src="p.gif"><a hReF="m.html">)"
                                       << QStringList{"up.html", "m.html", "p.gif"};
    // A repeated link is kept, so that each place can be reported. An empty value gives no entry.
    QTest::newRow("duplicates stay, empty values go")
        << R"(<a href="d.html"><a href=""><a href="d.html"><img src="">)" << QStringList{"d.html", "d.html"};
    // The marker is the exact text of the name, the equals sign and a double quote, with nothing
    // between them. Other spellings that HTML allows yield no link.
    QTest::newRow("single quotes, no quotes, blanks around = are not found")
        << R"(<a href='s.html'><a href=n.html><a href = "b.html"><a href= "c.html">)" << QStringList{};
    // The last value has no closing quote and is dropped, while the link before it stays.
    QTest::newRow("unclosed value ends the pass") << R"(<a href="ok.html"><a href="open)" << QStringList{"ok.html"};
    QTest::newRow("value runs to the next quote, blanks and Cyrillic kept")
        << QString::fromUtf8(R"(<a href="мой файл.html">Ссылка</a><a href="http://пример.рф/путь">)")
        << QStringList{QString::fromUtf8("мой файл.html"), QString::fromUtf8("http://пример.рф/путь")};
    // Only ASCII letters fold to the marker's letters.
    QTest::newRow("no other letter folds to the marker") << QString::fromUtf8(R"(<img ſrc="x.png">)") << QStringList{};
    QTest::newRow("empty text") << QString() << QStringList{};
}

void TestLinkExtract::links() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(LinkExtract::links(text), expected);
}

void TestLinkExtract::anchors() {
    // Anchors are read more freely than links: unquoted and single-quoted values count too. An id
    // counts on any element here, but a name only on <a>, so the input's "field" is left out, as
    // is "data-id". The ">" inside the quoted title must not end the tag, or "after" would be
    // missed.
    const QString page =
        QStringLiteral(R"(<h1 id="top">T</h1><A NAME=old>x</A><a name='q'>)"
                       R"(<div data-id="no" ID="Sec 2"><input name="field"><p title="a > b" id=after>)");
    const QSet<QString> expected{"top", "old", "q", "Sec 2", "after"};
    QCOMPARE(LinkExtract::anchors(page), expected);
}

void TestLinkExtract::resolve_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("where"); // the path, or the address as sent
    QTest::addColumn<QString>("fragment");
    // The kinds travel through the table as int, so the enum needs no registration as a meta type.
    const int file = int(LinkTarget::Kind::File), web = int(LinkTarget::Kind::Web),
              none = int(LinkTarget::Kind::Unsupported);
    QTest::newRow("relative to the page's folder") << "sub/b.html" << file << "/site/sub/b.html"
                                                   << "<none>";
    QTest::newRow("parent folder") << "../up.html" << file << "/up.html"
                                   << "<none>";
    // A bare fragment points to the page itself, so the path is that of the page.
    QTest::newRow("in-page anchor") << "#top" << file << "/site/page.html"
                                    << "top";
    // The fragment is split off first and then decoded: "part%20two" becomes "part two".
    QTest::newRow("anchor in another page") << "b.html#part%20two" << file << "/site/b.html"
                                            << "part two";
    QTest::newRow("percent-encoded name, query dropped") << "a%20b.html?x=1" << file << "/site/a b.html"
                                                         << "<none>";
    QTest::newRow("file address") << "file:///tmp/x.html" << file << "/tmp/x.html"
                                  << "<none>";
    // The fragment is not part of the address that is sent.
    QTest::newRow("https stays https") << "https://example.org/a#frag" << web << "https://example.org/a"
                                       << "";
    QTest::newRow("http in capitals") << "HTTP://Example.ORG/" << web << "http://example.org/"
                                      << "";
    // An address without a scheme would take that of the page. The page here is a local file, so
    // http is used instead.
    QTest::newRow("network path is http") << "//example.org/x" << web << "http://example.org/x"
                                          << "";
    // Outer blanks are trimmed, while the inner one is kept and sent as %20.
    QTest::newRow("blanks around, blank inside")
        << "  http://example.org/a b.html " << web << "http://example.org/a%20b.html"
        << "";
    // The two parts are encoded differently: the domain as Punycode, the path as percent-encoded
    // UTF-8.
    QTest::newRow("Cyrillic domain and path")
        << QString::fromUtf8("http://пример.рф/путь/файл.html") << web
        << "http://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C/%D1%84%D0%B0%D0%B9%D0%BB.html"
        << "";
    QTest::newRow("mail address") << "mailto:a@example.org" << none << ""
                                  << "";
    QTest::newRow("script") << "javascript:void(0)" << none << ""
                            << "";
}

void TestLinkExtract::resolve() {
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(QString, where);
    QFETCH(QString, fragment);
    // The page is only a base path here and no such file is created: the expected paths follow
    // from the text of the link alone.
    const LinkTarget target = LinkTargets::resolve(link, QStringLiteral("/site/page.html"));
    QCOMPARE(int(target.kind), kind);
    if (target.kind == LinkTarget::Kind::File) {
        QCOMPARE(target.path, where);
        QCOMPARE(target.fragment.value_or(QStringLiteral("<none>")), fragment);
    } else if (target.kind == LinkTarget::Kind::Web) {
        // toEncoded() gives plain ASCII, so reading it as Latin-1 loses nothing.
        QCOMPARE(QString::fromLatin1(target.url.toEncoded()), where);
    }
}

// The files these rows name are written by localLinks(), so a new row may need a new file there.
void TestLinkExtract::localLinks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("verdict"); // "good", "bad" or "web"
    QTest::newRow("file beside the page") << "b.html"
                                          << "good";
    QTest::newRow("file in a sub-folder") << "img/p.png"
                                          << "good";
    QTest::newRow("missing file") << "missing.html"
                                  << "bad";
    // The temporary folder is not known when the table is built. localLinks() replaces "<dir>"
    // with its path.
    QTest::newRow("absolute path") << "<dir>/b.html"
                                   << "good";
    QTest::newRow("name with a blank") << "my page.html"
                                       << "good";
    QTest::newRow("same name percent-encoded") << "my%20page.html"
                                               << "good";
    // The name must work as it stands, though "%" normally starts an escape. Together with the row
    // above, both the literal and the decoded reading of a name have to be accepted.
    QTest::newRow("literal name with a percent sign") << "100%.html"
                                                      << "good";
    QTest::newRow("Cyrillic file name") << QString::fromUtf8("файл.html") << "good";
    QTest::newRow("anchor of the page") << "#top"
                                        << "good";
    QTest::newRow("name anchor of the page") << "#old"
                                             << "good";
    QTest::newRow("missing anchor of the page") << "#nowhere"
                                                << "bad";
    // An empty fragment needs no matching anchor in the page.
    QTest::newRow("empty fragment is the top") << "#"
                                               << "good";
    QTest::newRow("anchor in another page") << "b.html#part"
                                            << "good";
    // "top" exists in page.html but not in b.html, so the anchor must be looked up in the file the
    // link names.
    QTest::newRow("missing anchor in another page") << "b.html#top"
                                                    << "bad";
    QTest::newRow("anchor ids are case-sensitive") << "b.html#PART"
                                                   << "bad";
    // The image has no anchors at all, yet the link is good because the file exists.
    QTest::newRow("fragment of an image is not looked for") << "img/p.png#x"
                                                            << "good";
    QTest::newRow("folder") << "img/"
                            << "good";
    // An address that is neither a file nor on the web cannot be tested and is reported as bad.
    QTest::newRow("mail address") << "mailto:a@example.org"
                                  << "bad";
    QTest::newRow("web address is left to the probe") << "https://example.org/"
                                                      << "web";
}

void TestLinkExtract::localLinks() {
    QFETCH(QString, link);
    QFETCH(QString, verdict);
    // A new folder for each row, removed at the end, so no row sees the files of another.
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    writeFile(page, R"(<h1 id="top">Top</h1><a name="old"></a>)");
    writeFile(dir.filePath(QStringLiteral("b.html")), "<p id=\"part\">b</p>");
    writeFile(dir.filePath(QStringLiteral("img/p.png")), "PNG");
    writeFile(dir.filePath(QStringLiteral("my page.html")), "x");
    writeFile(dir.filePath(QStringLiteral("100%.html")), "x");
    writeFile(dir.filePath(QString::fromUtf8("файл.html")), "x");
    // Must come before the test below, as the link would otherwise name a folder called "<dir>".
    link.replace(QStringLiteral("<dir>"), dir.path());

    LocalLinks local(page);
    const auto outcome = local.test(link);
    // A web link comes back as an address and not as a verdict. The test ends there and sends no
    // request.
    if (verdict == QLatin1StringView("web")) {
        QVERIFY(std::holds_alternative<QUrl>(outcome));
        return;
    }
    // Checked first because std::get throws when the variant holds the other type.
    QVERIFY(std::holds_alternative<LinkVerdict>(outcome));
    const LinkVerdict v = std::get<LinkVerdict>(outcome);
    QCOMPARE(v.good, verdict == QLatin1StringView("good"));
    // A reason accompanies a bad link and never a good one, the same rule the web probe is held
    // to.
    QCOMPARE(v.reason.isEmpty(), v.good);
}

// Runs with a QCoreApplication, so the test needs no window system.
QTEST_GUILESS_MAIN(TestLinkExtract)
#include "tst_linkextract.moc"
