// The export commands on a document in the main window: the save dialog,
// "Export to HTML", what is and is not written, and the PDF's pages and
// outline as a PDF reader sees them.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "print/PdfExport.h"
#include "print/THTMLExportDlg.h"
#include "storage/core/FileWriter.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>

namespace {

// A C++ document named "/some/dir/prog.cpp" with its highlighter.
void prepareDocument(MainWindowFixture &f, const QString &text) {
    f.show();
    // The exports use the file name in this caption: the tests expect "prog.cpp" as the RTF and
    // TeX title and as the header offered by the HTML dialog.
    f.doc()->setCaption(QStringLiteral("/some/dir/prog.cpp"));
    // The highlighter is a precondition of each export: without one the commands write nothing.
    f.main().applyExtensionHighlighter(f.doc(), QStringLiteral(".cpp"));
    f.edit()->loadText(text);
}

// Declared ahead because outline() calls it before its definition.
QByteArray runQpdf(const QStringList &arguments);

// The outline of a PDF as qpdf reads it: (title, its children's titles).
QList<QPair<QString, QStringList>> outline(const QString &pdf) {
    const QJsonArray items =
        QJsonDocument::fromJson(runQpdf({"--json", "--json-key=outlines", pdf})).object()["outlines"].toArray();
    QList<QPair<QString, QStringList>> out;
    for (const QJsonValue &item : items) {
        QStringList kids;
        // Reads just one level below the top entries; anything nested deeper would not show up in
        // the result.
        for (const QJsonValue &kid : item["kids"].toArray()) kids << kid["title"].toString();
        out.append({item["title"].toString(), kids});
    }
    return out;
}

QByteArray runQpdf(const QStringList &arguments) {
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    // Ends the whole test run instead of skipping, so the PDF checks cannot drop out unnoticed on
    // a machine without the tool.
    if (qpdf.isEmpty()) qFatal("qpdf is installed by scripts/install-deps.sh");
    QProcess p;
    p.start(qpdf, arguments);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// toInt() gives 0 when the output is no number, so a PDF that qpdf cannot read fails the check on
// the page count.
int pageCount(const QString &pdf) { return runQpdf({"--show-npages", pdf}).trimmed().toInt(); }

// The fill colours the pages' content streams set ("r g b rg" or "... scn").
QSet<QString> fillColours(const QString &pdf) {
    // The "--qdf" form unpacks the content streams, so their operators can be searched as plain
    // text; the last "-" sends the result to standard output.
    const QByteArray content = runQpdf({"--qdf", "--object-streams=disable", pdf, "-"});
    QSet<QString> out;
    // Captures the three colour components in front of the operator, so "1 0 0 rg" gives "1 0 0".
    // The set keeps each colour once, however often the pages switch back to it.
    static const QRegularExpression op(R"((?:^|\s)([0-9.]+ [0-9.]+ [0-9.]+) (?:rg|scn)\b)");
    for (auto it = op.globalMatch(QString::fromLatin1(content)); it.hasNext();) out << it.next().captured(1);
    return out;
}

QStringList pageEntries(int pages) {
    QStringList out;
    for (int i = 1; i <= pages; ++i) out << QStringLiteral("Page %1").arg(i);
    return out;
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void saveDialogTakesTheFormat_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("defaultExt");
        QTest::newRow("RTF") << "actExportAsRTF"
                             << "Rich Text Format (*.rtf)|*.rtf"
                             << "rtf";
        QTest::newRow("TeX") << "actExportAsTeX"
                             << "TeX Files (*.tex)|*.tex"
                             << "Tex";
        // The PDF command shows the RTF filter and extension as well; the name of the PDF is
        // derived from the chosen one by PdfExport::outputName().
        QTest::newRow("PDF") << "actExportAsPDF"
                             << "Rich Text Format (*.rtf)|*.rtf"
                             << "rtf";
    }
    // The shared save dialog keeps the export's filter; a cancelled dialog
    // writes nothing.
    void saveDialogTakesTheFormat() {
        QFETCH(QString, command);
        QFETCH(QString, filter);
        QFETCH(QString, defaultExt);
        MainWindowFixture f;
        prepareDocument(f, "int x;");
        // No file answer is queued, so the save dialog counts as cancelled. The command still
        // reports success: cancelling is not a failure.
        QVERIFY(f.run(command));
        QCOMPARE(f.dialogs().fileDialogs.size(), 1);
        QCOMPARE(f.dialogs().fileDialogs[0].filter, filter);
        QCOMPARE(f.main().files().sd.defaultExt, defaultExt);
        QCOMPARE(QDir(f.dir()).entryList({"*.rtf", "*.tex", "*.pdf"}, QDir::Files), QStringList());
    }

    void rtfAndTexAreWritten() {
        MainWindowFixture f;
        prepareDocument(f, QString::fromUtf8("// Привет\nint x;"));
        // Each queued answer serves one save dialog, so it must be pushed before the command that
        // opens the dialog.
        f.dialogs().fileAnswers.push_back(f.path("out.rtf"));
        QVERIFY(f.run("actExportAsRTF"));
        const QByteArray rtf = MainWindowFixture::readFile(f.path("out.rtf"));
        QVERIFY(rtf.contains("{\\info{\\title prog.cpp}}"));
        // П is U+041F, decimal 1055, followed by its Windows-1251 byte 0xCF as the fallback for
        // readers that do not know the Unicode form.
        QVERIFY(rtf.contains("\\u1055\\'cf")); // П
        QVERIFY(rtf.contains("int"));
        f.dialogs().fileAnswers.push_back(f.path("out.tex"));
        QVERIFY(f.run("actExportAsTeX"));
        QVERIFY(MainWindowFixture::readFile(f.path("out.tex")).contains("\\title{prog.cpp}"));
        // The export must not change the document: the text is the loaded one, with its break
        // given back as CR LF, and the caption is still the old one.
        QCOMPARE(f.edit()->wholeText(), QString::fromUtf8("// Привет\r\nint x;"));
        QCOMPARE(f.doc()->caption(), "/some/dir/prog.cpp");
    }

    // Nothing is exported without a highlighter or without text: no file,
    // no message.
    void documentWithoutHighlighterOrTextIsNotExported_data() {
        QTest::addColumn<bool>("highlighter");
        QTest::addColumn<QString>("text");
        QTest::newRow("no highlighter") << false << "int x;";
        QTest::newRow("no text") << true << "";
    }
    void documentWithoutHighlighterOrTextIsNotExported() {
        QFETCH(bool, highlighter);
        QFETCH(QString, text);
        MainWindowFixture f;
        prepareDocument(f, text);
        // Takes away the highlighter that prepareDocument() has just set.
        if (!highlighter) f.main().applyHighlighter(f.doc(), nullptr);
        for (const char *command : {"actExportAsRTF", "actExportAsTeX", "actExportAsPDF"}) {
            // An answer is ready for each command, so that one which did ask for a name would
            // leave an "out" file, with whatever extension, for the check on the folder below.
            f.dialogs().fileAnswers.push_back(f.path("out.rtf"));
            QVERIFY(f.run(command));
        }
        bool okLeftOpen = false;
        // The callback plays the user while the command runs the dialog, and its return value
        // stands for the dialog's result. It captures local variables by reference, so they must
        // outlive the run() call.
        f.dialogs().onExec = [&](QDialog &d) {
            auto &dlg = static_cast<THTMLExportDlg &>(d);
            f.dialogs().fileAnswers.push_back(f.path("out.html"));
            dlg.OkButton->click();
            // With nothing to export, OK does not accept the dialog.
            okLeftOpen = dlg.result() != QDialog::Accepted;
            return dlg.result();
        };
        QVERIFY(f.run("actExportAsHTML"));
        QVERIFY(okLeftOpen);
        QCOMPARE(QDir(f.dir()).entryList({"out.*"}, QDir::Files), QStringList());
        QCOMPARE(f.dialogs().messages.size(), 0);
    }

    // The dialog: the file name as header, the font size box, the colour
    // button; a cancelled save dialog leaves it open, a second OK exports
    // with its settings.
    void htmlDialogExportsWithItsSettings() {
        MainWindowFixture f;
        prepareDocument(f, "int x;");
        f.dialogs().colorAnswers.push_back(QColor(0x12, 0x34, 0x56));
        QString headerShown, sizeOneShown, sizeZeroShown;
        bool openAfterCancel = false;
        f.dialogs().onExec = [&](QDialog &d) {
            auto &dlg = static_cast<THTMLExportDlg &>(d);
            headerShown = dlg.Header->text();
            // The box starts at 0, so one step up shows "1" and one step down returns to 0, which
            // is shown as "Default".
            dlg.FontSize->stepUp();
            sizeOneShown = dlg.FontSize->text();
            dlg.FontSize->stepDown();
            sizeZeroShown = dlg.FontSize->text();
            // Size 5 on the HTML scale of font sizes is "x-large", which the style in the written
            // page is checked for below.
            dlg.FontSize->setValue(5);
            dlg.Header->setText(QString::fromUtf8("Мой заголовок"));
            dlg.BackgroundButton->click();
            // No file answer is queued yet, so this first OK meets a cancelled save dialog. The
            // order matters: the answer is pushed only before the second click.
            dlg.OkButton->click(); // the save dialog is cancelled
            openAfterCancel = dlg.result() != QDialog::Accepted;
            f.dialogs().fileAnswers.push_back(f.path("page.html"));
            dlg.OkButton->click();
            return dlg.result();
        };
        QVERIFY(f.run("actExportAsHTML"));
        QCOMPARE(headerShown, "prog.cpp");
        QCOMPARE(sizeOneShown, "1");
        QCOMPARE(sizeZeroShown, "Default");
        QVERIFY(openAfterCancel);
        // One save dialog for each click on OK, the cancelled one included.
        QCOMPARE(f.dialogs().fileDialogs.size(), 2);
        QCOMPARE(f.dialogs().fileDialogs[0].filter, "HTML Document (*.htm,*.html)|*.htm;*.html");
        QCOMPARE(f.main().files().sd.defaultExt, "html");
        const QString html = QString::fromUtf8(MainWindowFixture::readFile(f.path("page.html")));
        QVERIFY(html.contains(QString::fromUtf8("<title>Мой заголовок</title>")));
        QVERIFY(html.contains("background-color: #123456"));
        QVERIFY(html.contains("font-size: x-large"));
        QVERIFY(html.contains(">int</span>"));
    }

    void htmlFragmentAndCancel() {
        MainWindowFixture f;
        prepareDocument(f, "int x;");
        f.dialogs().onExec = [&](QDialog &d) {
            auto &dlg = static_cast<THTMLExportDlg &>(d);
            // With this box checked only the "pre" element is written, without the page around it.
            dlg.AsPice->setChecked(true);
            f.dialogs().fileAnswers.push_back(f.path("part.html"));
            dlg.OkButton->click();
            return dlg.result();
        };
        QVERIFY(f.run("actExportAsHTML"));
        const QByteArray part = MainWindowFixture::readFile(f.path("part.html"));
        QVERIFY(part.startsWith("<pre "));
        QVERIFY(!part.contains("<html"));

        f.dialogs().onExec = [&](QDialog &d) {
            static_cast<THTMLExportDlg &>(d).CancelButton->click();
            return d.result();
        };
        QVERIFY(f.run("actExportAsHTML"));
        // The count is still the one from the first export, so Cancel closed the HTML dialog
        // without asking for a file name.
        QCOMPARE(f.dialogs().fileDialogs.size(), 1);
    }

    // A target that cannot be written: the error is logged, no file (half
    // or whole) appears and an existing one stays as it was.
    void failedWriteLeavesNoFile() {
        MainWindowFixture f;
        prepareDocument(f, "int x;");
        // The folder "missing" does not exist, so the file cannot be created. In contrast to a
        // cancelled dialog, the command now reports failure.
        f.dialogs().fileAnswers.push_back(f.path("missing/out.rtf"));
        QVERIFY(!f.run("actExportAsRTF"));
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("missing/out.rtf"));
        MainWindowFixture::writeFile(f.path("old.tex"), "old");
        FileWriter::failWritesForTesting(ENOSPC, 10);
        f.dialogs().fileAnswers.push_back(f.path("old.tex"));
        // The result is kept in a variable so that the simulated write error is switched off
        // before a check can leave the slot; otherwise it would carry over into the tests that
        // follow.
        const bool ran = f.run("actExportAsTeX");
        FileWriter::failWritesForTesting(0, -1);
        QVERIFY(!ran);
        QCOMPARE(MainWindowFixture::readFile(f.path("old.tex")), "old");
        // Names that begin with a dot are listed only with QDir::Hidden, so the flag is needed to
        // notice a leftover temporary file.
        QCOMPARE(QDir(f.dir()).entryList({"*.tex", ".velmora-*"}, QDir::Files | QDir::Hidden), QStringList{"old.tex"});
    }

