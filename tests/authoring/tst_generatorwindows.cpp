// The "Generator" and "Project type" dialogs and their commands: controls as
// they open, the page file written, what a bad value or a bad file leaves,
// and the project type in "settings.ini".
#include "app/core/SettingsStore.h"
#include "authoring/TGenFrm.h"
#include "authoring/TTemp_Form.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Two records; "Чай" is D7 E0 E9 in Windows-1251 (iconv).
const QByteArray kPacket = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                           "<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"10\"/>"
                           "<FIELD attrname=\"Qty\" fieldtype=\"i2\"/>"
                           "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                           "<ROW Name=\"\xD0\xA7\xD0\xB0\xD0\xB9\" Qty=\"3\"/>"
                           "<ROW Name=\"Milk\" Qty=\"12\"/>"
                           "</ROWDATA></DATAPACKET>\n";

// The page expected from kPacket when the form keeps its opening values. Border 1 and width 100
// appear as attributes; the spacing and padding of -1 and the "Default" alignments write none, and
// a row count of -1 keeps both records. The three Cyrillic letters, six bytes in the packet, come
// out as three Windows-1251 bytes. Every line ends in CR LF, but the footer follows "</Table>"
// without a break.
const QByteArray kPage = "<html>\r\n"
                         "  <body>\r\n"
                         "<Table Width=\"100%\" Border=1 BgColor=\"White\"><Caption>Table</Caption>\r\n"
                         "<TR BgColor=\"Silver\"><TH>Name</TH><TH>Qty</TH></TR>\r\n"
                         "<TR BgColor=\"Silver\"><TD>\xD7\xE0\xE9</TD><TD>3</TD></TR>\r\n"
                         "<TR BgColor=\"Silver\"><TD>Milk</TD><TD>12</TD></TR>\r\n"
                         "</Table>  </body>\r\n"
                         "</html>\r\n";

// Keeps the order of the box, so comparing with a literal list also checks the positions that the
// index checks rely on.
QStringList itemsOf(const QComboBox *box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// An empty result is what the tests take as "no error was logged".
QString errorLog(MainWindowFixture &f) { return QString::fromUtf8(MainWindowFixture::readFile(f.path("errors.log"))); }

} // namespace

// Each test function builds its own fixture, so settings, files and queued answers do not carry
// over. A form is either built directly and its button clicked, or shown by its command, in which
// case the onExec handler plays the user and must be set before the command runs.
class TestGeneratorWindows : public QObject {
    Q_OBJECT
private slots:
    void commandsInTheToolsMenu() {
        MainWindowFixture f;
        QAction *gen = f.main().actions().action("actDBTableGen");
        // QVERIFY leaves the test on failure, so the shortcut below is not read through a null
        // pointer.
        QVERIFY(gen);
        QCOMPARE(gen->shortcut(), QKeySequence("Ctrl+F3"));
        const QList<QAction *> tools = f.main().menu("mipTools")->actions();
        QVERIFY(tools.contains(gen));
        QVERIFY(tools.contains(f.main().actions().action("actProjectType")));
    }

    void generatorAsItOpens() {
        MainWindowFixture f;
        TGenFrm form(f.main());
        QCOMPARE(form.windowTitle(), QString("Generator"));
        QCOMPARE(form.edtCaption->text(), QString("Table"));
        QCOMPARE(form.MemHeader->toPlainText(), QString("<html>\n  <body>"));
        QCOMPARE(form.MemFooter->toPlainText(), QString("  </body>\n</html>"));
        // In these number fields -1 means "not set": the page expected for the opening values has
        // no CellSpacing or CellPadding and holds every record.
        const QList<QPair<QLineEdit *, QString>> edits = {{form.edtRowCount, "-1"},
                                                          {form.edtWidth, "100"},
                                                          {form.edtCellSp, "-1"},
                                                          {form.edtBorder, "1"},
                                                          {form.edtCellPad, "-1"}};
        for (const auto &[edit, text] : edits) QCOMPARE(edit->text(), text);
        const QStringList aligns{"Center", "Default", "Left", "Right"};
        QCOMPARE(itemsOf(form.cbCaptAl), QStringList({"Bottom", "Default", "Top"}));
        QCOMPARE(itemsOf(form.cbRowAl), aligns);
        // This list is not alphabetical: "Default" stands last, which is why its index below is 4,
        // while in the alignment lists it is 1.
        QCOMPARE(itemsOf(form.cbRowVal), QStringList({"Baseline", "Bottom", "Middle", "Top", "Default"}));
        QCOMPARE(itemsOf(form.cbTableAl), aligns);
        // Two show "Default" with nothing chosen, two have "Default" chosen.
        for (QComboBox *box : {form.cbCaptAl, form.cbRowAl}) {
            QCOMPARE(box->currentIndex(), -1);
            QCOMPARE(box->currentText(), QString("Default"));
        }
        QCOMPARE(form.cbRowVal->currentIndex(), 4);
        QCOMPARE(form.cbTableAl->currentIndex(), 1);
        QCOMPARE(form.btnOpen->text(), QString("Open"));
        QCOMPARE(form.btnOK->text(), QString("OK"));
    }

