// Colour files, style files and user highlighter definitions: what they set,
// what they refuse, and files that are empty, binary, huge or hostile.
#include "addons/core/AddonFile.h"
#include "addons/core/ColorFile.h"
#include "addons/core/StyleFile.h"
#include "addons/core/UserHighlighterDef.h"
#include "app/core/SettingsStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Lets AttributeLook be a test data column, passed through addColumn and QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(AttributeLook)

namespace {

// The names handed to parseColorFile. Results are keyed by the spelling used here, whatever the
// case in the file.
const QStringList genAttributes = {"Space",  "Comment", "Identifier", "Reserved Word",
                                   "Number", "String",  "Symbol",     "Preprocessor"};

// Background comes first, although the files in the rows name the foreground first. An empty
// optional means that the key was missing or unreadable, which is different from a value of 0.
AttributeLook look(std::optional<ColorValue> bg, std::optional<ColorValue> fg, std::optional<int> style) {
    return {bg, fg, style};
}

// Opening for writing empties an existing file, so a path can be used again. The file is closed on
// return, so its bytes are there for the next reader. A failed check leaves only this helper, not
// the test.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray randomBytes(QRandomGenerator &random, int size) {
    QByteArray bytes(size, '\0');
    // The upper bound is excluded, so the values run from 0 to 255, zero bytes included.
    for (char &c : bytes) c = char(random.bounded(256));
    return bytes;
}

} // namespace

// No window is involved: the parsers get text or bytes directly, and tests that need files make
// their own temporary folder, which goes away with the test.
class TestHighlighterFiles : public QObject {
    Q_OBJECT

private slots:
    void colorFileSetsOnlyTheKeysGiven_data();
    void colorFileSetsOnlyTheKeysGiven();
    void styleFileAppliesOverCurrentValues_data();
    void styleFileAppliesOverCurrentValues();
    void savedStyleKeepsOtherSectionsAndKeyOrder();
    void definitionReadsDirectChildren();
    void malformedDefinitionsAreErrors_data();
    void malformedDefinitionsAreErrors();
    void hostileDefinitionsEndQuickly();
    void definitionValues_data();
    void definitionValues();
    void keywordText_data();
    void keywordText();
    void addonFilesRefusedUnread();
    void arbitraryBytesNeverCrash();
};

void TestHighlighterFiles::colorFileSetsOnlyTheKeysGiven_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("present");
    QTest::addColumn<AttributeLook>("expected");
    QTest::newRow("style 3 only") << "[Comment]\nStyle=3\n"
                                  << "Comment" << true << look({}, {}, 3);
    // Only the four low bits of a style count: 16 leaves 0, and $FF in the next row leaves 15. The
    // attribute is still present, since a style of 0 is a value that was set.
    QTest::newRow("style 16 is no style") << "[Comment]\nStyle=16\n"
                                          << "Comment" << true << look({}, {}, 0);
    QTest::newRow("style bits above 8 dropped") << "[Comment]\nStyle=$FF\n"
                                                << "Comment" << true << look({}, {}, 15);
    // 00BBGGRR: red is the low byte.
    QTest::newRow("colours as integers") << "[String]\r\nForeground=$000000FF\r\nBackground=65280\r\n"
                                         << "String" << true << look(0x0000FF00u, 0x000000FFu, {});
    // Taken as 32 bits, -16777211 is 4294967296 - 16777211 = 4278190085, which is 0xFF000005.
    QTest::newRow("system colour as negative number") << "[String]\nForeground=-16777211\n"
                                                      << "String" << true << look({}, 0xFF000005u, {});
    // Colour files take numbers only, unlike style files, where clRed is accepted. The unreadable
    // key is skipped alone, and Style still counts.
    QTest::newRow("names are not integers") << "[String]\nForeground=clRed\nStyle=1\n"
                                            << "String" << true << look({}, {}, 1);
    // $100000000 is one more than 32 bits can hold. With no other readable key in the section, the
    // attribute gets no entry at all.
    QTest::newRow("beyond 32 bits sets nothing") << "[String]\nForeground=$100000000\n"
                                                 << "String" << false << AttributeLook{};
    // Blanks around the section name, the key and the value are dropped and case is ignored, yet
    // the result is found under the spelling from genAttributes.
    QTest::newRow("section and keys in any case, blanks around")
        << "  [ reserved word ]\n  fOREGROUND = $00800080 \n"
        << "Reserved Word" << true << look({}, 0x00800080u, {});
    // The second Number section is ignored as a whole and not merged, so even its Foreground,
    // which the first one lacks, stays unset.
    QTest::newRow("first section and first key count")
        << "[Number]\nStyle=1\nStyle=2\n[Number]\nStyle=4\nForeground=1\n"
        << "Number" << true << look({}, {}, 1);
    QTest::newRow("other attribute's section") << "[Comment]\nStyle=1\n"
                                               << "Number" << false << AttributeLook{};
    QTest::newRow("unknown keys and sections ignored") << "[Whatever]\nStyle=1\n[Symbol]\nColour=5\n"
                                                       << "Symbol" << false << AttributeLook{};
    QTest::newRow("empty file") << ""
                                << "Comment" << false << AttributeLook{};
}

