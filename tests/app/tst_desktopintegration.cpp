// Binding extensions to the program the freedesktop way: the texts of the
// desktop entries, MIME packages and mimeapps.list, and the files written
// into a user's folders (a temporary XDG_DATA_HOME and XDG_CONFIG_HOME).
#include "app/core/DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopIntegration;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. So lineOf() on the
// result gives "", and a check that some text is absent passes whether the file is gone or merely
// lacks the text.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The line of `key` in a desktop entry or mimeapps.list text, "" without one.
QString lineOf(const QByteArray &text, const QString &key) {
    // The "=" belongs to the match, so "Exec" does not find a line "TryExec=...". Groups are
    // ignored and the first match wins: a key standing twice, like a type in two groups of
    // mimeapps.list, shows only its upper line.
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('='))) return line;
    return {};
}

} // namespace

// Two kinds of tests. The table-driven ones compare the text functions with literal results and
// touch no file. The others let UserFileTypes write below a QTemporaryDir handed over as Places,
// then read the files back with readAll() and lineOf(), so the folders of the user running the
// tests stay as they are.
class TestDesktopIntegration : public QObject {
    Q_OBJECT
private slots:
    // Expected values written by hand from the desktop-entry rules: quote,
    // escape '"', '`', '$', '\' inside the quotes, double "%", then escape
    // the value ("\" as "\\", a line break as "\n").
    void execQuoting_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/opt/velmora/velmora"
                               << "\"/opt/velmora/velmora\" %f";
        QTest::newRow("blank") << "/opt/my apps/velmora"
                               << "\"/opt/my apps/velmora\" %f";
        QTest::newRow("shell characters stay inside the quotes") << "/tmp/a;rm -rf ~&|<>*?#()'x"
                                                                 << "\"/tmp/a;rm -rf ~&|<>*?#()'x\" %f";
        // Two escapings lie on top of each other: quoting turns "$" into "\$", then the value rule
        // doubles that backslash. The file holds two backslashes before the "$", written as four
        // in the C++ literal.
        QTest::newRow("dollar") << "/tmp/$HOME/v"
                                << "\"/tmp/\\\\$HOME/v\" %f";
        QTest::newRow("backtick") << "/tmp/`id`"
                                  << "\"/tmp/\\\\`id\\\\`\" %f";
        // The quotes in the path must not end the quoted argument, and its "%u" must not become a
        // field code. Both are escaped, so the "%f" at the end stays the only field code of the
        // line.
        QTest::newRow("double quote") << "/tmp/a\" %u \"b"
                                      << "\"/tmp/a\\\\\" %%u \\\\\"b\" %f";
        // One backslash becomes two by quoting and four by the value rule, hence eight in the
        // literal.
        QTest::newRow("backslash") << "/tmp/a\\b"
                                   << "\"/tmp/a\\\\\\\\b\" %f";
        QTest::newRow("percent") << "/tmp/100%f"
                                 << "\"/tmp/100%%f\" %f";
        // The break is escaped by the value rule alone, so a single backslash stands before the
        // "n". Turning it into "\n" before the backslashes are doubled would give two and fail
        // here.
        QTest::newRow("line break") << "/tmp/a\nExec=x"
                                    << "\"/tmp/a\\nExec=x\" %f";
    }
    void execQuoting() {
        QFETCH(QString, program);
        QFETCH(QString, expected);
        QCOMPARE(execValue(program), expected);
        // A hostile path adds no line to the entry.
        const QByteArray entry = applicationEntry(program, {{".txt"}, {"text/plain"}});
        QCOMPARE(lineOf(entry, "Exec"), "Exec=" + expected);
        // lineOf() stops at the first match and would miss a second Exec line, so they are counted
        // as well. In the "line break" row an unescaped path would bring in "Exec=x" as a line of
        // its own.
        QCOMPARE(QString::fromUtf8(entry).count(QLatin1String("\nExec=")), 1);
    }

    void listValues() {
        // Each item is closed by ";", the last one too. A ";" inside an item becomes "\;", a
        // leading blank "\s" and a backslash "\\", so that parseListValue() below gets the same
        // four items back.
        QCOMPARE(listValue({"text/x-a", ".a;b", " lead", "back\\slash"}), "text/x-a;.a\\;b;\\slead;back\\\\slash;");
        QCOMPARE(parseListValue("text/x-a;.a\\;b;\\slead;back\\\\slash;"),
                 (QStringList{"text/x-a", ".a;b", " lead", "back\\slash"}));
        // No text means no items, not one empty item.
        QCOMPARE(parseListValue(""), QStringList{});
    }

    void extensions_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("glob");
        QTest::newRow("dot put in front") << "php"
                                          << ".php"
                                          << "text/x-velmora-php"
                                          << "*.php";
        QTest::newRow("with dot") << ".php"
                                  << ".php"
                                  << "text/x-velmora-php"
                                  << "*.php";
        // The letter case typed is kept in the extension and the glob, but the type name is in
        // lower case. Extensions that differ only in case therefore share one type name.
        QTest::newRow("two parts, upper case") << "Tar.GZ"
                                               << ".Tar.GZ"
                                               << "text/x-velmora-tar.gz"
                                               << "*.Tar.GZ";
        // Letters outside ASCII go into the type name as the hex of their UTF-8 bytes, each after
        // "_": the first letter is the two bytes d1 84, giving "_d1_84".
        QTest::newRow("Cyrillic") << QStringLiteral(".файл") << QStringLiteral(".файл")
                                  << "text/x-velmora-_d1_84_d0_b0_d0_b9_d0_bb" << QStringLiteral("*.файл");
        // "_" introduces the hex codes, so it has to be coded itself, as "_5f". Left as it is, a
        // typed "a_20c" would get the same type name as "a c".
        QTest::newRow("underscore and blank") << ".a_b c"
                                              << ".a_b c"
                                              << "text/x-velmora-a_5fb_20c"
                                              << "*.a_b c";
        // Each glob character is put in brackets, where it stands for itself. Without them
        // "*.a*?[" would match other names than those ending in the extension.
        QTest::newRow("glob characters") << ".a*?["
                                         << ".a*?["
                                         << "text/x-velmora-a_2a_3f_5b"
                                         << "*.a[*][?][[]";
        // From here on the rows are inputs that give no extension. Their type and glob columns are
        // only fillers, as extensions() returns before it looks at them.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("dot alone") << "."
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("slash") << "a/b"
                               << ""
                               << ""
                               << "";
        QTest::newRow("line break") << "a\nb"
                                    << ""
                                    << ""
                                    << "";
    }
    void extensions() {
        QFETCH(QString, typed);
        QFETCH(QString, extension);
        QFETCH(QString, type);
        QFETCH(QString, glob);
        QCOMPARE(normalisedExtension(typed), extension);
        // An empty result means the input was refused. ownMimeType() and extensionGlob() are only
        // asked about extensions that normalisedExtension() let through.
        if (extension.isEmpty()) return;
        QCOMPARE(ownMimeType(extension), type);
        QCOMPARE(extensionGlob(extension), glob);
    }

    void mimeappsList_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("after");
        // The line a bound type gets when no other program is listed for it. Binding writes it
        // under two groups, so it turns up twice in the first expected text.
        const QString ours = "text/x-a=velmora.desktop;\n";
        QTest::newRow("empty file") << "" << true
                                    << "[Default Applications]\n" + ours + "\n[Added Associations]\n" + ours;
        // Ours is put before kate.desktop, which keeps its place behind it as the next choice. The
        // group that is missing is added at the end after a blank line, and the comment, the other
        // type and the removed associations come through unchanged.
        QTest::newRow("other lines and groups stay, ours goes first")
            << "# mine\n[Default Applications]\ntext/html=firefox.desktop;\ntext/x-a=kate.desktop;\n"
               "[Removed Associations]\nimage/png=gimp.desktop;\n"
            << true
            << "# mine\n[Default Applications]\ntext/html=firefox.desktop;\ntext/x-a=velmora.desktop;kate.desktop;\n"
               "[Removed Associations]\nimage/png=gimp.desktop;\n\n[Added Associations]\n"
                   + ours;
        // An entry already in the list is moved to the front instead of being added again:
        // "kate;velmora" becomes "velmora;kate".
        QTest::newRow("bound again: no second entry")
            << "[Default Applications]\ntext/x-a=kate.desktop;velmora.desktop;\n[Added Associations]\n" + ours << true
            << "[Default Applications]\ntext/x-a=velmora.desktop;kate.desktop;\n[Added Associations]\n" + ours;
        // Only our entry leaves the list of text/x-a. Where it was the sole entry, in the second
        // group, the whole line goes rather than staying with an empty value. The line of text/x-b
        // shows that one call changes one type only.
        QTest::newRow("unbound: others stay")
            << "[Default Applications]\ntext/x-a=velmora.desktop;kate.desktop;\n[Added Associations]\n" + ours
                   + "text/x-b=velmora.desktop;\n"
            << false
            << "[Default Applications]\ntext/x-a=kate.desktop;\n[Added Associations]\ntext/x-b=velmora.desktop;\n";
        // Unbinding must not create the missing group, so the text comes back as it was.
        QTest::newRow("unbound where never bound") << "[Default Applications]\ntext/html=firefox.desktop;\n"
                                                   << false << "[Default Applications]\ntext/html=firefox.desktop;\n";
    }
    void mimeappsList() {
        QFETCH(QString, before);
        QFETCH(bool, on);
        QFETCH(QString, after);
        QCOMPARE(withAssociation(before, "text/x-a", kDesktopId, on), after);
    }

    // Add .vlmtest (no type known: one is made), .php (a known type) and
    // .htm and .html (one type between them); each removal leaves the others
    // bound. The desktop's own tools read what was written, where installed.
    void bindingAndUnbinding() {
        QTemporaryDir home;
        const Places places{home.filePath("data"), home.filePath("config")};
        // The blank in the folder name takes the quoting through to the entry really written.
        const QString program = home.filePath("my apps/velmora");
        // The type of .htm and .html is fixed here, so the test does not hang on what the system's
        // database says of them. Other extensions are looked up there.
        const KnownTypes known = [](const QString &ext) {
            if (ext == ".htm" || ext == ".html") return QStringList{"text/html"};
            return knownMimeTypes(ext);
        };
        UserFileTypes types(program, places, known);
        QCOMPARE(knownMimeTypes(".php"), QStringList{"application/x-php"}); // the system's database
        // The order counts: the MimeType line below lists the types as they were bound. The last
        // two extensions add text/html just once.
        for (const QString ext : {".vlmtest", ".php", ".htm", ".html"}) types.bindExtension(ext);

        const QByteArray entry = readAll(types.desktopEntryPath());
        QCOMPARE(lineOf(entry, "Exec"), "Exec=\"" + program + "\" %f");
        QCOMPARE(lineOf(entry, "MimeType"), "MimeType=text/x-velmora-vlmtest;application/x-php;text/html;");
        const QByteArray package = readAll(types.packagePath(".vlmtest"));
        QVERIFY(package.contains("<mime-type type=\"text/x-velmora-vlmtest\">"));
        QVERIFY(package.contains("<glob pattern=\"*.vlmtest\"/>"));
        QVERIFY(package.contains("<comment>Norvid File</comment>"));
        // Only a type the program made up needs a package; .php uses the type already known.
        QVERIFY(!QFileInfo::exists(types.packagePath(".php")));
        const QByteArray mimeapps = readAll(types.mimeappsPath());
        for (const QString type : {"text/x-velmora-vlmtest", "application/x-php", "text/html"})
            QCOMPARE(lineOf(mimeapps, type), type + "=velmora.desktop;");
        if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
            QVERIFY2(QFileInfo::exists(places.dataHome + "/mime/text/x-velmora-vlmtest.xml"),
                     "the MIME database took the package in");
        if (!QStandardPaths::findExecutable("xdg-mime").isEmpty())
            QCOMPARE(defaultApplication(places, "text/x-velmora-vlmtest"), kDesktopId);

        types.unbindExtension(".PHP"); // letter case as the glob matches it
        // .html still needs text/html, so the type has to stay in the entry and in mimeapps.list
        // until that extension goes too.
        types.unbindExtension(".htm");
        QCOMPARE(lineOf(readAll(types.desktopEntryPath()), "MimeType"), "MimeType=text/x-velmora-vlmtest;text/html;");
        // The extensions are recorded beside the types because MimeType alone cannot tell whether
        // .htm, .html or both stand behind text/html.
        QCOMPARE(lineOf(readAll(types.desktopEntryPath()), "X-Velmora-Extensions"),
                 "X-Velmora-Extensions=.vlmtest;.html;");
        QCOMPARE(lineOf(readAll(types.mimeappsPath()), "application/x-php"), QString());
        QCOMPARE(lineOf(readAll(types.mimeappsPath()), "text/html"), "text/html=velmora.desktop;");
        QCOMPARE(lineOf(readAll(types.mimeappsPath()), "text/x-velmora-vlmtest"),
                 "text/x-velmora-vlmtest=velmora.desktop;");
        types.unbindExtension(".php"); // no longer bound: nothing happens
        types.unbindExtension(".vlmtest");
        types.unbindExtension(".html");
        // With the last extension gone, the entry and the package are deleted. mimeapps.list may
        // stay, as long as no line names the program.
        QVERIFY(!QFileInfo::exists(types.desktopEntryPath()));
        QVERIFY(!QFileInfo::exists(types.packagePath(".vlmtest")));
        QVERIFY(!readAll(types.mimeappsPath()).contains("velmora"));
    }

    void openAction() {
        QTemporaryDir home;
        // The "$" in the path shows that the action's Exec line is quoted by the same rules as
        // execValue().
        UserFileTypes types("/opt/v$/velmora", {home.filePath("data"), home.filePath("config")});
        types.setOpenAction(false, {}); // nothing there: nothing to do
        QVERIFY(!QFileInfo::exists(types.openActionPath()));
        types.setOpenAction(true, QStringLiteral("Открыть в Velmora v0.2"));
        const QByteArray entry = readAll(types.openActionPath());
        QVERIFY(entry.contains("MimeType=all/allfiles;\nActions=openInVelmora;\n"));
        QVERIFY(
            entry.contains(QStringLiteral("[Desktop Action openInVelmora]\nName=Открыть в Velmora v0.2\n").toUtf8()));
        QCOMPARE(lineOf(entry, "Exec"), "Exec=\"/opt/v\\\\$/velmora\" %f");
        QVERIFY(QFileInfo(types.openActionPath()).isExecutable());
        types.setOpenAction(false, {});
        QVERIFY(!QFileInfo::exists(types.openActionPath()));
    }

    // A program path that is not UTF-8 cannot be named in a desktop entry.
    void programPathNotUtf8() {
        QTemporaryDir home;
        // A lone low surrogate has no UTF-8 form. The lookup is replaced by a fixed answer, so the
        // system's database plays no part in the failure.
        UserFileTypes types(QStringLiteral("/opt/") + QChar(0xdcff), {home.filePath("data"), home.filePath("config")},
                            [](const QString &) { return QStringList{"text/plain"}; });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, types.bindExtension(".txt"));
        // The refused binding leaves no entry behind.
        QVERIFY(!QFileInfo::exists(types.desktopEntryPath()));
    }

private:
    static QString defaultApplication(const Places &places, const QString &type) {
        QProcess xdg;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", places.dataHome);
        env.insert("XDG_CONFIG_HOME", places.configHome);
        // xdg-mime picks a desktop's own tools by these variables. Without them it takes its
        // generic way and reads the files below the two folders set above, whatever desktop the
        // test runs in.
        for (const QString var :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            env.remove(var);
        xdg.setProcessEnvironment(env);
        xdg.start("xdg-mime", {"query", "default", type});
        // The outcome is not looked at: if the tool fails to start or to finish in time, the
        // output is empty and the caller's comparison fails.
        xdg.waitForFinished();
        return QString::fromUtf8(xdg.readAllStandardOutput()).trimmed();
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