    // "report" gives report.pdf with one outline entry per page; an RTF of
    // the chosen name is neither written nor removed; a second export works.
    void pdfHasPagesAndOutline() {
        MainWindowFixture f;
        QString text;
        // Each line has a keyword, a number and a comment, the parts whose colours are counted
        // below. One arg() call fills both places marked %1.
        for (int i = 0; i < 150; ++i) text += QString::fromUtf8("int строка_%1 = %1; // комментарий\n").arg(i);
        prepareDocument(f, text);
        // The export asks for a name in RTF style, so a file of that name beside the PDF must
        // survive untouched.
        MainWindowFixture::writeFile(f.path("report.rtf"), "keep me");
        f.dialogs().fileAnswers.push_back(f.path("report"));
        QVERIFY(f.run("actExportAsPDF"));
        QVERIFY(QFile::exists(f.path("report.pdf")));
        QCOMPARE(MainWindowFixture::readFile(f.path("report.rtf")), "keep me");
        // 150 lines of 10 points fill about three pages of 9.69 inches;
        // the font the system finds for "Courier New" decides exactly.
        const int pages = pageCount(f.path("report.pdf"));
        // 9.69 inches are about 698 points. At just 10 points a line, 1500 points would fill 2.15
        // pages, so three is the least, and wider line spacing leaves room for a fourth.
        QVERIFY2(pages >= 3 && pages <= 4, qPrintable(QString::number(pages)));
        const auto first = outline(f.path("report.pdf"));
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].first, "Pages of report.pdf");
        // The children are compared with the page count read from the same file, so the check
        // holds whichever font the system finds.
        QCOMPARE(first[0].second, pageEntries(pages));
        // Keywords, numbers and comments each in their colour, black included.
        const QSet<QString> colours = fillColours(f.path("report.pdf"));
        QVERIFY2(colours.size() >= 3, qPrintable(QStringList(colours.values()).join(", ")));
        const QString objects = QString::fromLatin1(runQpdf({"--qdf", f.path("report.pdf"), "-"}));
        // A4 is 595 by 842 points. The pattern allows for decimals of zero and for any spacing
        // inside the brackets.
        const QRegularExpression a4(R"(/MediaBox\s*\[\s*0\s+0\s+595(\.0+)?\s+842(\.0+)?\s*\])");
        QVERIFY2(objects.contains(a4), qPrintable(objects.mid(objects.indexOf("/MediaBox"), 80).simplified()));

        f.dialogs().fileAnswers.push_back(f.path("again.rtf"));
        QVERIFY(f.run("actExportAsPDF"));
        // value(0) gives an empty pair when there is no outline, so the comparison fails normally
        // instead of reading past the end of the list.
        QCOMPARE(outline(f.path("again.pdf")).value(0).first, "Pages of again.pdf");
        QVERIFY(!QFile::exists(f.path("again.rtf")));
    }

    void pdfOutputName_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("rtf") << "/d/report.rtf"
                             << "/d/report.pdf";
        QTest::newRow("none") << "/d/report"
                              << "/d/report.pdf";
        // Only the part after the last dot is replaced, so "a.b.rtf" keeps its "a.b".
        QTest::newRow("two dots") << "/d/a.b.rtf"
                                  << "/d/a.b.pdf";
        // A dot in a folder name is no extension: cutting at the last dot of the whole path would
        // give "/d.pdf".
        QTest::newRow("dotted folder") << "/d.x/report"
                                       << "/d.x/report.pdf";
    }
    void pdfOutputName() {
        QFETCH(QString, chosen);
        QFETCH(QString, pdf);
        QCOMPARE(PdfExport::outputName(chosen), pdf);
    }
};

VELMORA_TEST_MAIN(TestExport)
#include "tst_export.moc"
