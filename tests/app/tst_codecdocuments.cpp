// Opening and saving files of every encoding through the commands: a save
// that changes nothing gives the file back byte for byte, the status bar
// names what the opening did, Reopen with Encoding and the break commands.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "convert/core/Cp1251.h"
#include "support/CodecFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using CodecFixtures::fromUtf8;

class TestCodecDocuments : public QObject {
    Q_OBJECT

    static void open(MainWindowFixture &f, const QString &path) {
        f.dialogs().fileAnswers.push_back(path);
        QVERIFY(f.run("actOpen"));
    }

    // A letter typed and deleted again: modified, the text as it was.
    static void typeAndDelete(Editor *edit) {
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(edit->modified());
    }

    static QString formatPanel(MainWindowFixture &f) {
        f.main().statusTimerTick();
        return f.main().formatPanel();
    }

private slots:
    void noChangeSaveKeepsEveryByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto &fixture : CodecFixtures::roundTripFixtures()) QTest::newRow(fixture.name) << fixture.bytes;
    }
    void noChangeSaveKeepsEveryByte() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        MainWindowFixture f;
        f.show();
        const QString file = f.path("data/file.bin");
        MainWindowFixture::writeFile(file, bytes);
        open(f, file);
        // Offsets count what the text functions read: a malformed byte is one character.
        QCOMPARE(f.edit()->textLength(), qint64(f.edit()->wholeText().size()));
        typeAndDelete(f.edit());
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), bytes);
        QVERIFY(f.dialogs().messages.isEmpty());
    }

    // With the Unicode setting on, files are read and written as UTF-16 LE;
    // a file with a mark keeps it and its byte order.
    void unicodeSettingKeepsTheMark_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = CodecFixtures::russianText();
        QTest::newRow("UTF-16 LE with mark") << "\xFF\xFE" + fromUtf8(text, "UTF-16LE");
        QTest::newRow("UTF-16 BE with mark") << "\xFE\xFF" + fromUtf8(text, "UTF-16BE");
        QTest::newRow("UTF-16 LE without mark") << fromUtf8(text, "UTF-16LE");
    }
    void unicodeSettingKeepsTheMark() {
        QFETCH(QByteArray, bytes);
        MainWindowFixture f;
        f.show();
        f.main().run().UseUnicode = true;
        const QString file = f.path("wide.txt");
        MainWindowFixture::writeFile(file, bytes);
        open(f, file);
        QCOMPARE(f.edit()->wholeText() + u"\r\n"_s, CodecFixtures::russianText());
        typeAndDelete(f.edit());
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), bytes);
    }

    void statusBarNamesWhatTheOpeningDid_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("panel");
        const QString russian = CodecFixtures::russianText();
        QTest::newRow("KOI8-R") << fromUtf8(russian, "KOI8-R") << u"KOI8-R → Windows-1251  CR LF"_s;
        QTest::newRow("invalid UTF-8") << russian.toUtf8() + "\xFF" << u"UTF-8, invalid bytes kept  CR LF"_s;
        QTest::newRow("ISO 8859-5") << fromUtf8(russian, "ISO-8859-5") << u"ISO 8859-5  CR LF"_s;
        QTest::newRow("Mac Cyrillic") << fromUtf8(russian, "MACCYRILLIC") << u"Mac Cyrillic  CR LF"_s;
        QTest::newRow("UTF-16 LE") << "\xFF\xFE" + fromUtf8(u"Ёж\n"_s, "UTF-16LE") << u"UTF-16 LE  LF"_s;
        QTest::newRow("binary") << QByteArray("\x7F"
                                              "ELF\0\0\0\x01\n",
                                              9)
                                << u"Binary, bytes kept  LF"_s;
        QTest::newRow("declared") << fromUtf8(u"<meta charset=koi8-r>Ёж\r\n"_s, "KOI8-R")
                                  << u"KOI8-R (declared)  CR LF"_s;
        QTest::newRow("mixed breaks") << QByteArray("a\nb\nc\r\n") << u"Windows-1251  LF, mixed"_s;
    }
    void statusBarNamesWhatTheOpeningDid() {
        QFETCH(QByteArray, bytes);
        MainWindowFixture f;
        f.show();
        MainWindowFixture::writeFile(f.path("file.txt"), bytes);
        open(f, f.path("file.txt"));
        QTEST(formatPanel(f), "panel");
    }

    // The chosen encoding reads the file again and is the one saves write.
    void reopenWithEncoding() {
        MainWindowFixture f;
        f.show();
        const QString file = f.path("page.txt");
        const QByteArray koi8 = fromUtf8(CodecFixtures::russianText(), "KOI8-R");
        MainWindowFixture::writeFile(file, koi8);
        open(f, file);
        const QString text = f.edit()->wholeText();

        QVERIFY(f.run("actReopenUtf16Le"));
        QVERIFY(f.edit()->wholeText() != text);
        QVERIFY(f.run("actReopenKoi8R"));
        QCOMPARE(f.edit()->wholeText(), text);
        QCOMPARE(formatPanel(f), u"KOI8-R (chosen)  CR LF"_s);
        QVERIFY(!f.edit()->modified());
        f.edit()->setCaret(1, 1);
        f.edit()->replaceSelection(u"Ж"_s);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), fromUtf8(u"Ж"_s, "KOI8-R") + koi8);
        QVERIFY(f.dialogs().messages.isEmpty());

        // Modified: asked first; Cancel keeps the text.
        f.edit()->replaceSelection(u"!"_s);
        f.dialogs().messageAnswers.push_back(Dialogs::Cancel);
        QVERIFY(f.run("actReopenCp1251"));
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages.last().defaultButton, int(Dialogs::Cancel)); // Enter keeps the edits
        QVERIFY(f.edit()->wholeText().startsWith(u"Ж!"_s));
        f.dialogs().messageAnswers.push_back(Dialogs::Ok);
        QVERIFY(f.run("actReopenCp1251"));
        QCOMPARE(f.edit()->wholeText() + u"\r\n"_s, Cp1251::decode(MainWindowFixture::readFile(file)));
        QCOMPARE(f.dialogs().messages.size(), 2);
    }

    // UTF-16 without a mark, as chosen, is what the next save writes too.
    void reopenedUtf16WithoutMarkSavesAsUtf16() {
        MainWindowFixture f;
        f.show();
        const QString file = f.path("wide.txt");
        const QByteArray bytes = fromUtf8(u"Ёж\r\nab"_s, "UTF-16LE");
        MainWindowFixture::writeFile(file, bytes);
        open(f, file);
        QVERIFY(f.run("actReopenUtf16Le"));
        QCOMPARE(f.edit()->wholeText(), u"Ёж\r\nab"_s);
        QCOMPARE(formatPanel(f), u"UTF-16 LE without BOM (chosen)  CR LF"_s);
        typeAndDelete(f.edit());
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), bytes);
    }

    // An odd number of bytes cannot be UTF-16: the reopen is refused instead
    // of dropping the last byte, and a save writes the file as it was.
    void oddFileIsNotReopenedAsUtf16() {
        MainWindowFixture f;
        f.show();
        const QString file = f.path("odd.txt");
        const QByteArray bytes("abc\r\nde");
        MainWindowFixture::writeFile(file, bytes);
        open(f, file);
        QVERIFY(f.run("actReopenUtf16Be"));
        QCOMPARE(f.dialogs().messages.size(), 1);
        QVERIFY(f.dialogs().messages[0].text.contains(u"odd number of bytes"_s));
        QCOMPARE(f.edit()->wholeText(), u"abc\r\nde"_s);
        typeAndDelete(f.edit());
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), bytes);
    }

    // A document kept in its own code page falls back to UTF-8 for a
    // character the page lacks, and the message names that page.
    void characterTheCodePageLacksIsSavedAsUtf8() {
        MainWindowFixture f;
        f.show();
        const QString file = f.path("iso.txt");
        MainWindowFixture::writeFile(file, fromUtf8(CodecFixtures::russianText(), "ISO-8859-5"));
        open(f, file);
        f.edit()->setCaret(1, 1);
        f.edit()->replaceSelection(u"€ "_s);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), (u"€ "_s + CodecFixtures::russianText()).toUtf8());
        QCOMPARE(f.dialogs().messages.size(), 1);
        QVERIFY(f.dialogs().messages[0].text.contains(u"ISO 8859-5 code page"_s));
    }

    void reopenIsDisabledForAnUntitledDocument() {
        MainWindowFixture f;
        f.show();
        QVERIFY(!f.run("actReopenUtf8"));
    }

    // Dos, Unix and Mac give every line that form; before them, each line
    // keeps its own.
    void breakCommandsOverrideEachLinesBreak_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Dos") << "actDos" << QByteArray("!a\r\nb\r\n\r\nc\r\n");
        QTest::newRow("Unix") << "actUnix" << QByteArray("!a\nb\n\nc\n");
        QTest::newRow("Mac") << "actMac" << QByteArray("!a\rb\r\rc\r");
    }
    void breakCommandsOverrideEachLinesBreak() {
        QFETCH(QString, command);
        MainWindowFixture f;
        f.show();
        const QString file = f.path("mixed.txt");
        MainWindowFixture::writeFile(file, "a\nb\r\r\nc\n");
        open(f, file);
        QVERIFY(f.run(command));
        QVERIFY(f.edit()->modified());
        f.edit()->replaceSelection("!");
        QVERIFY(f.run("actSave"));
        QTEST(MainWindowFixture::readFile(file), "expected");
    }
};

VELMORA_TEST_MAIN(TestCodecDocuments)
#include "tst_codecdocuments.moc"
