// Replace All in the editor: the lines it rewrites in one edit keep what is
// attached to them, so a file with mixed line breaks is saved with its own
// breaks and bookmarks stay on their lines.
#include "app/Editor.h"
#include "search/EditorTargets.h"
#include "search/core/TemplateSearch.h"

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

    // The listeners of the editor's change notices (spelling, line breaks,
    // long lines) hear of the rewrite as of any edit: the old lines taken
    // out, the new ones put in.
    void listenersHearTheRewrite() {
        Editor e;
        e.loadFileBytes(QByteArray("x a1\ny a2\nz\n"), false);
        QStringList heard;
        connect(&e, &QsciScintillaBase::SCN_MODIFIED, &e,
                [&heard](int position, int type, const char *text, int length, int linesAdded, int, int, int, int,
                         int) {
                    if (type & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT))
                        heard << QStringLiteral("%1 %2 %3 %4")
                                     .arg(type & QsciScintilla::SC_MOD_INSERTTEXT ? "in" : "out")
                                     .arg(position)
                                     .arg(QString::fromUtf8(text, length))
                                     .arg(linesAdded);
                });
        EditorSearchTarget target(e);
        QCOMPARE(Search::searchReplace(target, QStringLiteral("a"), QStringLiteral("bb"),
                                       SearchOption::Replace | SearchOption::ReplaceAll | SearchOption::EntireScope),
                 2);
        QCOMPARE(heard, (QStringList{"out 0 x a1\ny a2 -1", "in 0 x bb1\ny bb2 1"}));
    }

    // A template replace-all rewrites the span from its first to its last
    // match in one edit: the breaks and bookmarks inside it stay, also
    // through undo, and a bookmark can still be found.
    void templateReplaceAllKeepsLineMarkers() {
        Editor e;
        e.loadFileBytes(QByteArray("a1\r\na2\na3\r\na4\ra5\r\n"), false);
        e.setBookmark(3, 3, 1);
        EditorTemplateDocument document(e);
        Search::TemplateRequest request;
        request.pattern = QStringLiteral("a");
        request.replacement = QStringLiteral("bb");
        request.replaceMode = request.replaceAll = true;
        Search::templateSearch(document, request, [](const QString &) { return true; });
        const auto saved = [&e] {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            e.writeText(buffer, e.fileFormat());
            return buffer.data();
        };
        QCOMPARE(saved(), QByteArray("bb1\r\nbb2\nbb3\r\nbb4\rbb5\r\n"));
        int line = 0;
        QVERIFY(e.bookmark(3, &line, nullptr));
        QCOMPARE(line, 3);
        e.undo();
        QCOMPARE(saved(), QByteArray("a1\r\na2\na3\r\na4\ra5\r\n"));
        QVERIFY(e.bookmark(3, &line, nullptr));
        QCOMPARE(line, 3);
    }
};

VELMORA_TEST_MAIN(TestEditorReplaceAll)
#include "tst_editorreplaceall.moc"