void TestHighlighterFiles::colorFileSetsOnlyTheKeysGiven() {
    QFETCH(QString, text);
    QFETCH(QString, attribute);
    QFETCH(bool, present);
    QFETCH(AttributeLook, expected);
    const auto looks = parseColorFile(text, genAttributes);
    QCOMPARE(looks.contains(attribute), present);
    // Rows that expect no entry carry an empty look only to fill the column; it is not compared.
    if (present) QVERIFY(looks.value(attribute) == expected);
}

void TestHighlighterFiles::styleFileAppliesOverCurrentValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("changed"); // which field differs from the current style
    // The value itself could be read, but it stands outside the STYLE section and so changes
    // nothing.
    QTest::newRow("missing section") << "[OTHER]\nColor=clRed\n"
                                     << "";
    QTest::newRow("colour by name") << "[STYLE]\nColor=clRed\n"
                                    << "Color";
    // A colour that cannot be read leaves the current one in place; it does not turn into black or
    // zero.
    QTest::newRow("colour that cannot be read") << "[style]\nColor=reddish\n"
                                                << "";
    QTest::newRow("line space") << "[STYLE]\nLineSpace=4\n"
                                << "LineSpace";
    QTest::newRow("line space not a number") << "[STYLE]\nLineSpace=four\n"
                                             << "";
    QTest::newRow("font") << "[STYLE]\nFont=Arial,14,B,0,clBlack,204\n"
                          << "Font";
    QTest::newRow("gutter font with a colour it cannot read") << "[STYLE]\nGutterFont=Arial,9,,0,nocolour,1\n"
                                                              << "GutterFont";
}

void TestHighlighterFiles::styleFileAppliesOverCurrentValues() {
    QFETCH(QString, text);
    QFETCH(QString, changed);
    // The expected style starts as a copy of the current one and changes in one field. Comparing
    // the whole structure therefore also shows that no other field moved.
    const EditorStyle current;
    const EditorStyle s = applyStyleText(text, current);
    EditorStyle expected = current;
    // clRed is 0x000000FF because red is the low byte.
    if (changed == "Color") expected.color = 0x000000FF;
    if (changed == "LineSpace") expected.lineSpace = 4;
    if (changed == "Font") expected.font = FontValue{"Arial", 14, FontValue::Bold, 0, 0, 204};
    // The fields before the colour are applied, the colour and the rest stay.
    if (changed == "GutterFont") expected.gutterFont = FontValue{"Arial", 9, 0, 0, current.gutterFont.color, 1};
    QVERIFY(s == expected);

    // Out of the editor's range, the line space goes to the nearer end.
    QCOMPARE(applyStyleText("[STYLE]\nLineSpace=1000000\n", current).lineSpace, kMaxLineSpace);
    // Below the range the value goes to 0, so a negative line space is neither kept nor ignored.
    QCOMPARE(applyStyleText("[STYLE]\nLineSpace=-3\n", current).lineSpace, 0);
}

void TestHighlighterFiles::savedStyleKeepsOtherSectionsAndKeyOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.cfg");
    // The section already holds one key that the style writes and one that it does not know; the
    // first must be replaced in place and the second left alone.
    writeBytes(path, "[NOTES]\r\nAuthor=me\r\n[STYLE]\r\nLineSpace=9\r\nExtra=kept\r\n");
    SettingsStore store(path);
    EditorStyle s;
    // Colours with a known name are saved by that name: 0x00000080 appears below as clMaroon and
    // 0x00F0FBFF as clCream.
    s.font = FontValue{"Arial", 12, FontValue::Italic, 0, 0x00000080, 204};
    s.color = 0x00F0FBFF;
    s.lineSpace = 3;
    writeStyle(store, s);
    // The store is still alive at this point, so writeStyle itself must have brought the values to
    // disk; nothing here waits for a destructor to do it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll()).replace("\r\n", "\n");
    // An existing key keeps its place; the new ones follow in the fixed order.
    QCOMPARE(text, QString("[NOTES]\nAuthor=me\n[STYLE]\nLineSpace=3\nExtra=kept\n"
                           "GutterFont=Terminal,8,,0,clWindowText,1\n"
                           "Font=Arial,12,I,0,clMaroon,204\n"
                           "GutterColor=clBtnFace\nSelColor=clNavy\nSelTextColor=clWindow\n"
                           "Color=clCream\nActiveLineColor=clInactiveCaptionText\n"));
    // The round trip starts from a default style, so a changed value that was missing from the
    // text would come back as the default and fail.
    QVERIFY(applyStyleText(text, EditorStyle{}) == s);
}

