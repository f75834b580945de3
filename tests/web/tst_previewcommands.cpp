// The preview commands in the main window: "View In ..." writes the document
// and starts the browser with its address on the preview server, which
// serves those bytes; the validator switch and its page.
#include "PreviewClient.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"
#include "web/BrowserView.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QSplitter>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

class TestPreviewCommands : public QObject {
    Q_OBJECT

    static void openFile(MainWindowFixture &f, const QString &path, const QByteArray &bytes) {
        MainWindowFixture::writeFile(path, bytes);
        f.dialogs().fileAnswers.push_back(path);
        QVERIFY(f.run("actOpen"));
        QCOMPARE(f.doc()->caption(), path);
    }
    static QUrl startedAddress(MainWindowFixture &f) {
        const auto &s = f.processes().started.last();
        return QUrl(s.arguments.isEmpty() ? s.target : s.arguments.first());
    }
    static QWidget *pane(MainWindowFixture &f) { return f.main().findChild<QWidget *>("ValidatorPane"); }

private slots:
    // The browser gets the document's address on the loopback server; the
    // current text is in the file first, and a real GET returns its bytes.
    void viewInMozillaServesTheDocument() {
        MainWindowFixture f;
        f.show();
        const QString page = f.path("site/index.html");
        openFile(f, page, "<p>old</p>");
        f.edit()->setText("<p>new \xd0\x96</p>");
        QVERIFY(f.run("actViewInMozilla"));
        QCOMPARE(f.processes().started.size(), 1);
        const auto &started = f.processes().started.first();
        QCOMPARE(started.target, QString("firefox"));
        QCOMPARE(started.arguments.size(), 1);
        QVERIFY2(
            QRegularExpression("^http://127\\.0\\.0\\.1:[0-9]+/index\\.html$").match(started.arguments[0]).hasMatch(),
            qPrintable(started.arguments[0]));
        const QByteArray onDisk = MainWindowFixture::readFile(page);
        QVERIFY(onDisk.startsWith("<p>new ") && onDisk != "<p>old</p>");
        const QByteArray answer = PreviewClient::get(QUrl(started.arguments[0]));
        QCOMPARE(PreviewClient::statusOf(answer), QByteArray("HTTP/1.1 200 OK"));
        QCOMPARE(PreviewClient::bodyOf(answer), onDisk);
        // Our own write is no change by another program: nothing is asked.
        f.main().activateDocument(f.doc());
        QCoreApplication::processEvents();
        QVERIFY(f.dialogs().messages.isEmpty());
    }