    void commandWritesThePage() {
        MainWindowFixture f;
        MainWindowFixture::writeFile(f.path("data/goods.xml"), kPacket);
        const QString page = f.path("out/goods.html");
        // The save needs an existing folder to write to.
        QDir().mkpath(f.path("out"));
        // The answers are used in the order the dialogs appear: first the packet to open, then the
        // page to save.
        f.dialogs().fileAnswers = {f.path("data/goods.xml"), page};
        f.dialogs().onExec = [](QDialog &d) {
            // The cast is unchecked, so this handler may be in place only while a command that
            // shows a TGenFrm runs.
            static_cast<TGenFrm &>(d).btnOpen->click();
            return int(QDialog::Accepted);
        };
        QVERIFY(f.run("actDBTableGen"));
        QCOMPARE(MainWindowFixture::readFile(page), kPage);
        // One click leads to exactly two file dialogs, recorded in the order shown: index 0 is the
        // open dialog, index 1 the save dialog.
        QCOMPARE(f.dialogs().fileDialogs.size(), 2);
        QCOMPARE(f.dialogs().fileDialogs[0].filter, QString("XML Files (*.xml)|*.xml"));
        QCOMPARE(f.dialogs().fileDialogs[0].defaultExt, QString("xml"));
        QCOMPARE(f.dialogs().fileDialogs[1].filter, QString("HTML Files (*.html)|*.html"));
        QCOMPARE(f.dialogs().fileDialogs[1].defaultExt, QString("HTML"));
        QCOMPARE(errorLog(f), QString());
    }

    // Moves the settings away from their opening values and checks the whole page. A row count of
    // 1 drops the "Milk" record, the empty caption leaves out the Caption element, and the
    // alignments are written in lower case. With an empty footer the page ends in "</Table>" and a
    // line break.
    void chosenSettingsReachThePage() {
        MainWindowFixture f;
        MainWindowFixture::writeFile(f.path("goods.xml"), kPacket);
        TGenFrm form(f.main());
        form.edtCaption->clear();
        form.MemHeader->setPlainText("<html>\n<body>\n"); // a closing break adds no line
        form.MemFooter->clear();
        form.edtRowCount->setText("1");
        // findText gives -1 for a missing item, which would clear the choice; the Align and VAlign
        // expected below would then not be written.
        form.cbRowAl->setCurrentIndex(form.cbRowAl->findText("Right"));
        form.cbRowVal->setCurrentIndex(form.cbRowVal->findText("Top"));
        form.cbTableAl->setCurrentIndex(form.cbTableAl->findText("Center"));
        // Zero leaves out the Width attribute, just as -1 leaves out Border further down.
        form.edtWidth->setText("0");
        form.edtCellSp->setText("2");
        form.edtCellPad->setText("3");
        form.edtBorder->setText("-1");
        f.dialogs().fileAnswers = {f.path("goods.xml"), f.path("goods.html")};
        form.btnOpen->click();
        QCOMPARE(MainWindowFixture::readFile(f.path("goods.html")),
                 QByteArray("<html>\r\n<body>\r\n"
                            "<Table Align=\"center\" CellSpacing=2 CellPadding=3 BgColor=\"White\">\r\n"
                            "<TR BgColor=\"Silver\"><TH>Name</TH><TH>Qty</TH></TR>\r\n"
                            "<TR Align=\"right\" VAlign=\"top\" BgColor=\"Silver\"><TD>\xD7\xE0\xE9</TD><TD>3</TD>"
                            "</TR>\r\n</Table>\r\n"));
    }