void TestHighlighterFiles::definitionReadsDirectChildren() {
    // The root's name does not matter, but the names of its children do. The nested comments
    // element and the one with a capital C are decoys that must not be picked up.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n"
                           "<anything>\n"
                           "  <deffilter>Mine (*.my)|*.my</deffilter>\n"
                           "  <group><comments>9</comments></group>\n"
                           "  <Comments>8</Comments>\n"
                           "  <comments>2</comments>\n"
                           "  <comments>5</comments>\n"
                           "  <keywords>begin <b>end</b> &quot;end if&quot;</keywords>\n"
                           "  <stringdelim><![CDATA[1]]></stringdelim>\n"
                           "</anything>\n";
    const UserHighlighterDef def = parseUserHighlighterDef(xml, "mine.xml");
    QCOMPARE(def.deffilter, QString("Mine (*.my)|*.my"));
    // Of the four candidates 9, 8, 2 and 5, the first is nested, the second differs in case, and
    // the last repeats the name, so 2 wins.
    QCOMPARE(def.comments, QString("2"));
    // Markup inside a child is dropped while its text is kept in order, and entities are decoded,
    // so the quotes reach the keyword splitter as real quotes.
    QCOMPARE(def.keywords, QString("begin end \"end if\""));
    QCOMPARE(def.stringdelim, QString("1"));
    // An absent element gives an empty string and no error at this stage; it is the conversion to
    // a value that refuses it.
    QCOMPARE(def.detectprep, QString());

    // Windows-1251 bytes without a declaration: "ключ".
    const UserHighlighterDef cyr = parseUserHighlighterDef("<r><keywords>\xEA\xEB\xFE\xF7</keywords></r>", "c.xml");
    // These bytes are not valid UTF-8: 0xEA would need continuation bytes after it, and 0xEB is
    // none. The reader therefore has to fall back to Windows-1251.
    QCOMPARE(cyr.keywords, QString::fromUtf8("ключ"));
}

void TestHighlighterFiles::malformedDefinitionsAreErrors_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray(" \n\t");
    QTest::newRow("half-written") << QByteArray("<r><keywords>begin en");
    QTest::newRow("mismatched tags") << QByteArray("<r><comments>1</keywords></r>");
    // Each element is complete by itself, but an XML document may have only one root.
    QTest::newRow("junk after the root") << QByteArray("<r/><second/>");
    QTest::newRow("undeclared entity") << QByteArray("<r><keywords>&nope;</keywords></r>");
    // The length is passed explicitly because the text contains zero bytes: four bytes, "<r>", one
    // zero and "</r>" make 4 + 3 + 1 + 4 = 12. Without it the array would end at the first byte.
    QTest::newRow("binary") << QByteArray("\x00\x01\xFF\xFE<r>\x00</r>", 12);
}

void TestHighlighterFiles::malformedDefinitionsAreErrors() {
    QFETCH(QByteArray, xml);
    try {
        parseUserHighlighterDef(xml, "bad.xml");
        QFAIL("no error");
    } catch (const std::runtime_error &e) {
        // The message must carry the name passed to the parser, since that is how a user learns
        // which file is at fault.
        QVERIFY2(QString::fromUtf8(e.what()).contains("bad.xml"), e.what());
    }
}

