// The generators' markup (every template, exact, CR LF joins included), their
// parameter errors, list files, the addresses of chosen files, and the XML
// tag menus shipped in data/xml.
#include "authoring/core/ElementTemplates.h"
#include "authoring/core/RelativeLink.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace ElementTemplates;

namespace {

// The address is already percent-encoded, and the expected markup repeats "a%20b" as it is. A
// generator that encoded it again would give "a%2520b" and fail nearly every row that has an
// address.
const Fields kFields{.address = QStringLiteral("pics/a%20b.png"),
                     .selected = QStringLiteral("sel"),
                     .mail = QStringLiteral("me@example.org")};

// Wraps a control the way the form generators do. The inner text brings its own leading space and
// no final break, and nothing follows the closing tag, whereas tables and lists end in CR LF.
QString formWith(const QString &inner) {
    return QStringLiteral("<form action=\"\" method=\"\">\r\n") + inner + QStringLiteral("\r\n</form>");
}

} // namespace

// Each private slot is a test, and a slot with a "_data" twin runs once for every row the twin
// adds. The class is declared in a .cpp file, so the .moc include at the end is needed for its
// meta-object.
class TestElementTemplates : public QObject {
    Q_OBJECT

private slots:
    // The output of every generator, against the markup written out by hand.
    void everyGeneratorTemplate_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expected");
        // Decodes the expected text as UTF-8, which the row with Cyrillic tag names needs. Rows
        // built by formWith already hold a QString and go to newRow directly.
        const auto row = [](const char *name, const QString &output, const char *expected) {
            QTest::newRow(name) << output << QString::fromUtf8(expected);
        };
        row("link", element(Element::Anchor, kFields), R"(<a href="pics/a%20b.png">sel</a>)");
        row("image", element(Element::Image, kFields), R"(<img src="pics/a%20b.png" alt="image" />)");
        row("embed", element(Element::Embed, kFields), R"(<embed src="pics/a%20b.png"></embed>)");
        row("area", element(Element::Area, kFields), R"(<area shape="" coords="" />)");
        row("comment", element(Element::Comment, kFields), "<!-- sel // -->");
        // The two slashes belong to the template. With nothing selected, the next row keeps the
        // spaces on both sides of the gap, so two spaces stand before the slashes.
        row("comment, nothing selected", element(Element::Comment), "<!--  // -->");
        row("send e-mail", element(Element::MailLink, kFields), R"(<a href="mailto:me@example.org">sel</a>)");
        row("frame", element(Element::Frame, kFields), R"(<frame src="pics/a%20b.png" />)");
        row("floating frame", element(Element::FloatingFrame, kFields), R"(<iframe src="pics/a%20b.png"></iframe>)");
        row("base address", element(Element::BaseAddress, kFields), R"(<base href="pics/a%20b.png" />)");
        row("definition list", element(Element::DefinitionList, kFields), "<dl>\r\n <dt></dt><dd></dd>\r\n</dl>");
        row("form", element(Element::Form, kFields), R"(<form action="pics/a%20b.png" method=""></form>)");
        QTest::newRow("submit") << element(Element::SubmitButton, kFields)
                                << formWith(R"( <input type="submit" name="" value="" />)");
        QTest::newRow("reset") << element(Element::ResetButton, kFields)
                               << formWith(R"( <input type="reset" name="" value="" />)");
        QTest::newRow("text") << element(Element::Text, kFields) << formWith(R"( <input type="text" name="" />)");
        QTest::newRow("hidden") << element(Element::Hidden, kFields) << formWith(R"( <input type="hidden" name="" />)");
        QTest::newRow("text area") << element(Element::TextArea, kFields)
                                   << formWith(R"( <textarea name="" rows="" cols=""></textarea>)");
        QTest::newRow("radio") << element(Element::RadioButton, kFields)
                               << formWith(R"( <input type="radio" name="" value="" />)");
        QTest::newRow("checkbox") << element(Element::CheckBox, kFields)
                                  << formWith(R"( <input type="checkbox" name="" />)");
        QTest::newRow("password") << element(Element::Password, kFields)
                                  << formWith(R"( <input type="password" name="" size="40" maxlength="256" />)");
        QTest::newRow("form image") << element(Element::FormImage, kFields)
                                    << formWith(
                                           R"( <input type="image" name="" value="" src="pics/a%20b.png" alt="" />)");
        QTest::newRow("file attachment") << element(Element::FileAttach, kFields)
                                         << formWith(R"( <input type="file" name="" accept="" />)");
        // Differs from the combobox row below only by size="2"; both hold the same two options,
        // indented one step deeper than the select tag.
        QTest::newRow("listbox") << element(Element::ListBox, kFields)
                                 << formWith(" <select name=\"\" size=\"2\">\r\n  <option value=\"\">1</option>\r\n"
                                             "  <option value=\"\">2</option>\r\n </select>");
        QTest::newRow("combobox") << element(Element::ComboBox, kFields)
                                  << formWith(" <select name=\"\">\r\n  <option value=\"\">1</option>\r\n"
                                              "  <option value=\"\">2</option>\r\n </select>");
        QTest::newRow("label") << element(Element::Label, kFields) << formWith(R"( <label for=""></label>)");
        // A field is put in as it is, never read as a placeholder itself.
        row("selection holding a placeholder", element(Element::Anchor, {.address = "x", .selected = "{F}{A}"}),
            R"(<a href="x">{F}{A}</a>)");