    // Nothing is written and the error goes to the log; the dialog stays.
    void failuresWriteNothing_data() {
        // "edit" is the object name of the field to spoil, empty when the file itself is bad.
        // "dialogsShown" tells how far the click gets: 0 for a bad number, because the fields are
        // checked before any dialog, and 1 for a bad file, found after the open dialog but before
        // the save dialog.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("dialogsShown");
        QTest::addColumn<QString>("logged");
        QTest::newRow("row count") << "edtRowCount"
                                   << "all" << kPacket << 0 << "\"all\" is not a valid integer value";
        // The field takes the bare number; the percent sign seen in kPage is added when the page
        // is written.
        QTest::newRow("width") << "edtWidth"
                               << "100%" << kPacket << 0 << "\"100%\" is not a valid integer value";
        // An empty field is an error and does not count as "not set"; that is what -1 is for.
        QTest::newRow("border") << "edtBorder"
                                << "" << kPacket << 0 << "\"\" is not a valid integer value";
        QTest::newRow("spacing") << "edtCellSp"
                                 << "1.5" << kPacket << 0 << "\"1.5\" is not a valid integer value";
        QTest::newRow("padding") << "edtCellPad"
                                 << "x" << kPacket << 0 << "\"x\" is not a valid integer value";
        // This is well-formed XML, so it is the root element that gets it refused.
        QTest::newRow("not a data packet") << QString() << QString() << QByteArray("<html><body/></html>") << 1
                                           << "Not a valid data packet: its root element is \"html\"";
        // The replacement is made on a copy, since kPacket is shared by the other tests. Records
        // are counted from 1 in the message, so the "Milk" row is record 2.
        QTest::newRow("bad value") << QString() << QString() << QByteArray(kPacket).replace("\"12\"", "\"many\"") << 1
                                   << "record 2, field \"Qty\": \"many\" is not a valid i2 value";
    }
    void failuresWriteNothing() {
        QFETCH(QString, edit);
        QFETCH(QString, value);
        QFETCH(QByteArray, file);
        QFETCH(int, dialogsShown);
        QFETCH(QString, logged);
        MainWindowFixture f;
        MainWindowFixture::writeFile(f.path("in.xml"), file);
        // An existing page shows more than a missing one would: a failure must neither create the
        // file nor empty or overwrite it.
        MainWindowFixture::writeFile(f.path("out.html"), "old page");
        TGenFrm form(f.main());
        // The name must match a real QLineEdit of the form, because the pointer is used without a
        // check.
        if (!edit.isEmpty()) form.findChild<QLineEdit *>(edit)->setText(value);
        // The save answer is queued even though no row should use it; if the save dialog did come,
        // both the dialog count and the old page would show it.
        f.dialogs().fileAnswers = {f.path("in.xml"), f.path("out.html")};
        form.btnOpen->click();
        QCOMPARE(f.dialogs().fileDialogs.size(), dialogsShown);
        QCOMPARE(MainWindowFixture::readFile(f.path("out.html")), QByteArray("old page"));
        // Only a part of the log is compared; on failure the whole log is printed.
        QVERIFY2(errorLog(f).contains(logged), qPrintable(errorLog(f)));
        QVERIFY(f.dialogs().messages.isEmpty());
    }

    void cancelledDialogsWriteNothing() {
        MainWindowFixture f;
        MainWindowFixture::writeFile(f.path("in.xml"), kPacket);
        TGenFrm form(f.main());
        form.btnOpen->click(); // no answer: the open dialog is cancelled
        f.dialogs().fileAnswers = {f.path("in.xml")};
        form.btnOpen->click(); // the save dialog is cancelled
        // The first click shows one dialog and the second shows two, which makes three.
        QCOMPARE(f.dialogs().fileDialogs.size(), 3);
        // Both spellings are looked for because the save dialog's default extension is in upper
        // case.
        QCOMPARE(QDir(f.dir()).entryList({"*.html", "*.HTML"}, QDir::Files), QStringList());
        QCOMPARE(errorLog(f), QString());
    }

