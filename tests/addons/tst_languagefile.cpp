// Language files: reading any bytes, writing them back, and message texts
// translated with their insertions.
#include "addons/core/LanguageFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Tests the language file parser, its writer and the message translator on bytes in memory,
// without a window. Parsing gives an object that is queried by section and key, while adding texts
// and converting to bytes goes the other way. The translator takes two maps that share their keys,
// finds the English pattern a shown message fits and fills the translated pattern with the same
// insertions. The last test sends random bytes through this whole chain and then tries the limits
// of reading from disk.
class TestLanguageFile : public QObject {
    Q_OBJECT
private slots:
    void readsSectionsKeysAndEscapes() {
        // One input with many oddities: a byte order mark, both line endings, padding around key
        // and value, a repeated key, lines without a key or an equals sign, and a section that
        // returns in other letter case.
        const QByteArray bytes =
            "\xEF\xBB\xBF; comment\r\n"
            "orphan=before any section\r\n"
            "[THKFrm]\r\n"
            "  btnApply.Caption = \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C \r\n"
            "BTNAPPLY.caption=second one loses\r\n"
            "no equals sign\r\n"
            "=no key\r\n"
            "[ResourceStrings]\n"
            "M1=a\\nb\\\\c\\q\n"
            "[thkfrm]\n"
            "btnOK.Caption=OK=fine\n";
        const LanguageFile f = LanguageFile::parse(bytes);
        // Section and key are found regardless of case, and the first value wins over the later
        // BTNAPPLY line.
        QCOMPARE(f.text("thkfrm", "btnapply.caption"), std::optional(QString::fromUtf8("Применить")));
        // Only the first "=" separates key and value. The hit also shows that [thkfrm] continues
        // the earlier [THKFrm].
        QCOMPARE(f.text("THKFrm", "btnOK.Caption"), std::optional(QStringLiteral("OK=fine")));
        // "\n" becomes a line break and a doubled backslash a single one, while the unknown escape
        // "\q" keeps both characters.
        QCOMPARE(f.text("ResourceStrings", "M1"), std::optional(QStringLiteral("a\nb\\c\\q")));
        QCOMPARE(f.text("THKFrm", "orphan"), std::nullopt);
        QCOMPARE(f.text("Other", "btnOK.Caption"), std::nullopt);
        // Two keys count, btnApply.Caption and btnOK.Caption; the duplicate and the malformed
        // lines add nothing.
        QCOMPARE(f.section("THKFrm").size(), 2);
    }

    void singleByteFilesReadAsCodePage() {
        // "Файл" in Windows-1251.
        const LanguageFile f = LanguageFile::parse("[Tmainfrm]\nmipFile.Caption=&\xD4\xE0\xE9\xEB\n");
        // D4 must be followed by a continuation byte in UTF-8 and E0 is none, so the bytes are not
        // valid UTF-8 and are read one byte per character.
        QCOMPARE(f.text("Tmainfrm", "mipFile.Caption"), std::optional(QString::fromUtf8("&Файл")));
    }

    void writtenFileReadsBack() {
        LanguageFile f;
        f.add("Tmainfrm", "actNew.Caption", QString::fromUtf8("&Новый"));
        // Line break and backslash have to be escaped on writing, or the value would spill onto a
        // second line and read back differently.
        f.add("Tmainfrm", "actNew.Hint", "two\nlines \\ slash");
        f.add("ResourceStrings", messageKey("Text %1"), "Text %1");
        const QByteArray bytes = f.toBytes();
        // Pins the exact layout: sections in the order they were added, CR LF endings, one blank
        // line between sections and no byte order mark.
        QCOMPARE(bytes, QByteArray("[Tmainfrm]\r\nactNew.Caption=&\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9\r\n"
                                   "actNew.Hint=two\\nlines \\\\ slash\r\n\r\n[ResourceStrings]\r\n")
                            + messageKey("Text %1").toLatin1() + "=Text %1\r\n");
        const LanguageFile back = LanguageFile::parse(bytes);
        QCOMPARE(back.text("Tmainfrm", "actNew.Hint"), std::optional(QStringLiteral("two\nlines \\ slash")));
    }

    void messageKeyIsFnv1aOfUtf8() {
        // FNV-1a 32 of "a" is e40c292c; of "" 811c9dc5 (the published test values).
        QCOMPARE(messageKey("a"), QStringLiteral("ME40C292C"));
        // With no bytes to mix in, the start value itself is the result.
        QCOMPARE(messageKey(""), QStringLiteral("M811C9DC5"));
    }

