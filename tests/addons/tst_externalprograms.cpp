// Starting other programs: the "externals.cfg" entries, Run, Run With File,
// Compile, and the real process seam's handing over of arguments.
#include "addons/core/ExternalPrograms.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "controls/Processes.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QFile>
#include <QMenu>
#include <QTest>

using Started = ScriptedProcesses::Started;

namespace {

QStringList captionsOf(const QMenu *menu) {
    QStringList out;
    for (const QAction *a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

void makeExecutable(const QString &path, const QByteArray &content = "#!/bin/sh\n") {
    MainWindowFixture::writeFile(path, content);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

class TestExternalPrograms : public QObject {
    Q_OBJECT

private slots:
    void linesOfTheProgramsFile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<MenuEntry>>("entries");
        QTest::newRow("caption and target") << "Notepad=notepad.exe\n" << QList<MenuEntry>{{"Notepad", "notepad.exe"}};
        QTest::newRow("no = : both") << "calc.exe" << QList<MenuEntry>{{"calc.exe", "calc.exe"}};
        QTest::newRow("first = splits") << "Site=a=b\r\n" << QList<MenuEntry>{{"Site", "a=b"}};
        QTest::newRow("separator, empty line, CR")
            << "a=1\r-\r\rb" << QList<MenuEntry>{{"a", "1"}, {.separator = true}, {"", ""}, {"b", "b"}};
        QTest::newRow("empty file") << "" << QList<MenuEntry>{};
    }
    void linesOfTheProgramsFile() {
        QFETCH(QString, text);
        QFETCH(QList<MenuEntry>, entries);
        QCOMPARE(externalProgramEntries(text), entries);
    }

    // Each update lists the file once more from scratch; a missing file
    // leaves the menu as it was; an entry starts its target alone.
    void programsMenuFollowsTheFile() {
        MainWindowFixture f;
        f.show();
        QMenu *menu = f.main().menu("mipExt");
        QVERIFY(menu);
        MainWindowFixture::writeFile(f.path("externals.cfg"), "Notepad=notepad.exe\n-\ncalc.exe\n");
        QVERIFY(f.run("actUpdateExternals"));
        QVERIFY(f.run("actUpdateExternals"));
        const QStringList listed{"Update Programs", "-", "Notepad", "-", "calc.exe"};
        QCOMPARE(captionsOf(menu), listed);
        QFile::remove(f.path("externals.cfg"));
        QVERIFY(f.run("actUpdateExternals"));
        QCOMPARE(captionsOf(menu), listed);
        menu->actions().at(2)->trigger();
        QCOMPARE(f.processes().started, (QList<Started>{{"notepad.exe", {}, {}}}));
    }

    // The whole typed text is the target; the document's path is one
    // argument whatever it holds; an untitled document gives none.
    void runAndRunWithFile() {
        MainWindowFixture f;
        f.show();
        const QString odd = f.path("my \"odd\" file; rm -rf x.txt");
        MainWindowFixture::writeFile(odd, "text");
        f.dialogs().fileAnswers.push_back(odd);
        QVERIFY(f.run("actOpen"));
        f.dialogs().inputAnswers = {QString("my editor --flag"), QString("viewer"), QString()};
        QVERIFY(f.run("actRun"));
        QVERIFY(f.run("actCurRun"));
        QVERIFY(f.run("actCurRun")); // empty answer: nothing
        QVERIFY(f.run("actNew"));
        f.dialogs().inputAnswers = {QString("viewer")};
        QVERIFY(f.run("actCurRun"));
        const QList<Started> expected{{"my editor --flag", {}, {}}, {"viewer", {odd}, {}}, {"viewer", {}, {}}};
        QCOMPARE(f.processes().started, expected);
    }

    // The compiler gets its options split as a command line would be and
    // the file name as one more argument, in the document's folder; the
    // program an earlier compilation left starts right after.
    void compileStartsCompilerThenProgram() {
        MainWindowFixture f;
        MainWindowFixture::writeFile(f.path("settings.ini"),
                                     "[GENERAL]\nComp=/usr/bin/cc\nCompOptions=-o \"out file\" -Wall\n");
        f.show();
        const QString source = f.path("hello world.c");
        MainWindowFixture::writeFile(source, "int main(){}");
        f.dialogs().fileAnswers.push_back(source);
        QVERIFY(f.run("actOpen"));
        const Started compiler{"/usr/bin/cc", {"-o", "out file", "-Wall", "hello world.c"}, f.dir() + "/"};
        QVERIFY(f.run("actCompile"));
        QCOMPARE(f.processes().started, QList<Started>{compiler});
        makeExecutable(f.path("hello world"));
        f.processes().started.clear();
        QVERIFY(f.run("actCompile"));
        QCOMPARE(f.processes().started, (QList<Started>{compiler, {f.path("hello world"), {}, {}}}));
    }

    void compiledProgramChoice() {
        MainWindowFixture f;
        const QString doc = f.path("prog.pas");
        QCOMPARE(compiledProgramOf(doc), QString());
        MainWindowFixture::writeFile(f.path("prog.exe"), "MZ");
        QCOMPARE(compiledProgramOf(doc), f.path("prog.exe"));
        MainWindowFixture::writeFile(f.path("prog"), "not executable");
        QCOMPARE(compiledProgramOf(doc), f.path("prog.exe"));
        makeExecutable(f.path("prog"));
        QCOMPARE(compiledProgramOf(doc), f.path("prog"));
        makeExecutable(f.path("script"));
        QCOMPARE(compiledProgramOf(f.path("script")), QString()); // a document is not its own program
    }

    // The real seam hands each argument over as it is, through no shell.
    void desktopOpenPassesArgumentsUnchanged() {
        MainWindowFixture f;
        const QString script = f.path("record.sh");
        const QString out = f.path("args.txt");
        makeExecutable(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.toUtf8() + "'\n");
        const QStringList arguments{"two words", "\"quoted\"", "$(touch pwned); `x`"};
        DesktopProcesses().open(script, arguments, f.dir());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out) && QFileInfo(out).size() > 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(MainWindowFixture::readFile(out)), arguments.join('\n') + '\n',
                                  5000);
        QVERIFY(!QFile::exists(f.path("pwned")));
    }

    void missingFtpLibraryDoesNothing() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.run("actFTP"));
        QVERIFY(f.processes().started.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestExternalPrograms)
#include "tst_externalprograms.moc"