    void browsers_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("program"); // empty: the desktop's browser, given the address
        QTest::newRow("default browser") << "actViewInIE"
                                         << "";
        QTest::newRow("mozilla") << "actViewInMozilla"
                                 << "firefox";
        QTest::newRow("opera") << "actViewInOpera"
                               << "opera";
    }
    void browsers() {
        QFETCH(QString, command);
        QFETCH(QString, program);
        MainWindowFixture f;
        f.show();
        openFile(f, f.path("my site/a page.html"), "<p>x</p>");
        QVERIFY(f.run(command));
        QCOMPARE(f.processes().started.size(), 1);
        const auto &started = f.processes().started.first();
        if (program.isEmpty()) {
            QVERIFY(started.arguments.isEmpty());
        } else {
            QCOMPARE(started.target, program);
            QCOMPARE(started.arguments.size(), 1);
        }
        const QUrl url = startedAddress(f);
        QCOMPARE(url.path(), QString("/a page.html"));
        QCOMPARE(PreviewClient::bodyOf(PreviewClient::get(url)), QByteArray("<p>x</p>"));
    }

    // One server for each folder: documents of the same folder share it,
    // and a server hands out nothing of another folder.
    void oneServerPerFolder() {
        MainWindowFixture f;
        f.show();
        openFile(f, f.path("one/a.html"), "a");
        QVERIFY(f.run("actViewInIE"));
        const QUrl a = startedAddress(f);
        openFile(f, f.path("one/b.html"), "b");
        QVERIFY(f.run("actViewInIE"));
        const QUrl b = startedAddress(f);
        openFile(f, f.path("two/c.html"), "c");
        QVERIFY(f.run("actViewInIE"));
        const QUrl c = startedAddress(f);
        QCOMPARE(a.port(), b.port());
        QVERIFY(c.port() != a.port());
        QUrl wrong = c;
        wrong.setPath("/a.html");
        QCOMPARE(PreviewClient::statusOf(PreviewClient::get(wrong)), QByteArray("HTTP/1.1 404 Not Found"));
        wrong.setPath("/../one/a.html");
        QCOMPARE(PreviewClient::statusOf(PreviewClient::get(wrong)), QByteArray("HTTP/1.1 403 Forbidden"));
    }

    // An untitled document has no file to write: the error is logged and
    // no browser starts. An empty document cannot be viewed at all.
    void untitledOrEmptyStartsNothing() {
        MainWindowFixture f;
        f.show();
        QVERIFY(!f.run("actViewInMozilla")); // empty: disabled
        QVERIFY(!QFile::exists(f.path("errors.log")));
        f.edit()->setText("<p>x</p>");
        f.run("actViewInMozilla");
        QVERIFY(f.processes().started.isEmpty());
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("Cannot create file"));
        QVERIFY(f.dialogs().messages.isEmpty());
    }

    // Each switch flips the pane and the check mark and leaves the pane
    // 0 pixels high, for the user to drag open.
    void validatorToggle() {
        MainWindowFixture f;
        f.show();
        QAction *valid = f.main().actions().action("actValid");
        QVERIFY(valid && valid->isChecked() && !pane(f)->isHidden());
        f.main().findChild<QSplitter *>("Splitter1")->setSizes({300, 100});
        QCoreApplication::processEvents();
        QVERIFY(pane(f)->height() > 0);
        QVERIFY(f.run("actValid"));
        QVERIFY(!valid->isChecked() && pane(f)->isHidden());
        QVERIFY(f.run("actValid"));
        QCoreApplication::processEvents();
        QVERIFY(valid->isChecked() && !pane(f)->isHidden());
        QCOMPARE(pane(f)->height(), 0);
    }

    void validatorHiddenBySetting() {
        MainWindowFixture f({}, [](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/settings.ini", "[GENERAL]\r\nValid=0\r\n");
        });
        f.show();
        QVERIFY(!f.main().actions().action("actValid")->isChecked());
        QVERIFY(pane(f)->isHidden());
    }

    void initValidatorLoadsThePage() {
        MainWindowFixture bare;
        bare.show();
        QVERIFY(bare.run("actInitValidator"));
        QVERIFY(!pane(bare)->findChild<QWidget *>("WebBrowser1")); // no page: nothing happens

        MainWindowFixture f({}, [](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/validator/validate_js.htm", "<p>validator</p>");
        });
        f.show();
        QVERIFY(f.run("actInitValidator"));
        QVERIFY(f.run("actInitValidator"));
        const auto views = pane(f)->findChildren<QWidget *>("WebBrowser1", Qt::FindDirectChildrenOnly);
        QCOMPARE(views.size(), 1);
        QCOMPARE(BrowserView::url(views.first()), QUrl::fromLocalFile(f.path("validator/validate_js.htm")));
    }

    // The shipped page in the real browser: it reads the saved copy beside
    // it and lists the copy's faults with their lines.
    void validatorPageChecksTheSavedCopy() {
        MainWindowFixture f({}, [](const QString &dir) {
            const QString shipped = qEnvironmentVariable("VELMORA_SOURCE_DIR") + "/data/validator/";
            QVERIFY(QDir(dir).mkpath("validator"));
            for (const char *name : {"validate_js.htm", "xhtml-check.js"})
                QVERIFY(QFile::copy(shipped + name, dir + "/validator/" + name));
        });
        f.show();
        openFile(f, f.path("page.html"), "<html>\r\n</html>");
        f.edit()->setText("<html>\n<p>\n</html>");
        f.edit()->setModifiedFlag(true);
        QVERIFY(f.run("actSave")); // writes validator/test.html
        QVERIFY(f.run("actInitValidator"));
        auto *view = qobject_cast<QWebEngineView *>(pane(f)->findChild<QWidget *>("WebBrowser1"));
        QVERIFY(view);
        // Answers may come after the test: they write to a shared copy.
        auto shown = std::make_shared<QString>();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                view->page()->runJavaScript("document.body ? document.body.innerText : ''",
                                            [shown](const QVariant &v) { *shown = v.toString(); });
                return shown->contains("1 fault");
            }(),
            20000);
        QVERIFY2(shown->contains("2\t1\t<p> is not closed"), qPrintable(*shown));
    }
};

VELMORA_TEST_MAIN(TestPreviewCommands)
#include "tst_previewcommands.moc"
