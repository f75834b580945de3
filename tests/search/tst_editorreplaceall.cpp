// Replace All in the editor: the lines it rewrites in one edit keep what is
// attached to them, so a file with mixed line breaks is saved with its own
// breaks and bookmarks stay on their lines.
#include "app/Editor.h"
#include "search/EditorTargets.h"

#include "support/TestMain.h"

#include <QBuffer>
#include <QTest>

using Search::SearchOption;

class TestEditorReplaceAll : public QObject {
    Q_OBJECT
private slots:
    void keepsLineMarkers() {
        Editor e;
        // CR LF is the main form; line 1 ends in LF, line 3 in CR.
        e.loadFileBytes(QByteArray("a1\r\na2\na3\r\na4\ra5\r\n"), false);
        QCOMPARE(e.ownLineBreaks().size(), 2);
        e.SendScintilla(QsciScintilla::SCI_MARKERADD, 2UL, 1L); // a bookmark on line 2
        EditorSearchTarget target(e);
        const int found = Search::searchReplace(target, QStringLiteral("a"), QStringLiteral("bb"),
                                                SearchOption::Replace | SearchOption::ReplaceAll
                                                    | SearchOption::EntireScope | SearchOption::MatchCase);
        QCOMPARE(found, 5);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(e.writeText(out, e.fileFormat()));
        QCOMPARE(out.data(), QByteArray("bb1\r\nbb2\nbb3\r\nbb4\rbb5\r\n"));
        for (unsigned long line = 0; line < 5; ++line)
            QCOMPARE(e.SendScintilla(QsciScintilla::SCI_MARKERGET, line) & 2L, line == 2 ? 2L : 0L);

        // Undo gives the file back with its own breaks; redo the replaced text with them.
        const auto saved = [&e] {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            e.writeText(buffer, e.fileFormat());
            return buffer.data();
        };
        e.undo();
        QCOMPARE(saved(), QByteArray("a1\r\na2\na3\r\na4\ra5\r\n"));
        e.redo();
        QCOMPARE(saved(), QByteArray("bb1\r\nbb2\nbb3\r\nbb4\rbb5\r\n"));
        QCOMPARE(e.SendScintilla(QsciScintilla::SCI_MARKERGET, 2UL) & 2L, 2L);
    }
};

VELMORA_TEST_MAIN(TestEditorReplaceAll)
#include "tst_editorreplaceall.moc"
