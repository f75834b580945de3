// The settings store: value forms, writes in place, and files holding garbage.
#include "app/core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Writes small ini files byte by byte into a temporary folder, reads them through SettingsStore
// and compares single values or the raw bytes left on disk. The data tables pair one text with one
// expected result; the other tests check what a write does to the rest of the file. But for the
// blocked path, the tests share one file name, so init removes that file before each test function
// and each data row.
class TestSettingsStore : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString iniPath() const { return dir.filePath(QStringLiteral("settings.ini")); }
    // A failed QVERIFY returns only from this helper: the test is marked as failed, but the caller
    // still runs on. The destructor of f closes the file, so the bytes are on disk before a store
    // opens the same path. Without the Text flag, line ends are written exactly as given.
    void writeIni(const QByteArray &bytes) {
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so the caller's comparison fails rather than
    // this helper.
    QByteArray readIni() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() { QFile::remove(iniPath()); }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("decimal") << "42" << qint64(42);
        QTest::newRow("negative") << "-7" << qint64(-7);
        QTest::newRow("dollar hex") << "$1F" << qint64(31);
        QTest::newRow("0x hex") << "0x1f" << qint64(31);
        QTest::newRow("blanks around") << "  12  " << qint64(12);
        // 99 is the default that integers() passes, so this row and the next two expect the text
        // to be refused as a whole.
        QTest::newRow("bad hex gives default") << "$GGGG" << qint64(99);
        QTest::newRow("words give default") << "ten" << qint64(99);
        QTest::newRow("empty gives default") << "" << qint64(99);
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        writeIni("[S]\r\nK=" + text.toUtf8() + "\r\n");
        // The file spells the names S and K while the call asks for s and k, so each row also
        // checks that case does not matter.
        QCOMPARE(SettingsStore(iniPath()).readInteger("s", "k", 99), expected);
    }

    void colours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("name") << "clNavy" << quint32(0x00800000);
        QTest::newRow("name any case") << "CLNAVY" << quint32(0x00800000);
        QTest::newRow("dollar") << "$00800000" << quint32(0x00800000);
        // 8388608 is 0x800000 in decimal, the same colour as clNavy above.
        QTest::newRow("decimal") << "8388608" << quint32(0x00800000);
        QTest::newRow("system colour") << "clWindow" << quint32(0xFF000005);
        QTest::newRow("unknown name gives default") << "dark blue" << quint32(0x123);
    }
    void colours() {
        QFETCH(QString, text);
        QFETCH(quint32, expected);
        writeIni("[E]\r\nC=" + text.toUtf8() + "\r\n");
        QCOMPARE(SettingsStore(iniPath()).readColor("E", "C", 0x123), ColorValue(expected));
    }

    // The first colour has a name and is written as clNavy, the second has none and becomes $ with
    // eight hex digits, and the third is a system colour with a name. The bytes are read while s
    // is still alive, so each write has to reach the file at once.
    void colourWrittenByNameOrNumber() {
        SettingsStore s(iniPath());
        s.writeColor("E", "A", 0x00800000);
        s.writeColor("E", "B", 0x00123456);
        s.writeColor("E", "C", 0xFF000013);
        QCOMPARE(readIni(), QByteArray("[E]\r\nA=clNavy\r\nB=$00123456\r\nC=clInactiveCaptionText\r\n"));
    }

    void fonts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // the font read, in the written form
        QTest::newRow("default form") << "Courier New,10,,0,clWindowText,1"
                                      << "Courier New,10,,0,clWindowText,1";
        // The text gives Arial, 12 and bold italic; the last three fields come from the current
        // font in fonts().
        QTest::newRow("semicolons, three fields keep the rest") << "Arial;12;BI"
                                                                << "Arial,12,BI,2,clRed,204";
        QTest::newRow("style letters anywhere, any case") << "Arial, 9, sub"
                                                          << "Arial,9,BUS,2,clRed,204";
        QTest::newRow("bad size keeps the current one") << "Arial,big"
                                                        << "Arial,11,I,2,clRed,204";
        // Size 14, style B and the 1 before the bad colour are taken. The colour and the 0 after
        // it are not, so clRed and 204 remain.
        QTest::newRow("bad colour ends the reading") << "Arial,14,B,1,nocolour,0"
                                                     << "Arial,14,B,1,clRed,204";
        QTest::newRow("empty field keeps the font") << ""
                                                    << "Mono,11,I,2,clRed,204";
    }
    void fonts() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        writeIni("[E]\r\nFont=" + text.toUtf8() + "\r\n");
        const FontValue current{"Mono", 11, FontValue::Italic, 2, 0x000000FF, 204};
        QCOMPARE(SettingsStore(iniPath()).readFont("E", "Font", current).toText(), written);
    }

    // Replace in place, append to its section, append a new section; names
    // matched without regard to case.
    void writesKeepTheFile() {
        writeIni("; comment\r\n[GENERAL]\r\nautosave=1\r\nOther=x\r\n\r\n[FORM]\r\nTop=1\r\n");
        SettingsStore s(iniPath());
        QVERIFY(s.readBool("general", "AUTOSAVE", false));
        // The line found as autosave is replaced where it stands and takes the spelling of this
        // call.
        s.writeBool("GENERAL", "AutoSave", false);
        // New has to land after Other but before the blank line that closes the section.
        s.writeString("general", "New", "v");
        s.writeInteger("PRINT", "Colors", 1);
        QCOMPARE(readIni(), QByteArray("; comment\r\n[GENERAL]\r\nAutoSave=0\r\nOther=x\r\nNew=v\r\n\r\n"
                                       "[FORM]\r\nTop=1\r\n\r\n[PRINT]\r\nColors=1\r\n"));
        QCOMPARE(SettingsStore(iniPath()).readString("PRINT", "colors", ""), QString("1"));
    }

    void garbageGivesDefaults() {
        // The literal holds a NUL, so its length is given: the array's size
        // without the terminating NUL.
        static constexpr char head[] = "\x00\x01\xff\xfe[GENERAL\r\nno equals here\r\n";
        QByteArray junk(head, sizeof head - 1);
        junk += QByteArray(100000, 'x')
                + "\r\n[GENERAL]\r\nMaxf=$GGGG\r\nMaxf=5\r\n[GENERAL]\r\nMaxf=7\r\n"
                  "[EDITOR]\r\nColor=dark blue\r\nFont=\r\n";
        writeIni(junk);
        SettingsStore s(iniPath());
        // The first Maxf is $GGGG and gives the default 10; the later 5 and 7 are not tried in its
        // place.
        QCOMPARE(s.readInteger("GENERAL", "Maxf", 10), qint64(10)); // the first entry counts
        QCOMPARE(s.readColor("EDITOR", "Color", 5), ColorValue(5));
        QCOMPARE(s.readString("GENERAL", "Missing", "d"), QString("d"));
        // The write has to change the same entry that reading uses. If it changed a later Maxf,
        // $GGGG would still come first and the next line would read 10.
        s.writeInteger("GENERAL", "Maxf", 3);
        QCOMPARE(SettingsStore(iniPath()).readInteger("GENERAL", "Maxf", 10), qint64(3));
    }

    // A folder where the file should be cannot be written, whoever runs the test.
    void unwritableFileThrowsAndKeepsMemory() {
        const QString path = dir.filePath(QStringLiteral("blocked.ini"));
        SettingsStore s(path);
        // The folder is made after the store, so only the write meets it and not the constructor.
        QVERIFY(QDir().mkpath(path));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, s.writeInteger("A", "K", 2));
        // Reading 2 here would mean that the value was kept in memory although the file never got
        // it.
        QCOMPARE(s.readInteger("A", "K", 0), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
