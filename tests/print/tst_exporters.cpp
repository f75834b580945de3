// The HTML, RTF and TeX writers, each read back by a reader of its format:
// XHTML through an XML parser, RTF through a small reader of its control
// words, TeX through pdflatex.
#include "print/core/HtmlExporter.h"
#include "print/core/RtfExporter.h"
#include "print/core/TexExporter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

using Line = QList<StyledRun>;

// The three channels all differ, so a writer that swaps two of them fails the colour checks.
const Rgb kRed(0xC0, 0x10, 0x20);
const Rgb kBlue(0x00, 0x00, 0xFF);
const Rgb kBlack(0, 0, 0);

StyledRun run(const QString &text, Rgb colour = kBlack, bool bold = false, bool italic = false) {
    return StyledRun{.text = text, .foreground = colour, .bold = bold, .italic = italic};
}

// An empty line still gets its openLine and closeLine, which is how a blank line reaches the
// output. The result is read once, after the last line is closed.
QByteArray exportLines(Exporter &out, const QList<Line> &lines) {
    for (const Line &line : lines) {
        out.openLine();
        for (const StyledRun &r : line) out.styledRun(r);
        out.closeLine();
    }
    return out.result();
}

// A document that holds what each format must escape.
QList<Line> awkwardDocument() {
    // The tests below rely on this order and on the exact characters: they compare the whole text
    // and index colours by paragraph and position, so a change here needs the same change in their
    // expected values.
    return {
        {run("int", kBlue, true), run(" a = b < c && d > \"e\";"), run(" // {x}", kRed, false, true)},
        {},
        {run(QString::fromUtf8("\tПривет, мир № 5"), kRed)},
        {run(QString::fromUtf8("\\ $ # % _ ^ ~ -- << >> ,, `` 'x'"))},
    };
}

// RTF read back: the text of the body, one entry per paragraph, and the
// colour of every character.
struct RtfText {
    QStringList paragraphs;
    // Runs parallel to paragraphs: colours[p][i] belongs to paragraphs[p][i]. Both count UTF-16
    // units, so an emoji takes two entries.
    QList<QList<Rgb>> colours;
};

// Walks the bytes once with a stack of group states. Text goes through put, which drops it in
// skipped groups and otherwise adds one character and its colour to the last paragraph. Starting
// with one empty paragraph lets text before the first \par have a place to go.
RtfText readRtf(const QByteArray &rtf) {
    RtfText out{{QString()}, {{}}};
    QList<Rgb> table;
    struct State {
        int colour = 0;
        bool skip = false;
        bool colourTable = false;
    };
    // An opening brace copies the top state and a closing one drops it, so a colour or a skip set
    // inside a group ends with that group and also covers the groups nested in it.
    QList<State> stack{State{}};
    int red = 0, green = 0, blue = 0;
    int pendingSkip = 0;
    auto put = [&](QChar c) {
        if (stack.last().skip) return;
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        out.paragraphs.last() += c;
        // \cf counts from 1 here because the empty first entry of the colour table is not stored:
        // \cf1 is table[0]. For \cf0, value(-1) gives a default Rgb instead of reading out of
        // range.
        out.colours.last() << table.value(stack.last().colour - 1);
    };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            stack << stack.last();
        } else if (c == '}') {
            stack.removeLast();
        } else if (c == '\\') {
            const char n = rtf[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                put(QLatin1Char(n));
                ++i;
            } else if (n == '\'') {
                put(QChar(0xFFFD)); // a fallback byte; a Unicode reader skips it
                // Passes the quote and two hex digits; the loop's own step passes the last of
                // them.
                i += 3;
            } else if (n == '*') {
                // Marks a destination that a reader may ignore, so the rest of the group is
                // dropped.
                stack.last().skip = true;
                ++i;
            } else {
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf[j]))) ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k])))) ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf[k]))) ++k;
                // A word without digits gives 0, since toInt fails on an empty array.
                const int number = rtf.mid(j, k - j).toInt();
                // One space after the word is its delimiter and not text, so it is consumed.
                // Otherwise i stops one short, because the loop steps on to k.
                i = (k < rtf.size() && rtf[k] == ' ') ? k : k - 1;
                if (word == "fonttbl" || word == "info")
                    stack.last().skip = true;
                else if (word == "colortbl")
                    stack.last().colourTable = true;
                else if (word == "red")
                    red = number;
                else if (word == "green")
                    green = number;
                else if (word == "blue")
                    blue = number;
                else if (word == "cf")
                    stack.last().colour = number;
                else if (word == "par" && !stack.last().skip)
                    out.paragraphs << QString(), out.colours << QList<Rgb>();
                else if (word == "tab")
                    put(QLatin1Char('\t'));
                else if (word == "u") {
                    // RTF writes the code as a signed 16-bit number; the cast brings it back:
                    // -10179 becomes 0xD83D, the first half of a surrogate pair.
                    put(QChar(char16_t(number)));
                    // Set after put, or the character itself would be swallowed in place of its
                    // fallback.
                    pendingSkip = 1;
                }
            }
        } else if (c == ';' && stack.last().colourTable) {
            // A semicolon ends an entry. One directly after "colortbl" or after another semicolon
            // ends an empty entry, which has no colour to store.
            if (i > 0 && rtf[i - 1] != ';' && rtf[i - 1] != 'l') table << Rgb(red, green, blue);
        } else if (c != '\n' && c != '\r' && !stack.last().colourTable) {
            put(QLatin1Char(c));
        }
    }
    return out;
}

} // namespace

