// The shortcut text form and the reading of "Hotkeys.ini", arbitrary bytes
// included.
#include "addons/core/HotkeyFile.h"
#include "addons/core/ShortcutText.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Lets the test tables carry an optional shortcut as a column type. The macro has to stand at
// global scope, ahead of the functions that use the type.
Q_DECLARE_METATYPE(std::optional<QKeyCombination>)

namespace {

// The file is closed when the helper returns, so the bytes are on disk before a test reads them
// back. A short write fails the comparison.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;

} // namespace

// Writing and reading are first checked apart, each against a table, then tied together by a sweep
// over many keys. The remaining tests go through HotkeyFile, whose texts are in the same form.
class TestShortcutText : public QObject {
    Q_OBJECT
private slots:
    // Modifiers are bits in a set, so the order in which a row combines them carries no meaning;
    // the text must list them as Shift, Ctrl, Alt every time.
    void writesModifiersInFixedOrder_data() {
        QTest::addColumn<QKeyCombination>("shortcut");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << QKeyCombination(Ctrl, Qt::Key_N) << "Ctrl+N";
        QTest::newRow("all three") << QKeyCombination(Ctrl | Shift | Alt, Qt::Key_N) << "Shift+Ctrl+Alt+N";
        QTest::newRow("ctrl alt") << QKeyCombination(Alt | Ctrl, Qt::Key_C) << "Ctrl+Alt+C";
        QTest::newRow("digit") << QKeyCombination(Alt, Qt::Key_7) << "Alt+7";
        QTest::newRow("plain F key") << QKeyCombination(Qt::Key_F6) << "F6";
        QTest::newRow("F24") << QKeyCombination(Shift, Qt::Key_F24) << "Shift+F24";
        QTest::newRow("Esc") << QKeyCombination(Shift, Qt::Key_Escape) << "Shift+Esc";
        QTest::newRow("Del") << QKeyCombination(Ctrl, Qt::Key_Delete) << "Ctrl+Del";
        QTest::newRow("BkSp") << QKeyCombination(Alt, Qt::Key_Backspace) << "Alt+BkSp";
        QTest::newRow("PgDn") << QKeyCombination(Qt::Key_PageDown) << "PgDn";
        QTest::newRow("Ins") << QKeyCombination(Qt::Key_Insert) << "Ins";
        QTest::newRow("Space") << QKeyCombination(Ctrl, Qt::Key_Space) << "Ctrl+Space";
        // Qt has separate codes for the keypad's Enter and the main Return key; this row fixes the
        // text of the keypad one.
        QTest::newRow("keypad Enter") << QKeyCombination(Qt::Key_Enter) << "Enter";
        QTest::newRow("punctuation") << QKeyCombination(Ctrl, Qt::Key_Comma) << "Ctrl+,";
        // The separator and the key are the same character here, so the text ends in two plus
        // signs.
        QTest::newRow("plus key") << QKeyCombination(Ctrl, Qt::Key_Plus) << "Ctrl++";
        QTest::newRow("meta dropped") << QKeyCombination(Ctrl | Qt::MetaModifier, Qt::Key_A) << "Ctrl+A";
        // A key without a name empties the whole text; a bare "Ctrl+" would be no usable shortcut.
        QTest::newRow("unnamed key") << QKeyCombination(Ctrl, Qt::Key_VolumeUp) << "";
    }
    void writesModifiersInFixedOrder() {
        QFETCH(QKeyCombination, shortcut);
        QFETCH(QString, text);
        QCOMPARE(shortcutToText(shortcut), text);
    }

