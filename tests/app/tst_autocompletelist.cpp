// Autocomplete list files: long entries parse in linear time, and names that
// are not regular files (devices, FIFOs) or are huge are refused unread.
#include "app/core/AutoCompleteList.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

// An equals-form list of `lines` text lines, `perEntry` lines to an entry.
QString listOf(int lines, int perEntry) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        if (i % perEntry == 0) text += QStringLiteral("entry%1\n").arg(i);
        text += QStringLiteral("=line %1 of a long entry\n").arg(i);
    }
    return text;
}

// The best of three parses, in nanoseconds; -1 when the list came out wrong.
qint64 bestParseNs(const QString &content, int expectedEntries) {
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const AutoCompleteList list = AutoCompleteList::parse(content);
        best = std::min(best, t.nsecsElapsed());
        if (list.entries().size() != expectedEntries) return -1;
    }
    return best;
}

struct LoadOutcome {
    bool threw = false;
    QString message;
};

// Loads on a thread of its own, so that a read that blocks fails the test
// instead of hanging it; nullopt when the load has not ended in time.
std::optional<LoadOutcome> loadWithin(const QString &path, std::chrono::seconds limit) {
    auto promise = std::make_shared<std::promise<LoadOutcome>>();
    std::future<LoadOutcome> result = promise->get_future();
    std::thread([promise, path] {
        LoadOutcome outcome;
        try {
            AutoCompleteList::load(path);
        } catch (const std::runtime_error &e) {
            outcome = {true, QString::fromUtf8(e.what())};
        }
        promise->set_value(outcome);
    }).detach();
    if (result.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return result.get();
}

} // namespace

class TestAutoCompleteList : public QObject {
    Q_OBJECT

private slots:
    void longEntryParsesInLinearTime() {
        // The same 40000 lines as one entry and as 4000 short ones: in linear
        // time both take about as long; a reader that copies an entry's text
        // for each of its lines takes seconds for the long one.
        constexpr int kLines = 40000;
        const qint64 spread = bestParseNs(listOf(kLines, 10), kLines / 10);
        const qint64 single = bestParseNs(listOf(kLines, kLines), 1);
        QVERIFY(spread > 0 && single > 0);
        QVERIFY2(
            single < 5 * spread || single < 200'000'000,
            qPrintable(QStringLiteral("one entry: %1 ms, short entries: %2 ms").arg(single / 1e6).arg(spread / 1e6)));
    }

    void specialFilesAreRefusedUnread_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("device") << "device";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("over the size limit") << "huge";
    }
    void specialFilesAreRefusedUnread() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = QStringLiteral("/dev/zero");
        if (kind == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("list.dci"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("huge")) {
            path = dir.filePath(QStringLiteral("list.dci"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(AutoCompleteList::kMaxFileBytes + 1)); // sparse: no disk used
        }
        const auto outcome = loadWithin(path, std::chrono::seconds(10));
        QVERIFY2(outcome, "the load did not return");
        QVERIFY(outcome->threw);
        QVERIFY2(outcome->message.contains(path), qPrintable(outcome->message));
    }

    void missingFileGivesEmptyList() {
        QTemporaryDir dir;
        QVERIFY(AutoCompleteList::load(dir.filePath(QStringLiteral("none.dci"))).isEmpty());
        QVERIFY(AutoCompleteList::load(QString()).isEmpty());
    }
};

QTEST_MAIN(TestAutoCompleteList)
#include "tst_autocompletelist.moc"