void TestHighlighterFiles::hostileDefinitionsEndQuickly() {
    // Entities that expand a thousand-fold per level.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY l0 \"lol\">\n";
    // Each level holds ten references to the one below, so l1 is 10 copies of "lol" and l9 would
    // be 10^9 copies, three billion characters. The parser must give up before building that text.
    for (int i = 1; i <= 9; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">\n")
                      .arg(i)
                      .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10))
                      .toLatin1();
    laughs += "]>\n<r><keywords>&l9;</keywords></r>\n";
    // An external entity is never fetched: the file's text must not show up.
    QTemporaryDir dir;
    writeBytes(dir.filePath("secret.txt"), "SECRET");
    const QByteArray external = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + dir.filePath("secret.txt").toUtf8()
                                + "\">]><r><keywords>a &x; b</keywords></r>";
    // Deep nesting inside a child.
    const QByteArray deep = "<r><keywords>" + QByteArray("<a>").repeated(200000) + "k"
                            + QByteArray("</a>").repeated(200000) + "</keywords></r>";
    QElapsedTimer timer;
    // Started after the large inputs are built, so that only the parsing is measured.
    timer.start();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, parseUserHighlighterDef(laughs, "laughs.xml"));
    try {
        // Two outcomes are accepted, an error or keywords without the file's text, because an XML
        // reader may either refuse or skip an external entity.
        QVERIFY(!parseUserHighlighterDef(external, "x.xml").keywords.contains("SECRET"));
    } catch (const std::runtime_error &) {}
    // The k lies 200,000 elements deep and must still be found, so collecting text cannot rely on
    // one nested call per level without risking the stack.
    QCOMPARE(parseUserHighlighterDef(deep, "deep.xml").keywords, QString("k"));
    QByteArray deepElsewhere = deep;
    // Moves the deep nesting into a child that is not read. The order matters: the opening tag is
    // renamed first, so the new keywords element brought in by the second replacement keeps its
    // name.
    deepElsewhere.replace("<keywords>", "<other>").replace("</keywords>", "</other><keywords>j</keywords>");
    QCOMPARE(parseUserHighlighterDef(deepElsewhere, "deep.xml").keywords, QString("j"));
    // A guard against a hang, not a benchmark: the plain build takes under a
    // second, the sanitizer build on a busy machine several.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
}

void TestHighlighterFiles::definitionValues_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: an error
    QTest::newRow("bool True") << "detectprep"
                               << "True" << 1;
    QTest::newRow("bool fALSE") << "detectprep"
                                << "fALSE" << 0;
    QTest::newRow("bool 0") << "detectprep"
                            << "0" << 0;
    // Any integer other than zero counts as true, negative ones included.
    QTest::newRow("bool -3") << "detectprep"
                             << "-3" << 1;
    QTest::newRow("bool yes") << "detectprep"
                              << "yes" << -1;
    // Empty text is an error and not false, so a definition without the element is refused as
    // well.
    QTest::newRow("bool empty") << "detectprep"
                                << "" << -1;
    QTest::newRow("byte 0") << "comments"
                            << "0" << 0;
    QTest::newRow("byte 255") << "comments"
                              << "255" << 255;
    // The $ prefix marks hexadecimal, so $10 is 16.
    QTest::newRow("byte hex") << "stringdelim"
                              << "$10" << 16;
    // Together with the rows for 0 and 255 this pins both ends of the range. Values outside are
    // refused and not cut to a byte, which would turn 256 into 0.
    QTest::newRow("byte 256") << "comments"
                              << "256" << -1;
    QTest::newRow("byte -1") << "comments"
                             << "-1" << -1;
    QTest::newRow("byte 2.5") << "comments"
                              << "2.5" << -1;
    QTest::newRow("byte empty") << "stringdelim"
                                << "" << -1;
}

void TestHighlighterFiles::definitionValues() {
    QFETCH(QString, element);
    QFETCH(QString, text);
    QFETCH(int, expected);
    // Brings both converters to one int result, chosen by the element's name. Valid results lie
    // between 0 and 255, which leaves -1 free to mark a row that expects an error.
    const auto convert = [&] {
        return element == "detectprep" ? int(definitionBool(text, element)) : definitionByte(text, element);
    };
    if (expected < 0) {
        try {
            convert();
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            // The message must name the element, because an empty value would give the reader
            // nothing to go by.
            QVERIFY2(QString::fromUtf8(e.what()).contains(element), e.what());
        }
    } else {
        QCOMPARE(convert(), expected);
    }
}

