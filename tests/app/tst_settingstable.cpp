// The keys of settings.ini as start-up reads them and shut-down writes them.
#include "app/Editor.h"
#include "app/MainSettings.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QSet>
#include <QTest>

// Starts the main window on a given settings.ini, closes it and compares the file left behind byte
// for byte, so the order of keys, their spelling, the line ends and the clamped values are all
// fixed by the expected text. A second test walks the two tables that describe the keys and fails
// when one key turns up twice. A new key or a changed default therefore needs the expected bytes
// changed along with it.
class TestSettingsTable : public QObject {
    Q_OBJECT
private slots:
    void shutDownWritesTheSameBytes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QByteArray>("after");
        // With no file to start from, the bytes show the defaults and the order in which sections
        // and keys are appended, with a blank line between new sections.
        QTest::newRow("first start")
            << QByteArray() << QString()
            << QByteArray(
                   "[FORM]\r\nTop=127\r\nLeft=195\r\nWidth=708\r\nHeight=424\r\n\r\n"
                   "[GENERAL]\r\nMaxf=10\r\nIntegrate=0\r\nCoolbar=1\r\nTagToolbar=1\r\nStatusBar1=1\r\nStatusBar2="
                   "1\r\n"
                   "Mainbar=1\r\nValid=1\r\nAutoSave=0\r\nLanguage=english\r\nHTMLSymbols=0\r\nASInt=300000\r\n"
                   "UseUnicode=0\r\nACFile=\r\n\r\n"
                   "[PRINT]\r\nColors=1\r\nNumbers=1\r\nWrap=1\r\nSelectedOnly=0\r\nHighlight=1\r\n\r\n"
                   "[EDITOR]\r\nExt=\r\nReadOnly=0\r\nWordWrap=1\r\nColor=clWindow\r\nLineSpace=0\r\n"
                   "ActiveLineColor=clInactiveCaptionText\r\nGutterColor=clBtnFace\r\nSelColor=clNavy\r\n"
                   "SelTextColor=clWindow\r\nLineNumbers=1\r\nWantTabs=1\r\nWantReturns=1\r\n"
                   "Font=Courier New,10,,0,clWindowText,1\r\nGutterFont=Terminal,8,,0,clWindowText,1\r\nRightEdge=0\r\n"
                   "TrimTrailingSpaces=1\r\nShowSpecialChars=0\r\nTabsToSpaces=1\r\nSmartTabs=1\r\nShowScrollHint="
                   "1\r\n");
        // Keys already in the file keep their places and take the program's spelling, as autosave
        // becomes AutoSave; absent ones are added at the end of their section. Maxf=99999 is cut
        // to 65535 and RightEdge=20000 to 10000. The unknown colour dark blue falls back to
        // clNavy, and the three-field font is filled up from the default font. Kind, the comment
        // and [OTHER] come through unchanged.
        QTest::newRow("kept, clamped and foreign keys")
            << QByteArray("; kept as it is\r\n"
                          "[FORM]\r\nLeft=300\r\nTop=200\r\nWidth=800\r\nHeight=600\r\n"
                          "[GENERAL]\r\nautosave=1\r\nASInt=60000\r\nMaxf=99999\r\nStatusBar2=0\r\nMainbar=0\r\n"
                          "Kind=3\r\nLanguage=russian\r\nACFile=my.acl\r\nUseUnicode=1\r\nHTMLSymbols=1\r\n"
                          "Integrate=1\r\n"
                          "[PRINT]\r\nColors=0\r\nWrap=0\r\n"
                          "[EDITOR]\r\nWordWrap=0\r\nFont=Arial;12;BI\r\nSelColor=dark blue\r\nRightEdge=20000\r\n"
                          "LineSpace=7\r\n"
                          "[OTHER]\r\nKeep=this\r\n")
            << QString("page.html")
            << QByteArray(
                   "; kept as it is\r\n"
                   "[FORM]\r\nLeft=300\r\nTop=200\r\nWidth=800\r\nHeight=600\r\n"
                   "[GENERAL]\r\nAutoSave=1\r\nASInt=60000\r\nMaxf=65535\r\nStatusBar2=0\r\nMainbar=0\r\nKind=3\r\n"
                   "Language=russian\r\nACFile=my.acl\r\nUseUnicode=1\r\nHTMLSymbols=1\r\nIntegrate=1\r\nCoolbar=1\r\n"
                   "TagToolbar=1\r\nStatusBar1=1\r\nValid=1\r\n"
                   "[PRINT]\r\nColors=0\r\nWrap=0\r\nNumbers=1\r\nSelectedOnly=0\r\nHighlight=1\r\n"
                   "[EDITOR]\r\nWordWrap=0\r\nFont=Arial,12,BI,0,clWindowText,1\r\nSelColor=clNavy\r\n"
                   "RightEdge=10000\r\nLineSpace=7\r\nExt=.html\r\nReadOnly=0\r\nColor=clWindow\r\n"
                   "ActiveLineColor=clInactiveCaptionText\r\nGutterColor=clBtnFace\r\nSelTextColor=clWindow\r\n"
                   "LineNumbers=1\r\nWantTabs=1\r\nWantReturns=1\r\nGutterFont=Terminal,8,,0,clWindowText,1\r\n"
                   "TrimTrailingSpaces=1\r\nShowSpecialChars=0\r\nTabsToSpaces=1\r\nSmartTabs=1\r\nShowScrollHint=1\r\n"
                   "[OTHER]\r\nKeep=this\r\n");
    }
    // Values off their defaults, out of range, in another case and in
    // sections the program does not know: shut-down writes exactly these
    // bytes (captured from the writer before it was table-driven).
    void shutDownWritesTheSameBytes() {
        QFETCH(QByteArray, before);
        QFETCH(QString, document);
        QFETCH(QByteArray, after);
        // The callback gets the fixture's folder and puts the file there. An empty before writes
        // no file at all, so the first row tests a missing file and not an empty one.
        MainWindowFixture f({}, [&](const QString &dir) {
            if (!before.isEmpty()) MainWindowFixture::writeFile(dir + "/settings.ini", before);
        });
        f.show();
        // The test writes no page.html itself, yet the second row expects Ext=.html. The first row
        // opens no document here and expects Ext to be empty.
        if (!document.isEmpty()) f.main().NewDocumentWindow(f.path(document));
        // Closing the main window writes the settings, so the file can be read only after this
        // line.
        f.main().close();
        const QByteArray written = MainWindowFixture::readFile(f.path("settings.ini"));
        QCOMPARE(written, after);
    }

    // The store finds keys without regard to case: two descriptions of one
    // key would write it twice and read it with two defaults.
    void everyKeyIsDescribedOnce() {
        QSet<QString> seen;
        // A failed QVERIFY2 leaves only the lambda, so the loops below go on and can report
        // further duplicates.
        const auto check = [&seen](const QString &section, const QString &key) {
            // The slash keeps section and key apart, and lower case matches how the store looks
            // names up: GENERAL with AutoSave and general with autosave both give
            // general/autosave.
            const QString id = (section + '/' + key).toLower();
            QVERIFY2(!seen.contains(id), qPrintable(id));
            seen.insert(id);
        };
        // Both loops fill the same set, so a key described once in each table is caught as well.
        for (const auto &k : mainSettingsTable()) check(k.section, k.key);
        for (const auto &k : editorSettingsTable()) check(k.section, k.key);
    }
};

VELMORA_TEST_MAIN(TestSettingsTable)
#include "tst_settingstable.moc"