        // The parameter is rows, one backslash, columns, so this gives two rows of three cells.
        // value_or turns a missing result into a plain mismatch against "none" instead of reading
        // an empty optional.
        row("table 2\\3", table("2\\3").value_or("none"),
            "<table border=\"1\">\r\n<tr>\r\n<td>&nbsp;</td>\r\n<td>&nbsp;</td>\r\n<td>&nbsp;</td>\r\n</tr>\r\n"
            "<tr>\r\n<td>&nbsp;</td>\r\n<td>&nbsp;</td>\r\n<td>&nbsp;</td>\r\n</tr>\r\n</table>\r\n");
        // Zero rows leave only the table tags, whatever the column count is; the row after this
        // one has a row tag pair with no cells in it.
        row("table 0\\5", table("0\\5").value_or("none"), "<table border=\"1\">\r\n</table>\r\n");
        row("table 1\\0", table("1\\0").value_or("none"), "<table border=\"1\">\r\n<tr>\r\n</tr>\r\n</table>\r\n");
        // A negative count is a valid integer, so it does not throw; it yields no rows, just as
        // zero does.
        row("table -2\\3", table("-2\\3").value_or("none"), "<table border=\"1\">\r\n</table>\r\n");
        // Spaces around either number are accepted: " 1 " on both sides of the backslash reads as
        // 1 and 1.
        row("table with spaces", table(" 1 \\ 1 ").value_or("none"),
            "<table border=\"1\">\r\n<tr>\r\n<td>&nbsp;</td>\r\n</tr>\r\n</table>\r\n");
        row("list OL\\2", list("OL\\2").value_or("none"), "<ol>\r\n<li></li>\r\n<li></li>\r\n</ol>\r\n");
        row("list ul\\0", list("ul\\0").value_or("none"), "<ul>\r\n</ul>\r\n");
        // Russian capitals, Yo included, are lowered; other letters stay.
        row("list type lowered", list("ЁЖ-ÉЄ\\1").value_or("none"), "<ёж-ÉЄ>\r\n<li></li>\r\n</ёж-ÉЄ>\r\n");

        // Colour parts left out count as 0, so red 255 alone gives #FF0000. The space before the
        // closing quote is what remains where the italic style would stand.
        row("font bold", font({.name = "Arial", .size = 12, .bold = true, .red = 255}, "sel"),
            "<font style=\"font-size: 12pt; color: #FF0000; font-family: Arial; font-weight: bold; \">sel</font>");
        // Each colour part takes two capital hex digits: 10, 171 and 205 become 0A, AB and CD.
        // Without bold the semicolon of its slot stays, hence "; ; ".
        row("font plain", font({.name = "Times New Roman", .size = 8, .red = 10, .green = 171, .blue = 205}, ""),
            "<font style=\"font-size: 8pt; color: #0AABCD; font-family: Times New Roman; ; \">"
            "</font>");
        row("font italic", font({.name = "Verdana", .size = 36, .italic = true}, "x"),
            "<font style=\"font-size: 36pt; color: #000000; font-family: Verdana; ; font-style: italic\">x</font>");
        // The font name and the text look like QString::arg markers on purpose. Filling a template
        // by chained arg calls would replace them with later values; they have to come out
        // untouched.
        row("font bold italic", font({.name = "%1", .size = 9, .bold = true, .italic = true}, "%2"),
            "<font style=\"font-size: 9pt; color: #000000; font-family: %1; font-weight: bold; font-style: italic\">"
            "%2</font>");