void TestHighlighterFiles::keywordText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keywords");
    QTest::newRow("quoted keyword with a space") << "  begin end \"end if\"  " << QStringList{"begin", "end", "end if"};
    // Control characters are trimmed only at the two ends of the text. The tab in the middle does
    // not separate, so "for" and "next" stay one keyword.
    QTest::newRow("control characters trimmed") << "\t\r\nfor\tnext\r\n" << QStringList{"for\tnext"};
    QTest::newRow("line break inside belongs to the keyword") << "a\nb c" << QStringList{"a\nb", "c"};
    QTest::newRow("runs of spaces") << "a    b" << QStringList{"a", "b"};
    // Without a closing quote there is no phrase: the quote disappears and the rest is split at
    // spaces as usual.
    QTest::newRow("quote without partner dropped") << "a \"b c" << QStringList{"a", "b", "c"};
    // A quote opens a phrase only at the start of a word. Here it comes after ab, so it is an
    // ordinary character and the space still splits.
    QTest::newRow("quote inside a word") << "ab\"c d\"" << QStringList{"ab\"c", "d\""};
    // The closing quote ends the keyword at once, so z begins a new one even without a space.
    QTest::newRow("quoted then word without space") << "\"x y\"z" << QStringList{"x y", "z"};
    QTest::newRow("empty quotes") << "\"\" a" << QStringList{"a"};
    QTest::newRow("empty") << "   " << QStringList{};
}

void TestHighlighterFiles::keywordText() {
    QFETCH(QString, text);
    QFETCH(QStringList, keywords);
    QCOMPARE(splitKeywords(text), keywords);
}

void TestHighlighterFiles::addonFilesRefusedUnread() {
    QTemporaryDir dir;
    // A missing file is an empty result and not an error, which lets a caller treat an optional
    // file as simply absent. Something that exists but is no regular file throws.
    QVERIFY(!AddonFile::read(dir.filePath("none.cfg")));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, AddonFile::read(dir.path()));
    // A pipe with no writer would block a plain open for ever.
    const QString fifo = dir.filePath("pipe.cfg");
    // The call returns 0 on success. If no pipe were made, the next check would test a missing
    // file instead.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, AddonFile::read(fifo));
    // A sparse file past the limit is refused before it is read.
    const QString huge = dir.filePath("huge.cfg");
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit. Resizing gives the file its size without writing that much
        // data.
        QVERIFY(f.resize(AddonFile::kMaxSize + 1));
    }
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, AddonFile::read(huge));
    // The two lines take 10 + 8 = 18 bytes, so the padding brings the file to exactly kMaxSize.
    // That size must still be read in full: the limit itself is allowed.
    writeBytes(huge, QByteArray("[Comment]\nStyle=1\n") + QByteArray(int(AddonFile::kMaxSize) - 18, ' '));
    QCOMPARE(AddonFile::read(huge)->size(), AddonFile::kMaxSize);
}

void TestHighlighterFiles::arbitraryBytesNeverCrash() {
    // A fixed seed: a failure shows the same input again.
    QRandomGenerator random(20261220);
    const QByteArray validXml = "<r><deffilter>M|*.m</deffilter><detectprep>1</detectprep>"
                                "<keywords>a \"b c\"</keywords></r>";
    const QByteArray validIni = "[Comment]\nStyle=3\nForeground=$FF\n[STYLE]\nFont=Arial,10,B,0,clRed,1\n";
    int parsed = 0;
    // The rounds take turns: 1000 with pure noise, 1000 with damaged XML and 1000 with damaged INI
    // text.
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        if (round % 3 == 0) {
            // The length runs from 0 to 511, so an empty input can occur too.
            bytes = randomBytes(random, int(random.bounded(512)));
        } else {
            // A valid file with a few bytes changed, cut or doubled.
            bytes = round % 3 == 1 ? validXml : validIni;
            // Overwrites one to five bytes. This must come before the cut below, which can leave
            // nothing, and an empty array has no position to pick.
            for (int k = 0, n = int(random.bounded(1, 6)); k < n; ++k)
                bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
            if (random.bounded(2)) bytes.truncate(int(random.bounded(bytes.size())));
        }
        const QString text = AddonFile::iniText(bytes);
        // Each input goes through all the parsers, whatever format it started from, so XML also
        // reaches the INI readers and the reverse.
        parseColorFile(text, genAttributes);
        applyStyleText(text, EditorStyle{});
        splitKeywords(text);
        // Refusing the input with a runtime_error is a proper outcome. An exception of another
        // type is not caught here and fails the test.
        try {
            const UserHighlighterDef def = parseUserHighlighterDef(bytes, "fuzz.xml");
            splitKeywords(def.keywords);
            ++parsed;
        } catch (const std::runtime_error &) {}
    }
    // Without this count, a parser that refused every input would pass the loop.
    QVERIFY(parsed > 0); // some mutated documents stay well-formed
}

// This main creates no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestHighlighterFiles)
#include "tst_highlighterfiles.moc"