    void readsAnyOrderAndCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QKeyCombination>>("shortcut");
        const auto is = [](Qt::KeyboardModifiers m, Qt::Key k) { return std::optional(QKeyCombination(m, k)); };
        const std::optional<QKeyCombination> none;
        QTest::newRow("own form") << "Shift+Ctrl+N" << is(Shift | Ctrl, Qt::Key_N);
        QTest::newRow("other order") << "Ctrl+Shift+N" << is(Shift | Ctrl, Qt::Key_N);
        QTest::newRow("letter case") << "ctrl+ALT+del" << is(Ctrl | Alt, Qt::Key_Delete);
        // A leading "^" means Ctrl and takes no plus sign after it. At the very end of a text, as
        // in "Ctrl+^" below, it is the key itself.
        QTest::newRow("caret") << "^S" << is(Ctrl, Qt::Key_S);
        QTest::newRow("caret and shift") << "Shift+^f5" << is(Shift | Ctrl, Qt::Key_F5);
        QTest::newRow("lower letter") << "a" << is({}, Qt::Key_A);
        QTest::newRow("plus key") << "Ctrl++" << is(Ctrl, Qt::Key_Plus);
        QTest::newRow("caret key") << "Ctrl+^" << is(Ctrl, Qt::Key_AsciiCircum);
        QTest::newRow("named") << "pgup" << is({}, Qt::Key_PageUp);
        QTest::newRow("F12") << "F12" << is({}, Qt::Key_F12);
        QTest::newRow("empty") << "" << none;
        QTest::newRow("modifier only") << "Ctrl+" << none;
        QTest::newRow("unknown name") << "Ctrl+Fred" << none;
        // Function keys run from F1 to F24 and are written without leading zeros, so 0, 25 and
        // "05" are all refused.
        QTest::newRow("F0") << "F0" << none;
        QTest::newRow("F25") << "F25" << none;
        QTest::newRow("F05") << "F05" << none;
        QTest::newRow("spaces") << " Ctrl+N" << none;
        QTest::newRow("two keys") << "Ctrl+NM" << none;
        QTest::newRow("Win prefix") << "Win+N" << none;
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("Ctrl+Ж") << none;
    }
    void readsAnyOrderAndCase() {
        QFETCH(QString, text);
        QFETCH(std::optional<QKeyCombination>, shortcut);
        // The optionals are compared as a whole: refused text must give no value, not a
        // combination with an empty key.
        QCOMPARE(shortcutFromText(text), shortcut);
    }

    // Every text this form writes reads back as the same shortcut.
    void everyWrittenTextReadsBack() {
        for (int key = Qt::Key_Space; key <= Qt::Key_F24 + 0x100; ++key) {
            // The three bits of m stand for Shift, Ctrl and Alt, which covers all eight
            // combinations; m = 5, for example, is Shift with Alt.
            for (int m = 0; m < 8; ++m) {
                const Qt::KeyboardModifiers mods =
                    (m & 1 ? Shift : Qt::NoModifier) | (m & 2 ? Ctrl : Qt::NoModifier) | (m & 4 ? Alt : Qt::NoModifier);
                // Values under 0x100 are used as character codes. From there on they are moved to
                // Qt's special keys, which begin at Escape: 0x100 gives Escape and 0x101 gives
                // Tab.
                const QKeyCombination shortcut(mods, Qt::Key(key < 0x100 ? key : key - 0x100 + Qt::Key_Escape));
                const QString text = shortcutToText(shortcut);
                if (text.isEmpty()) continue;
                const auto back = shortcutFromText(text);
                QVERIFY2(back, qPrintable(text));
                // The texts are compared and not the key codes, so two keys that share one name
                // still pass.
                QCOMPARE(shortcutToText(*back), text);
            }
        }
    }

    void hotkeyFileKeepsOnlyWhatItHolds() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hotkeys.ini"));
        // A key in the file is "mainfrm" followed by the action's name, in any letter case. The
        // entry under [OTHER] must have no effect.
        writeFile(path,
                  "[HOTKEYS]\r\nmainfrmactNew=Ctrl+Shift+N\r\nMAINFRMACTOPEN=\r\n[OTHER]\r\nmainfrmactSave=F2\r\n");
        // The second argument gives the actions with their default texts, and the result keeps
        // that order. A missing key leaves the default, as for actSave, while a key with an empty
        // value replaces it, so actOpen ends up without a shortcut.
        const auto texts = HotkeyFile::loadedTexts(
            HotkeyFile::read(path), {{"actNew", "Ctrl+N"}, {"actOpen", "Ctrl+O"}, {"actSave", "Ctrl+S"}});
        const QList<std::pair<QString, QString>> expected = {
            {"actNew", "Ctrl+Shift+N"}, {"actOpen", ""}, {"actSave", "Ctrl+S"}};
        QCOMPARE(texts, expected);
    }

    void writingKeepsOtherKeysAndSections() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hotkeys.ini"));
        // The file holds one key to be changed, one that the write does not mention, and a foreign
        // section. The first is replaced in place, and the new actOpen goes to the end of its own
        // section, before [MINE]. Its empty value is written out too, since leaving it out would
        // bring the default back on reading.
        writeFile(path, "[HOTKEYS]\r\nmainfrmactNew=Ctrl+N\r\nmainfrmactGone=F9\r\n[MINE]\r\nkeep=1\r\n");
        HotkeyFile::write(path, {{"actNew", "Shift+Ctrl+N"}, {"actOpen", ""}});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Line ends are made uniform first, so the comparison does not depend on which kind the
        // writer uses.
        const QByteArray text = f.readAll().replace("\r\n", "\n");
        QCOMPARE(text, QByteArray("[HOTKEYS]\nmainfrmactNew=Shift+Ctrl+N\nmainfrmactGone=F9\nmainfrmactOpen=\n"
                                  "[MINE]\nkeep=1\n"));
    }

    // Empty, binary, half-written and oversized files: no shortcut is
    // invented and nothing crashes or hangs.
    void arbitraryFilesGiveTextsOrNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Hotkeys.ini"));
        // A fixed seed makes every run use the same files, so a failure can be repeated.
        QRandomGenerator random(20261220);
        static const char symbolText[] = "[]=+^\r\n\0HOTKEYSmainfrmactNewCtrl";
        // The text has a zero byte inside, so its length must be given; the minus one drops only
        // the terminator.
        const QByteArray symbols(symbolText, sizeof symbolText - 1);
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes(random.bounded(2000), Qt::Uninitialized);
            const bool fromSymbols = round % 2;
            for (char &b : bytes)
                b = fromSymbols ? symbols[random.bounded(int(symbols.size()))] : char(random.bounded(256));
            // Every third file starts with a valid section and key, so that the random bytes are
            // also read as a shortcut's value.
            if (round % 3 == 0) bytes.prepend("[HOTKEYS]\nmainfrmactNew=");
            writeFile(path, bytes);
            const auto texts = HotkeyFile::loadedTexts(HotkeyFile::read(path), {{"actNew", "Ctrl+N"}});
            QCOMPARE(texts.size(), 1);
            // The results are ignored: these calls only have to return, whatever the text holds.
            shortcutFromText(texts.first().second);
            shortcutFromText(QString::fromLatin1(bytes));
        }
        // The valid first entry together with the filler is larger than kMaxBytes. Nothing may be
        // read from such a file, not even the F2 at its start.
        writeFile(path, "[HOTKEYS]\nmainfrmactNew=F2\n" + QByteArray(HotkeyFile::kMaxBytes, 'x'));
        QVERIFY(HotkeyFile::read(path).isEmpty());
    }
};

// Key codes and files need no window system, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestShortcutText)
#include "tst_shortcuttext.moc"
