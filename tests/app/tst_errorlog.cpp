// Error records: the three lines and the full-stop rule.
#include "app/core/ErrorLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

// Pins down the text of an error record twice: formatRecord is called with fixed values and its
// string compared, then write puts an exception's record into a temporary file that is read back
// as bytes. Both tests rest on CRLF line ends.
class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    void record_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("secondLine");
        QTest::newRow("full stop added") << "Cannot open file"
                                         << "Cannot open file.";
        QTest::newRow("ends in a full stop") << "Done."
                                             << "Done.";
        // The last character '!' (0x21) sorts below '.' (0x2E), and so does ')' (0x29) in the next
        // row; such messages stay as they are.
        QTest::newRow("ends below the full stop") << "What?!"
                                                  << "What?!";
        QTest::newRow("ends in a closing bracket") << "x (y)"
                                                   << "x (y)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void record() {
        QFETCH(QString, message);
        QFETCH(QString, secondLine);
        const QDateTime when(QDate(2026, 12, 20), QTime(9, 5, 7));
        const QString r = ErrorLog::formatRecord(when, "FileError", "velmora", 0xABC, message);
        const QStringList lines = r.split("\r\n");
        // The record ends in CRLF, so splitting gives two lines and an empty third piece.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(". Exception FileError in module velmora at 00000ABC."));
        QCOMPARE(lines[1], secondLine);
        QCOMPARE(lines[2], QString());
    }

    void recordIsCutTo512() {
        // The limit covers the whole record, first line included, not just the message.
        const QString r = ErrorLog::formatRecord(QDateTime::currentDateTime(), "E", "m", 0, QString(2000, 'x'));
        QCOMPARE(r.size(), 512);
    }

    void appendAddsAnEmptyLine() {
        QTemporaryDir dir;
        const QString log = dir.filePath("errors.log");
        const std::runtime_error e("boom");
        ErrorLog::write(log, &e);
        ErrorLog::write(log, &e);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 7); // two records of three lines, and the end
        QVERIFY(lines[0].contains("Exception std::runtime_error in module"));
        // Splitting at LF alone leaves the CR on each line.
        QCOMPARE(lines[1], QByteArray("boom.\r"));
        QCOMPARE(lines[2], QByteArray("\r"));
    }
};

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
