// The files behind add-on menu entries: a template's text ends at its first
// NUL, a snippet is its file's first line, and only regular files are read.
#include "addons/core/AddonFiles.h"
#include "app/core/AutoCompleteList.h"
#include "app/core/FolderEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Feeds raw bytes to templateText and snippetLine, tries read on a temporary folder, and then puts
// the program's own snippets and lists through the same functions. The tests keep three results of
// read apart: the bytes of a regular file, no value for a path where nothing exists, and a
// std::runtime_error for something that exists but is not a regular file. The last test finds its
// data through VELMORA_SOURCE_DIR, which has to be set to the source folder.
class TestAddonFiles : public QObject {
    Q_OBJECT

private slots:
    void templateText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // lines joined by "\n"
        QTest::addColumn<bool>("endsWithBreak");
        QTest::newRow("CR LF, LF and CR all end a line") << QByteArray("a\r\nb\nc\rd") << "a\nb\nc\nd" << false;
        QTest::newRow("a final break makes no empty line")
            << QByteArray("<html>\r\n</html>\r\n") << "<html>\n</html>" << true;
        // The length of 16 keeps the zero byte and what follows it. The break after "three" lies
        // behind the zero, so it does not count and endsWithBreak stays false.
        QTest::newRow("a zero byte ends the text") << QByteArray("one\r\ntwo\0three\r\n", 16) << "one\ntwo" << false;
        // These bytes are not valid UTF-8, as 0xcf would need a continuation byte where 0xf0
        // stands, so they are read as single-byte text. The row below is valid UTF-8 and is read
        // as that.
        QTest::newRow("single-byte Cyrillic")
            << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << QString::fromUtf8("Привет") << false;
        QTest::newRow("UTF-8") << QByteArray("\xd0\x9c\xd0\xb8\xd1\x80") << QString::fromUtf8("Мир") << false;
        QTest::newRow("empty") << QByteArray() << "" << false;
    }
    void templateText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, endsWithBreak);
        const FileText t = AddonFiles::templateText(bytes);
        QCOMPARE(t.text, text);
        QCOMPARE(t.endsWithBreak, endsWithBreak);
    }

    void snippetLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hasLine");
        QTest::addColumn<QString>("line");
        QTest::newRow("three lines: the first, without its break")
            << QByteArray("<br>\r\nsecond\r\nthird\r\n") << true << "<br>";
        QTest::newRow("one line without a break") << QByteArray("&nbsp;") << true << "&nbsp;";
        QTest::newRow("CR alone ends the line") << QByteArray("a\rb") << true << "a";
        // An empty first line is still a line: the result holds an empty string. Only a file
        // without any bytes gives no value, as the last row shows.
        QTest::newRow("an empty first line") << QByteArray("\nsecond") << true << "";
        QTest::newRow("single-byte Cyrillic") << QByteArray("\xe4\xe0\r\n") << true << QString::fromUtf8("да");
        QTest::newRow("an empty file has no line") << QByteArray() << false << "";
    }
    void snippetLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hasLine);
        QFETCH(QString, line);
        const std::optional<QString> got = AddonFiles::snippetLine(bytes);
        QCOMPARE(got.has_value(), hasLine);
        if (got) QCOMPARE(*got, line);
    }

    void readsOnlyRegularFiles() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x\n") == 2);
        // Closing writes out the buffered bytes, which read might not see before.
        f.close();
        QCOMPARE(AddonFiles::read(file), std::optional<QByteArray>(QByteArray("x\n")));
        QVERIFY(!AddonFiles::read(dir.filePath(QStringLiteral("gone.txt"))));
        QVERIFY(!AddonFiles::read(dir.filePath(QStringLiteral("no/such/folder.txt"))));
        QVERIFY(!AddonFiles::read(QString()));
        // A pipe would block the window for as long as nobody writes to it.
        const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
        // encodeName gives the path in the form the file system uses, since mkfifo takes bytes and
        // not a QString.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
        for (const QString &special : {fifo, dir.filePath(QStringLiteral("folder.txt"))}) {
            // QFAIL is reached only if read comes back without throwing. An exception of another
            // type is not caught here and fails the test too.
            try {
                AddonFiles::read(special);
                QFAIL(qPrintable(special + QStringLiteral(" was read")));
            } catch (const std::runtime_error &e) {
                QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot open file \"%1\"").arg(special)),
                         e.what());
            }
        }
    }

    // The shipped content: a snippet file of more than one line would lose
    // the rest, and every list entry expands with its caret in place.
    void shippedSnippetsAndListsAreWhole() {
        const QString data = qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/data");
        const auto snippets = folderEntries(data + QStringLiteral("/snippets"), QStringLiteral("*.txt"));
        QVERIFY(snippets && snippets->size() >= 15);
        for (const MenuEntry &e : *snippets) {
            // A file that cannot be found becomes empty bytes, which fail the next check because
            // they do not end with a break.
            const QByteArray bytes = AddonFiles::read(e.data).value_or(QByteArray());
            // One LF in all, and that at the very end, means exactly one line. Text behind the
            // first break would never be inserted, since snippetLine drops it.
            QVERIFY2(bytes.endsWith('\n') && bytes.count('\n') == 1, qPrintable(e.data));
            QVERIFY2(!AddonFiles::snippetLine(bytes).value_or(QString()).isEmpty(), qPrintable(e.data));
        }
        const auto lists = folderEntries(data + QStringLiteral("/autocomp"), QStringLiteral("*.dci"));
        QVERIFY(lists);
        QStringList captions;
        for (const MenuEntry &e : *lists) captions << e.caption;
        captions.sort();
        QCOMPARE(captions, (QStringList{"css", "html", "javascript", "pascal", "php"}));
        for (const MenuEntry &e : *lists) {
            const AutoCompleteList list = AutoCompleteList::load(e.data);
            QVERIFY2(list.entries().size() >= 10, qPrintable(e.data));
            QSet<QString> names;
            for (const AutoCompleteList::Entry &entry : list.entries()) {
                const QString where = e.caption + QStringLiteral(": ") + entry.name;
                // Names are compared in lower case, so "For" and "for" in one list count as a
                // duplicate.
                QVERIFY2(!entry.name.isEmpty() && !names.contains(entry.name.toLower()), qPrintable(where));
                names << entry.name.toLower();
                // Comparing addresses shows that the full name leads to this very entry and not to
                // another that merely begins the same way.
                QVERIFY2(list.find(entry.name) == &entry, qPrintable(where));
                // One "|" at most, because there is one caret to place, and no break at the end,
                // which would push the text behind the caret onto a new line.
                QVERIFY2(entry.text.count(u'|') <= 1 && !entry.text.endsWith(QLatin1String("\r\n")), qPrintable(where));
            }
        }
    }
};

QTEST_MAIN(TestAddonFiles)
#include "tst_addonfiles.moc"
