// The LASTDOCUMENTS section: what is written, and what is made of a section
// that was edited by hand or cut short.
#include "app/core/LastDocumentsList.h"

#include <QTest>

using Section = QHash<QString, QString>;
using Bookmarks = QList<LastDocument::Bookmark>;

// Checks both directions of the list of last documents without a window or a settings file:
// lastDocumentsSection turns a LastDocuments into ordered key and value pairs, and
// parseLastDocuments builds one from a hash of such pairs. The two tests share no data, so a
// change of the format has to be made in both. In the text, files and the active document count
// from 1; in memory the active one is an index from 0, with -1 for none.
class TestLastDocumentsList : public QObject {
    Q_OBJECT
private slots:
    void written() {
        LastDocuments last;
        // A bookmark is written as number:line:column, so {9, 5, 4} becomes "9:5:4". The path with
        // an equals sign must come out unchanged.
        last.documents << LastDocument{"/a/one.html", 3, 7, {{0, 2, 1}, {9, 5, 4}}}
                       << LastDocument{"/b/two=2.txt", 1, 1, {}};
        last.active = 1;
        // A list, not a hash: the order of the keys is compared too, and a document without
        // bookmarks still gets its empty key.
        const QList<std::pair<QString, QString>> expected{{"Count", "2"},
                                                          {"File1", "/a/one.html"},
                                                          {"Caret1", "3,7"},
                                                          {"Bookmarks1", "0:2:1;9:5:4"},
                                                          {"File2", "/b/two=2.txt"},
                                                          {"Caret2", "1,1"},
                                                          {"Bookmarks2", ""},
                                                          {"Active", "2"}};
        QCOMPARE(lastDocumentsSection(last), expected);
    }

    // Keys as SettingsStore::readSection gives them: lower case.
    void read_data() {
        QTest::addColumn<Section>("section");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<Bookmarks>("bookmarks"); // of the first document
        // The space in "4, 2" must not spoil the caret.
        QTest::newRow("whole") << Section{{"count", "2"},     {"file1", "/a"},
                                          {"caret1", "4, 2"}, {"bookmarks1", "1:4:2;3:9:1"},
                                          {"file2", "/b"},    {"active", "2"}}
                               << QStringList{"/a", "/b"} << 1 << 4 << 2 << Bookmarks{{1, 4, 2}, {3, 9, 1}};
        QTest::newRow("empty") << Section{} << QStringList{} << -1 << 1 << 1 << Bookmarks{};
        QTest::newRow("count not a number")
            << Section{{"count", "two"}, {"file1", "/a"}} << QStringList{} << -1 << 1 << 1 << Bookmarks{};
        // The count is the largest 32-bit int, so the parser cannot afford work for each number up
        // to it.
        QTest::newRow("huge count") << Section{{"count", "2147483647"}, {"file1", "/a"}} << QStringList{"/a"} << -1 << 1
                                    << 1 << Bookmarks{};
        // Active 3 means File3, which moves to index 1 because File2 is missing.
        QTest::newRow("a gap keeps the active one")
            << Section{{"count", "3"}, {"file1", "/a"}, {"file3", "/c"}, {"active", "3"}} << QStringList{"/a", "/c"}
            << 1 << 1 << 1 << Bookmarks{};
        QTest::newRow("caret and bookmarks that cannot be read")
            << Section{{"count", "1"},
                       {"file1", "/a"},
                       {"caret1", "0,3"},
                       {"bookmarks1", "10:1:1;x:2:2;2:3;4:0:1;5:6:7"},
                       {"active", "9"}}
            << QStringList{"/a"} << -1 << 1 << 1 << Bookmarks{{5, 6, 7}};
    }
    void read() {
        QFETCH(Section, section);
        QFETCH(QStringList, paths);
        QFETCH(int, active);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(Bookmarks, bookmarks);
        const LastDocuments last = parseLastDocuments(section);
        QStringList got;
        for (const LastDocument &d : last.documents) got << d.path;
        QCOMPARE(got, paths);
        QCOMPARE(last.active, active);
        // Without documents there is no first one to index, so the row's caret and bookmarks go
        // unchecked.
        if (last.documents.isEmpty()) return;
        QCOMPARE(last.documents[0].line, line);
        QCOMPARE(last.documents[0].column, column);
        QCOMPARE(last.documents[0].bookmarks, bookmarks);
    }
};

QTEST_GUILESS_MAIN(TestLastDocumentsList)
#include "tst_lastdocumentslist.moc"