// Each test sends awkwardDocument plus lines of its own through exportLines, then checks both the
// raw bytes and what a reader makes of them. The raw checks cover what a reader hides, such as
// fallback bytes and the exact escapes.
class TestExporters : public QObject {
    Q_OBJECT

private slots:
    void htmlParsesBackAsXhtml_data() {
        QTest::addColumn<bool>("fragment");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("sizeStyle");
        // Size 0 selects the default size; 1 and 7 are checked as the ends of the scale.
        QTest::newRow("document, default size") << false << 0 << "font-size: 10pt";
        QTest::newRow("document, size 1") << false << 1 << "font-size: x-small";
        QTest::newRow("document, size 7") << false << 7 << "font-size: 3em";
        QTest::newRow("fragment, size 3") << true << 3 << "font-size: medium";
    }
    void htmlParsesBackAsXhtml() {
        QFETCH(bool, fragment);
        QFETCH(int, fontSize);
        QFETCH(QString, sizeStyle);
        ExportSettings settings;
        settings.title = QString::fromUtf8("Заголовок <1> & \"2\"");
        settings.pageColour = Rgb(0xFF, 0xEE, 0xDD);
        HtmlExporter html(settings, {.fontSize = fontSize, .fragment = fragment});
        QList<Line> lines = awkwardDocument();
        // XML 1.0 forbids these two control characters even when escaped, so each is expected back
        // as U+FFFD.
        lines << Line{run(QString("ctl") + QChar(0x01) + QChar(0x1B) + "end")};
        const QByteArray bytes = exportLines(html, lines);

        QXmlStreamReader xml(bytes);
        QString title, text, preStyle, bodyStyle;
        QStringList spanStyles;
        // The element whose text is being read. After a span ends it returns to "pre", so unstyled
        // text between spans is still collected; any other end tag clears it, which keeps the
        // white space between tags out.
        QString element;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                element = xml.name().toString();
                const QString style = xml.attributes().value("style").toString();
                if (element == "pre") preStyle = style;
                if (element == "body") bodyStyle = style;
                if (element == "span") spanStyles << style;
            } else if (xml.isCharacters()) {
                if (element == "title") title += xml.text();
                if (element == "pre" || element == "span") text += xml.text();
            } else if (xml.isEndElement()) {
                element = xml.name() == QLatin1String("span") ? "pre" : QString();
            }
        }
        // atEnd is also true after a parse error, so the loop alone would not tell broken markup
        // from a finished document.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        const QString expected = QString::fromUtf8("int a = b < c && d > \"e\"; // {x}\n\n\tПривет, мир № 5\n"
                                                   "\\ $ # % _ ^ ~ -- << >> ,, `` 'x'\nctl\uFFFD\uFFFDend");
        QCOMPARE(text, expected);
        QVERIFY2(preStyle.contains(sizeStyle), qPrintable(preStyle));
        // Compared as a whole string, so the order of the properties counts too.
        QCOMPARE(spanStyles.first(), "color: #0000FF; font-weight: bold");
        QVERIFY(spanStyles.contains("color: #C01020; font-style: italic"));
        // A fragment has no body element to carry the page colour, so it is expected on the pre.
        if (fragment) {
            QVERIFY(!bytes.contains("<html"));
            QVERIFY(preStyle.contains("background-color: #FFEEDD"));
        } else {
            QVERIFY(bytes.startsWith("<?xml"));
            QVERIFY(bytes.contains("XHTML 1.0 Transitional"));
            QCOMPARE(title, settings.title);
            QCOMPARE(bodyStyle, "background-color: #FFEEDD");
        }
    }

    void rtfKeepsCyrillicAndColours() {
        ExportSettings settings;
        settings.title = "report {1}";
        RtfExporter rtf(settings);
        QList<Line> lines = awkwardDocument();
        lines << Line{run(QString::fromUtf8("日本 😀"), kBlue)};
        const QByteArray bytes = exportLines(rtf, lines);
        QVERIFY(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        QVERIFY(bytes.endsWith("}\n"));
        // "П" is U+041F, byte 0xCF in Windows-1251; the emoji goes as its two
        // UTF-16 halves, signed.
        QVERIFY(bytes.contains("\\u1055\\'cf"));
        // The question marks are the fallback for characters without a Windows-1251 byte.
        QVERIFY(bytes.contains("\\u-10179?\\u-8704?"));
        // Checked in the raw bytes because readRtf skips the info group.
        QVERIFY(bytes.contains("{\\info{\\title report \\{1\\}}}"));

        const RtfText read = readRtf(bytes);
        const QStringList expected = {"int a = b < c && d > \"e\"; // {x}",
                                      "",
                                      QString::fromUtf8("\tПривет, мир № 5"),
                                      "\\ $ # % _ ^ ~ -- << >> ,, `` 'x'",
                                      QString::fromUtf8("日本 😀"),
                                      ""}; // the last paragraph is ended too
        QCOMPARE(read.paragraphs, expected);
        // Positions in "int a = ...": 0 is the "i" of the blue run and 4 the "a" of the black one.
        // In paragraph 2, position 0 is the tab, so 1 is the first letter.
        QCOMPARE(read.colours[0][0], kBlue);
        QCOMPARE(read.colours[0][4], kBlack);
        QCOMPARE(read.colours[0].last(), kRed);
        QCOMPARE(read.colours[2][1], kRed);
    }

    // The document compiles with pdflatex on a stock installation, Cyrillic,
    // the characters TeX treats specially and a line of 1 MB included.
    void texCompilesWithPdflatex() {
        const QString pdflatex = QStandardPaths::findExecutable("pdflatex");
        QVERIFY2(!pdflatex.isEmpty(), "pdflatex is installed by scripts/install-deps.sh");
        QTemporaryDir dir;
        ExportSettings settings;
        settings.title = QString::fromUtf8("Отчёт #1 & {x}");
        TexExporter tex(settings);
        QList<Line> lines = awkwardDocument();
        // The ideographs, the control character and the "é" are each expected as a question mark,
        // with the space kept between them.
        lines << Line{run(QString::fromUtf8("日本 ") + QChar(0x07) + "é", kBlue, true, true)};
        QString cyrillic;
        // The range holds 96 code points, of which isTypeset must accept 94, as checked below.
        for (char16_t c = 0x400; c < 0x460; ++c)
            if (TexExporter::isTypeset(c)) cyrillic += QChar(c);
        lines << Line{run(cyrillic + QString::fromUtf8("Ґґ№"))};
        lines << Line{run(QString(1 << 20, QLatin1Char('x')))};
        const QByteArray bytes = exportLines(tex, lines);
        QCOMPARE(cyrillic.size(), 94);
        // The run of 1,048,576 letters has no blank to break at, so the writer has to split it
        // itself to stay under this limit.
        for (const QByteArray &sourceLine : bytes.split('\n')) QVERIFY(sourceLine.size() < 1000);

        QFile file(dir.filePath("doc.tex"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Every glyph the fonts lack is reported in the log.
        file.write(QByteArray(bytes).replace("\\begin{document}\n", "\\begin{document}\n\\tracinglostchars=1\n"));
        file.close();
        QProcess p;
        // pdflatex writes its output to the current directory; here it goes away with the
        // temporary one.
        p.setWorkingDirectory(dir.path());
        // Never stops to ask for input, and ends with a non-zero exit code at the first error.
        p.start(pdflatex, {"-interaction=nonstopmode", "-halt-on-error", "doc.tex"});
        QVERIFY(p.waitForFinished(120000));
        const QByteArray log = p.readAllStandardOutput();
        QVERIFY2(p.exitCode() == 0, log.right(2000).constData());
        QVERIFY(QFile::exists(dir.filePath("doc.pdf")));
        QVERIFY2(!log.contains("Missing character"), log.constData());
        // Spaces, tabs and the characters without a glyph, as written.
        QVERIFY(bytes.contains("\\ \\ \\ \\ \\ \\ \\ \\ " + QString::fromUtf8("Привет").toUtf8()));
        QVERIFY(bytes.contains("\\textcolor{vcd}{\\textbf{\\textit{??\\ ??}}}"));
        QVERIFY(bytes.contains("\\textbackslash{}\\ \\$\\ \\#\\ \\%\\ \\_\\ \\textasciicircum{}\\ \\textasciitilde{}"));
    }
};

// Needs no display, but does create the core application object.
QTEST_GUILESS_MAIN(TestExporters)
#include "tst_exporters.moc"
