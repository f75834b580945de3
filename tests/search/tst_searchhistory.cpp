// Tests of the search history files.
#include "convert/core/Cp1251.h"
#include "search/core/SearchErrors.h"
#include "search/core/SearchHistory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Search;

// Each test gives SearchHistory its own file name inside one shared temporary folder, so no test
// sees what another wrote and the order of the tests does not matter.
class SearchHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void missingFileIsEmpty();
    void loadKeepsFirstTen();
    void addRule();
    void saveWritesSingleByteLines();
    void saveIntoMissingFolderThrows();

private:
    QTemporaryDir m_dir;
};

void SearchHistoryTest::missingFileIsEmpty() {
    // The name lies in an existing folder but no file was ever written there, so load must take a
    // missing file as an empty history and not throw.
    SearchHistory history(m_dir.filePath(u"none.hst"_qs));
    history.load();
    QVERIFY(history.entries().isEmpty());
}

void SearchHistoryTest::loadKeepsFirstTen() {
    const QString path = m_dir.filePath(u"long.hst"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Odd numbers end in CR LF and even ones in a bare LF, so load has to strip both kinds. A
    // leftover CR would make the first entry differ from "1".
    for (int i = 1; i <= 12; ++i) file.write(QByteArray::number(i) + (i % 2 ? "\r\n" : "\n"));
    file.close();

    SearchHistory history(path);
    history.load();
    QCOMPARE(history.entries(),
             (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs, u"9"_qs, u"10"_qs}));
}

void SearchHistoryTest::addRule() {
    SearchHistory history(m_dir.filePath(u"add.hst"_qs));
    for (int i = 1; i <= 10; ++i) history.add(QString::number(i));
    // An empty text is not an entry: the list stays at ten with "10" in front.
    history.add(QString());
    QCOMPARE(history.entries().size(), 10);
    QCOMPARE(history.entries().first(), u"10"_qs);

    history.add(u"Слово"_qs);
    QCOMPARE(history.entries().size(), 10);
    QCOMPARE(history.entries().first(), u"Слово"_qs);
    // New entries go in front and the oldest falls out at the end. Ten entries run from "10" down
    // to "1", so adding an eleventh drops "1" and leaves "2" last.
    QCOMPARE(history.entries().last(), u"2"_qs);

    // Another letter case is the same entry and does not move it.
    history.add(u"9"_qs);
    history.add(u"СЛОВО"_qs);
    QCOMPARE(history.entries().first(), u"Слово"_qs);
    QCOMPARE(history.entries().at(2), u"9"_qs);
}

void SearchHistoryTest::saveWritesSingleByteLines() {
    const QString path = m_dir.filePath(u"saved.hst"_qs);
    SearchHistory history(path);
    history.add(u"второй"_qs);
    history.add(u"first"_qs);
    history.save();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The newest entry comes first and each line, the last one too, ends in CR LF.
    QCOMPARE(file.readAll(), QByteArray("first\r\n") + Cp1251::encode(u"второй"_qs) + "\r\n");

    SearchHistory reread(path);
    reread.load();
    QCOMPARE(reread.entries(), history.entries());
}

void SearchHistoryTest::saveIntoMissingFolderThrows() {
    // The folder "cfg" is not created, and save is expected to report the path it was given
    // instead of making the folder.
    const QString path = m_dir.filePath(u"cfg/search.hst"_qs);
    SearchHistory history(path);
    history.add(u"x"_qs);
    try {
        history.save();
        QFAIL("no exception");
    } catch (const FileAccessError &error) {
        QCOMPARE(error.filePath(), path);
    }
}

QTEST_GUILESS_MAIN(SearchHistoryTest)
#include "tst_searchhistory.moc"