    // "stored" is the text put in the settings before the dialog opens, "shown" the item selected
    // on opening, "chosen" the item clicked, and "written" the number in the file after OK.
    void projectType_data() {
        QTest::addColumn<QString>("stored"); // empty: no key
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("chosen"); // -1: left as shown
        QTest::addColumn<qint64>("written");
        // Without a key the dialog selects item 5, "No Project", and OK writes that number.
        QTest::newRow("fresh installation") << QString() << 5 << -1 << qint64(5);
        QTest::newRow("stored type shown") << "1" << 1 << -1 << qint64(1);
        QTest::newRow("another type chosen") << "3" << 3 << 6 << qint64(6);
        // The value is raised to 0 on reading, so the first item is shown and OK replaces the
        // stored -4 with 0.
        QTest::newRow("below the range reads as the lowest") << "-4" << 0 << -1 << qint64(0);
        // A stored type without an item shows none and stays as it is.
        QTest::newRow("no such item") << "200" << -1 << -1 << qint64(200);
    }
    void projectType() {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        QFETCH(int, chosen);
        QFETCH(qint64, written);
        MainWindowFixture f;
        if (!stored.isEmpty()) f.main().settings().writeString("GENERAL", "Kind", stored);
        // Read before the command runs, so the last check can tell a change to the file from a
        // change to the running program.
        const int kindAtStart = f.main().run().Kind;
        // No row expects -2, so a handler that did not run cannot pass for "no item shown", which
        // is -1.
        int shownIndex = -2;
        QString caption, group;
        // The values are copied out and compared later, since the form belongs to the command.
        // Capturing by reference works because the handler runs inside f.run, while these
        // variables still exist.
        f.dialogs().onExec = [&](QDialog &d) {
            auto &form = static_cast<TTemp_Form &>(d);
            caption = form.windowTitle();
            group = form.RadioGroup1->title();
            shownIndex = form.itemIndex();
            if (chosen >= 0) form.findChild<QRadioButton *>(QString("item%1").arg(chosen))->click();
            form.btnOK->click();
            return form.result();
        };
        QVERIFY(f.run("actProjectType"));
        QCOMPARE(caption, QString("Project type"));
        QCOMPARE(group, QString("Select project type:"));
        QCOMPARE(shownIndex, shown);
        // A second store reads the file afresh, so the check covers what reached the disk and not
        // what the main window holds in memory.
        SettingsStore file(f.path("settings.ini"));
        // The fallback -99 is not a value any row expects, so a missing key fails the test.
        QCOMPARE(file.readInteger("GENERAL", "Kind", -99), written);
        QCOMPARE(f.main().run().Kind, kindAtStart); // takes effect at the next start
    }

    // An item's position is the number stored as "Kind", so the order of the captions is part of
    // the settings format: moving one would change the meaning of values already saved.
    void projectTypeItems() {
        MainWindowFixture f;
        TTemp_Form form(f.main());
        QStringList captions;
        for (int i = 0; i < 8; ++i) captions << form.findChild<QRadioButton *>(QString("item%1").arg(i))->text();
        QCOMPARE(captions, QStringList({"HTML", "XHTML", "Java", "Perl", "My Project", "No Project", "C++", "C#"}));
        // Closed without OK, the choice is written all the same.
        f.dialogs().onExec = [](QDialog &d) {
            d.findChild<QRadioButton *>("item2")->click();
            return int(QDialog::Rejected);
        };
        QVERIFY(f.run("actProjectType"));
        QCOMPARE(SettingsStore(f.path("settings.ini")).readInteger("GENERAL", "Kind", -99), 2);
    }
};

VELMORA_TEST_MAIN(TestGeneratorWindows)
#include "tst_generatorwindows.moc"
