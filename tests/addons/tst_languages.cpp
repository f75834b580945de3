// Interface languages: the "Languages" submenu, switching the language of
// every open window, message texts, the saved choice, and the shipped files.
#include "addons/THKFrm.h"
#include "addons/Translator.h"
#include "addons/core/LanguageFile.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

// Switches the interface language in real windows and checks the shipped translation for gaps.
// Language files are laid out in the fixture's program folder before the main window is built. A
// language is then chosen through its menu entry or by running the command with a caption, and the
// tests read menus, actions, dialogs, messages and the stored language name. Small hand-written
// files show what happens to absent or unreadable texts. The shipped files are found through the
// environment variable VELMORA_SOURCE_DIR, which must be set for the tests that use them.
QString shippedFolder() { return qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/data/languages"); }

void copyShippedLanguages(const QString &dir) {
    // QFile::copy does not create folders, so the target has to exist first.
    QDir().mkpath(dir + QStringLiteral("/languages"));
    for (const QString &name : QDir(shippedFolder()).entryList({"*.lng"}, QDir::Files))
        QFile::copy(shippedFolder() + '/' + name, dir + QStringLiteral("/languages/") + name);
}

// Picks a language as a user would, by the text of its entry. A failed check returns from this
// helper only, so callers have to verify the effect themselves.
void chooseFromMenu(Tmainfrm &main, const QString &language) {
    // The search is run first so that the submenu reflects the files now in the folder.
    QVERIFY(main.actions().execute(QStringLiteral("actSearchLang")));
    for (QAction *a : main.menu(QStringLiteral("mipLang"))->actions())
        if (a->text() == language) {
            QVERIFY(!a->data().toString().contains('/')); // the entries keep no path
            a->trigger();
            return;
        }
    QFAIL(qPrintable("no entry " + language));
}

// Passes the caption that a menu entry would send. The result tells that the command ran, not that
// the language changed: it is true for an unknown name too, so callers check the stored language.
bool switchTo(Tmainfrm &main, const QString &caption) {
    return main.actions().execute(QStringLiteral("actLang"), CommandSender{nullptr, caption, {}});
}

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void russianRelabelsOpenWindowsAndSurvivesRestart() {
        // Held by pointer so that the first window can be destroyed before the second one starts.
        auto f = std::make_unique<MainWindowFixture>(QStringList(), copyShippedLanguages);
        f->show();
        Tmainfrm &main = f->main();
        // Opened before the switch, to show that a dialog already on screen is relabelled along
        // with the main window.
        auto *openDialog = new THKFrm(main);
        openDialog->show();
        chooseFromMenu(main, QStringLiteral("russian"));

        QCOMPARE(main.menu(QStringLiteral("mipFile"))->title(), u("&Файл"));
        QCOMPARE(main.actions().action("actNew")->text(), u("&Создать"));
        QCOMPARE(main.actions().action("actNew")->toolTip(), u("Создать документ"));
        // The tab title belongs to a document window, so the switch must reach open documents as
        // well.
        QCOMPARE(f->doc()->findChild<QTabWidget *>("pagec")->tabText(0), u("Редактор"));
        QCOMPARE(openDialog->btnApply->text(), u("Применить"));
        QCOMPARE(openDialog->windowTitle(), u("Горячие клавиши"));
        // A window made later is translated when it is shown.
        {
            THKFrm later(main);
            later.show();
            QCOMPARE(later.findChild<QLabel *>("lblActions")->text(), u("Команды"));
        }
        // Messages are translated as they are shown, insertions kept.
        main.showMessage(QStringLiteral("Save changes to these documents?\n\n/tmp/a.txt"));
        QCOMPARE(f->dialogs().messages.last().text, u("Сохранить изменения в документах?\n\n/tmp/a.txt"));
        // The choice is stored as the file's base name, without folder or extension.
        QCOMPARE(main.run().Language, QStringLiteral("russian"));

        main.close(); // saves the settings
        // Read while the first fixture still exists; the second one has a folder of its own and
        // receives these bytes there.
        const QByteArray settings = MainWindowFixture::readFile(f->path("settings.ini"));
        QVERIFY(settings.contains("Language=russian"));
        f.reset();
        // Settings and language files are both in place before the window is built, so the titles
        // below come from the saved choice alone, with no menu used.
        MainWindowFixture again(QStringList(), [&settings](const QString &dir) {
            copyShippedLanguages(dir);
            MainWindowFixture::writeFile(dir + QStringLiteral("/settings.ini"), settings);
        });
        QCOMPARE(again.main().menu(QStringLiteral("mipFile"))->title(), u("&Файл"));
        QCOMPARE(again.main().actions().action("actSearchLang")->text(), u("Обновить список языков"));
    }

    void missingTextsShowBuiltInOnes() {
        // "mini" translates two texts only and "english" none, which makes it visible where each
        // shown text comes from.
        MainWindowFixture f(QStringList(), [](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/languages/mini.lng",
                                         "[Tmainfrm]\nactNew.Caption=&Neu\nmipFile.Caption=&Datei\n");
            MainWindowFixture::writeFile(dir + "/languages/english.lng", "");
        });
        Tmainfrm &main = f.main();
        QVERIFY(switchTo(main, QStringLiteral("m&ini"))); // accelerator marks are dropped
        QCOMPARE(main.actions().action("actNew")->text(), QStringLiteral("&Neu"));
        // "mini" has no text for actOpen, so the built-in caption is shown.
        QCOMPARE(main.actions().action("actOpen")->text(), QStringLiteral("&Open"));
        QCOMPARE(main.run().Language, QStringLiteral("mini"));
        // No file for the name: the language stays.
        QVERIFY(switchTo(main, QStringLiteral("klingon")));
        QCOMPARE(main.run().Language, QStringLiteral("mini"));
        QCOMPARE(main.actions().action("actNew")->text(), QStringLiteral("&Neu"));
        // An empty file is a language without texts: the built-in ones.
        QVERIFY(switchTo(main, QStringLiteral("english")));
        QCOMPARE(main.actions().action("actNew")->text(), QStringLiteral("&New"));
        QCOMPARE(main.menu(QStringLiteral("mipFile"))->title(), QStringLiteral("&File"));
    }

    void unreadableLanguageFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Tells whether the file becomes the current language. Content without usable texts is
        // still taken, while a file over the size limit is refused.
        QTest::addColumn<bool>("taken");
        static const char binary[] = "\0\xff[Tmainfrm]\0actNew.Caption=\x01\x02";
        // The header does not begin its line and the key follows it on the same line, so the
        // caption must not be picked up.
        QTest::newRow("binary") << QByteArray(binary, sizeof binary - 1) << true;
        QTest::newRow("half-written") << QByteArray("[Tmainfrm]\nactNew.Capt") << true;
        QTest::newRow("huge") << QByteArray(LanguageFile::kMaxBytes + 1, '[') << false;
    }
    void unreadableLanguageFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        MainWindowFixture f(QStringList(), [&bytes](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/languages/odd.lng", bytes);
        });
        QVERIFY(switchTo(f.main(), QStringLiteral("odd")));
        // After a refusal the language stays at the default, "english".
        QCOMPARE(f.main().run().Language, taken ? QStringLiteral("odd") : QStringLiteral("english"));
        QCOMPARE(f.main().actions().action("actNew")->text(), QStringLiteral("&New"));
    }

    // Every built-in text has its Russian one, and a message keeps the
    // insertions of its English text.
    void shippedRussianIsComplete() {
        const auto english = LanguageFile::read(shippedFolder() + "/english.lng");
        const auto russian = LanguageFile::read(shippedFolder() + "/russian.lng");
        QVERIFY(english && russian);
        static const QRegularExpression placeholders(QStringLiteral("%[1-9]"));
        // Sorting lets a translation change the order of its placeholders: "%2 ... %1" and "%1 ...
        // %2" give the same list. Repeats are kept, so dropping one of two equal placeholders
        // still fails.
        const auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        const auto inserted = [&](const QString &text) {
            QStringList found;
            for (auto m = placeholders.globalMatch(text); m.hasNext();) found << m.next().captured();
            return sorted(found);
        };
        // The raw lines are walked to learn each section and key, as the lookups need both names.
        const QByteArray bytes = MainWindowFixture::readFile(shippedFolder() + "/english.lng");
        QString section;
        for (const QByteArray &line : bytes.split('\n')) {
            const QString l = QString::fromUtf8(line).trimmed();
            // Cuts off both brackets: "[Tmainfrm]" has 10 characters, and 8 taken from position 1
            // give "Tmainfrm".
            if (l.startsWith('[')) section = l.mid(1, l.size() - 2);
            const int eq = l.indexOf('=');
            // An index of -1 means no equals sign, which also skips the header lines, and 0 means
            // an empty key.
            if (section.isEmpty() || eq <= 0 || l.startsWith(';')) continue;
            const QString key = l.left(eq);
            const auto translated = russian->text(section, key);
            // An empty translation counts as missing, and the failure names the section and key to
            // add.
            QVERIFY2(translated && !translated->isEmpty(), qPrintable(section + "/" + key));
            // The English text is dereferenced without a check, so this loop may accept only lines
            // that the parser accepts too.
            QCOMPARE(inserted(*translated), inserted(*english->text(section, key)));
        }
    }
};

VELMORA_TEST_MAIN(TestLanguages)
#include "tst_languages.moc"