    void translatesMessagesWithInsertions_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "File not found." << QString::fromUtf8("Файл не найден.");
        QTest::newRow("insertion") << "Cannot write \"a.txt\": disk full"
                                   << QString::fromUtf8("Не удалось записать «a.txt»: disk full");
        // %1 is x and %2 is y; the Russian pattern names %2 first, so the insertions follow their
        // numbers and not their positions.
        QTest::newRow("placeholders swapped") << "Replace x with y?" << QString::fromUtf8("Заменить на y текст x?");
        // The first insertion is itself the text "%2". Filling the placeholders one after another
        // would replace it with b, so they must be filled in a single pass.
        QTest::newRow("insertion holds %2") << "Replace %2 with b?" << QString::fromUtf8("Заменить на b текст %2?");
        QTest::newRow("multi-line insertion") << "Save changes to these documents?\n\na\nb"
                                              << QString::fromUtf8("Сохранить изменения в документах?\n\na\nb");
        // The pattern "%1" of entry f would fit any text and turn this into "everything"; a
        // pattern without words of its own must not match.
        QTest::newRow("unknown") << "Something else"
                                 << "Something else";
        // The English pattern matches, but the Russian map has no entry e, so the message comes
        // back unchanged.
        QTest::newRow("not translated") << "Only in English"
                                        << "Only in English";
        // A pattern has to cover the whole message, not just its beginning.
        QTest::newRow("prefix only") << "File not found. Really."
                                     << "File not found. Really.";
    }
    void translatesMessagesWithInsertions() {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        const QHash<QString, QString> english = {
            {"a", "File not found."},     {"b", "Cannot write \"%1\": %2"},
            {"c", "Replace %1 with %2?"}, {"d", "Save changes to these documents?\n\n%1"},
            {"e", "Only in English"},     {"f", "%1"}};
        const QHash<QString, QString> russian = {{"a", QString::fromUtf8("Файл не найден.")},
                                                 {"b", QString::fromUtf8("Не удалось записать «%1»: %2")},
                                                 {"c", QString::fromUtf8("Заменить на %2 текст %1?")},
                                                 {"d", QString::fromUtf8("Сохранить изменения в документах?\n\n%1")},
                                                 {"f", "everything"}};
        QCOMPARE(MessageTranslation(english, russian).translate(shown), expected);
    }

    // Empty, binary, half-written and huge files: a file or nothing, never
    // a crash or a hang.
    void arbitraryBytesReadOrRefused() {
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator random(1220);
        // Odd rounds draw from these characters, which matter to the parser, and so reach
        // sections, keys and escapes that purely random bytes would rarely form.
        static const char symbolText[] = "[]=;\\n\r\n\0ResourceStrings.Caption\xD0\xFF";
        const QByteArray symbols(symbolText, sizeof symbolText - 1);
        for (int round = 0; round < 400; ++round) {
            // Lengths run from 0 to 2999, so empty input can occur; the loop below fills every
            // byte before it is read.
            QByteArray bytes(random.bounded(3000), Qt::Uninitialized);
            for (char &b : bytes)
                b = round % 2 ? symbols[random.bounded(int(symbols.size()))] : char(random.bounded(256));
            const LanguageFile f = LanguageFile::parse(bytes);
            const auto messages = f.section("ResourceStrings");
            MessageTranslation(messages, messages).translate(QString::fromLatin1(bytes));
            // Whatever was parsed from garbage must also survive being written and parsed again.
            LanguageFile::parse(f.toBytes());
        }
        QTemporaryDir dir;
        const QString huge = dir.filePath("huge.lng");
        QFile out(huge);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Resizing makes a file one byte over the limit without writing its content from memory.
        QVERIFY(out.resize(LanguageFile::kMaxBytes + 1));
        out.close();
        QCOMPARE(LanguageFile::read(huge).has_value(), false);
        QCOMPARE(LanguageFile::read(dir.filePath("missing.lng")).has_value(), false);
        QCOMPARE(LanguageFile::read(dir.path()).has_value(), false); // a folder
        // A long line of one key is read at once, not character by character.
        const LanguageFile longLine = LanguageFile::parse("[S]\nk=" + QByteArray(4 * 1024 * 1024, 'x'));
        QCOMPARE(longLine.text("S", "k")->size(), 4 * 1024 * 1024);
    }
};

// A core application is enough, since no widgets are created here.
QTEST_GUILESS_MAIN(TestLanguageFile)
#include "tst_languagefile.moc"
