// The network module: the program starts without Qt Network, loads it with
// the first server or probe, and the web test and the preview server work
// through it against each other on the loopback address.
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"
#include "web/LinkProbe.h"
#include "web/PreviewServer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether the process has mapped a library whose name holds `name`.
bool loaded(const QByteArray &name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class TestNetworkModule : public QObject {
    Q_OBJECT

private slots:
    void loadedOnFirstUse() {
        MainWindowFixture f;
        f.show();
        QVERIFY2(!loaded("libQt6Network"), "the main window loaded Qt Network");

        QTemporaryDir site;
        QFile page(site.filePath(QStringLiteral("page.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<p>page</p>");
        page.close();
        PreviewServer server(site.path());
        QVERIFY(server.start());
        QVERIFY(loaded("libQt6Network"));

        QtLinkProbe probe;
        QSignalSpy spy(&probe, &LinkProbe::answered);
        probe.start(1, server.addressOf(QStringLiteral("page.html")));
        probe.start(2, server.addressOf(QStringLiteral("missing.html")));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
        for (const QList<QVariant> &answer : std::as_const(spy)) {
            const bool good = answer.at(0).toInt() == 1;
            QCOMPARE(answer.at(1).toBool(), good);
            if (!good) QCOMPARE(answer.at(2).toString(), QStringLiteral("Status 404."));
        }
    }
};

VELMORA_TEST_MAIN(TestNetworkModule)
#include "tst_networkmodule.moc"
