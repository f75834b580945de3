// The validator page's check (data/validator/xhtml-check.js), run in a
// script engine: well-formed pages pass, each fault is listed with its line.
#include <QFile>
#include <QJSEngine>
#include <QTest>

class TestXhtmlCheck : public QObject {
    Q_OBJECT

    QJSEngine m_engine;
    QJSValue m_check;

private slots:
    void initTestCase() {
        QFile script(qEnvironmentVariable("VELMORA_SOURCE_DIR") + "/data/validator/xhtml-check.js");
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QJSValue loaded = m_engine.evaluate(QString::fromUtf8(script.readAll()), script.fileName());
        QVERIFY2(!loaded.isError(), qPrintable(loaded.toString()));
        m_check = m_engine.globalObject().property("checkXhtml");
        QVERIFY(m_check.isCallable());
    }

    void faults_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected"); // "line: part of the message", in order
        QTest::newRow("well-formed") << "<?xml version=\"1.0\"?>\r\n"
                                        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\">\r\n"
                                        "<html><head><title>a &amp; b &#169; &#xA9; &nbsp;</title></head>\r\n"
                                        "<body><p class='c' id=\"i\">x<br/><![CDATA[ <&> ]]><!-- c --></p></body>"
                                        "</html>\r\n"
                                     << QStringList();
        QTest::newRow("unclosed, reported where opened")
            << "<html>\n<body>\n<p>one\n<p>two</p>\n</body>\n</html>" << QStringList{"3: <p> is not closed"};
        QTest::newRow("CR breaks count") << "<html>\r<body>\r<div>\r</body></html>"
                                         << QStringList{"3: <div> is not closed"};
        QTest::newRow("stray end tag") << "<html>\n</p>\n</html>" << QStringList{"2: </p> has no open element"};
        QTest::newRow("attributes") << "<html>\n<input checked value=1 a=\"x\"b=\"y\" a=\"z\" t=\"<\"/>\n</html>"
                                    << QStringList{"2: \"checked\" has no value", "2: must be in quotes",
                                                   "2: separated by white space", "2: \"a\" is given twice",
                                                   "2: \"<\" in the value"};
        QTest::newRow("ampersand and less-than")
            << "<html>\nAT&T &amp x < y\n</html>"
            << QStringList{"2: starts no character reference", "2: starts no character reference", "2: starts no tag"};
        QTest::newRow("upper case") << "<html><BR/></html>" << QStringList{"1: <BR> must be lower case"};
        QTest::newRow("two roots") << "<html></html>\n<p/>" << QStringList{"2: Second root element"};
        QTest::newRow("text outside") << "hello <html></html>" << QStringList{"1: Text outside the root"};
        QTest::newRow("comment") << "<html>\n<!-- a -- b -->\n<!-- open\n</html>"
                                 << QStringList{"1: <html> is not closed", "2: \"--\" inside a comment",
                                                "3: Comment is not closed"};
        QTest::newRow("nothing") << "" << QStringList{"1: no root element"};
    }
    void faults() {
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        const QJSValue result = m_check.call({page});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QStringList got;
        for (int i = 0, n = result.property("length").toInt(); i < n; ++i) {
            const QJSValue fault = result.property(quint32(i));
            got << QString::number(fault.property("line").toInt()) + ": " + fault.property("message").toString();
        }
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString line = expected[i].section(": ", 0, 0), part = expected[i].section(": ", 1);
            QVERIFY2(got[i].startsWith(line + ": ") && got[i].contains(part), qPrintable(got.join(" | ")));
        }
    }
};

QTEST_GUILESS_MAIN(TestXhtmlCheck)
#include "tst_xhtmlcheck.moc"