        // Every line gets a CR LF, the last one too. No lines at all give an empty text and not a
        // lone break, as the next row shows.
        row("list file", listFileText({"<frameset>", " <frame />", "</frameset>"}),
            "<frameset>\r\n <frame />\r\n</frameset>\r\n");
        row("empty list file", listFileText({}), "");
    }
    // The generators have already run while the rows were being built, so this body only compares
    // two finished strings.
    void everyGeneratorTemplate() {
        QFETCH(QString, output);
        QFETCH(QString, expected);
        QCOMPARE(output, expected);
    }

    // A parameter without a backslash is answered by an empty optional, not by an exception; the
    // callers can tell "nothing to insert" from a bad count. A forward slash does not count as the
    // separator, and a mail address needs no more than an "@" to be accepted.
    void parametersWithoutBackslashGiveNothing() {
        QVERIFY(!table("4").has_value());
        QVERIFY(!table("").has_value());
        QVERIFY(!list("ul").has_value());
        QVERIFY(!list("ul/3").has_value());
        QVERIFY(!isMailAddress("me.example.org"));
        QVERIFY(isMailAddress("@"));
    }

    // isTable picks the generator. An empty message means that the wording is left open and only
    // the throw is checked.
    void countsThatAreNoIntegersThrow_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<bool>("isTable");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters for rows") << "a\\3" << true << "'a' is not a valid integer value";
        QTest::newRow("empty columns") << "2\\" << true << "'' is not a valid integer value";
        // The split is at the first backslash only, so "2\3\4" gives the row count 2 and the
        // column text "3\4", which is then named whole in the message.
        QTest::newRow("second backslash") << "2\\3\\4" << true << "'3\\4' is not a valid integer value";
        // 2147483648 is 2 to the power of 31, one more than a signed 32-bit integer can hold.
        QTest::newRow("beyond 32 bits") << "2147483648\\1" << true << "'2147483648' is not a valid integer value";
        QTest::newRow("decimal point") << "ul\\2.5" << false << "'2.5' is not a valid integer value";
        // Both numbers are valid integers, but they ask for 10 000 000 000 cells, so this refusal
        // is about the size of the result. The list row below does the same with the largest
        // 32-bit value.
        QTest::newRow("table too large") << "100000\\100000" << true << "";
        QTest::newRow("list too large") << "ul\\2147483647" << false << "";
    }
    void countsThatAreNoIntegersThrow() {
        QFETCH(QString, parameter);
        QFETCH(bool, isTable);
        QFETCH(QString, message);
        // Only std::runtime_error is caught. std::bad_alloc and std::length_error do not derive
        // from it, so running out of memory would not pass as an orderly refusal.
        try {
            isTable ? table(parameter) : list(parameter);
            // Reached only when the generator returned normally; QFAIL records the failure and
            // leaves the function.
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            if (!message.isEmpty()) QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void listFileLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // CR LF has to count as one break; read as two, it would put an empty line between "a" and
        // "b".
        QTest::newRow("breaks of every form") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("final break adds no line") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("empty lines stay") << QByteArray("a\r\n\r\n-\r\n") << QStringList{"a", "", "-"};
        // A break ends a line, so a lone break makes one empty line, while the empty file below
        // has no lines at all.
        QTest::newRow("only a break") << QByteArray("\n") << QStringList{""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // The length of 7 is given because QByteArray would otherwise stop at the zero byte itself
        // and the reader would never meet it. The "b" before that byte is kept as the last line.
        QTest::newRow("zero byte ends the reading") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
        // 0xEF opens a three-byte UTF-8 sequence that 0xF0 cannot continue, so these bytes are not
        // valid UTF-8 and have to be read as Windows-1251. The next row holds the same word as
        // valid UTF-8.
        QTest::newRow("Windows-1251") << QByteArray("<\xef\xf0\xe8\xec\xe5\xf0>") << QStringList{"<пример>"};
        QTest::newRow("UTF-8") << QByteArray("<пример>\n") << QStringList{"<пример>"};
    }
    void listFileLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // The qualifier is needed: inside the class the plain name means this test slot, which
        // hides the function of the namespace.
        QCOMPARE(ElementTemplates::listFileLines(bytes), lines);
    }

    // Expected addresses checked with Python's urllib.parse.quote(path, safe="/").
    void addressOfChosenFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("address");
        QTest::newRow("same folder") << "/site/about.html"
                                     << "/site/index.html"
                                     << "about.html";
        QTest::newRow("subfolder with a space") << "/site/img/a b.png"
                                                << "/site/index.html"
                                                << "img/a%20b.png";
        // The document's folder is /site, so one "../" leads out of it. Each Cyrillic letter is
        // two UTF-8 bytes and becomes two escapes, such as %D1%80 for the first one.
        QTest::newRow("up and over, Cyrillic") << "/shared/рис 1.png"
                                               << "/site/index.html"
                                               << "../shared/%D1%80%D0%B8%D1%81%201.png";
        // A page that links to itself gets its own file name, not an empty address.
        QTest::newRow("the document itself") << "/site/index.html"
                                             << "/site/index.html"
                                             << "index.html";
        // A bare "#" would start a fragment and a bare "%" would start an escape, so both are
        // encoded, along with the ampersand and the apostrophe.
        QTest::newRow("reserved characters") << "/site/a&b#1%'.html"
                                             << "/site/x.html"
                                             << "a%26b%231%25%27.html";
        // An empty document name stands for an untitled page. With no folder to start from the
        // path stays absolute, and its slashes are not encoded.
        QTest::newRow("untitled: absolute") << "/tmp/x y/#1%.html"
                                            << ""
                                            << "/tmp/x%20y/%231%25.html";
        QTest::newRow("untitled, plain path") << "/home/u/page.html"
                                              << ""
                                              << "/home/u/page.html";
        // The "." step and the doubled slash are dropped before the relative path is taken:
        // /site/./img//a.png counts as /site/img/a.png.
        QTest::newRow("unclean path") << "/site/./img//a.png"
                                      << "/site/index.html"
                                      << "img/a.png";
    }
    void addressOfChosenFile() {
        QFETCH(QString, file);
        QFETCH(QString, document);
        QFETCH(QString, address);
        // The paths are handled as text; the test creates none of these files.
        QCOMPARE(RelativeLink::addressOf(file, document), address);
    }

    // Each shipped menu line, its marks dropped, splits at its first "/" into
    // a start tag and its end tag, or is an empty element: no "/" inside an
    // attribute cuts a tag in two.
    void shippedXmlMenusHoldWholePairs() {
        // The variable must name the source tree. If it is unset the path becomes "/data/xml", and
        // the check on opening the file reports the full name it tried.
        const QString dir = qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/data/xml");
        for (int n = 1; n <= 5; ++n) {
            QFile file(QStringLiteral("%1/%2.lxml").arg(dir).arg(n));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QStringList lines = ElementTemplates::listFileLines(file.readAll());
            // A lower bound on the line count, separators included, so that an empty or cut-off
            // file cannot pass by giving the loop nothing to check.
            QVERIFY(lines.size() >= 15);
            for (QString line : lines) {
                if (line == QLatin1String("-")) continue;
                line.remove(QLatin1Char('&'));
                const qsizetype slash = line.indexOf(QLatin1Char('/'));
                // Refuses a line without a slash, where indexOf gives -1, and one whose slash
                // comes too early to leave a start tag before it.
                QVERIFY2(slash > 1, qPrintable(line));
                // The cut is one character before the slash. In "<b></b>" the slash is at 4,
                // giving "<b>" and "</b>"; in "<br />" it is also at 4, giving "<br" and " />".
                const QString opening = line.left(slash - 1), closing = line.mid(slash - 1);
                // The tag name runs up to the first space, so attributes are left out; a tag
                // without attributes still carries its ">", which is removed.
                const QString name = opening.mid(1).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('>'));
                const bool empty = closing == QLatin1String(" />");
                QVERIFY2(empty || closing == "</" + name + ">", qPrintable(line));
                // The start part of an empty element has no ">" of its own, since that went into
                // the closing part.
                QVERIFY2(opening.startsWith('<') && (empty || opening.endsWith('>')), qPrintable(line));
            }
        }
    }
};

// Only text and files are handled here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestElementTemplates)
#include "tst_elementtemplates.moc"
