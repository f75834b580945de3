// The page layout: macros, printed lines, pagination and wrapping, and the
// placing of header texts, measured with a fixed-pitch stand-in font.
#include "print/core/PageLayout.h"

#include <QTest>

namespace {

// Every character 10 units wide; a row 100 units high.
TextMeasure fixedMeasure() {
    TextMeasure m;
    m.advance = [](char32_t) { return 10.0; };
    m.body = {100, 80};
    m.box = [](const FontValue &f) { return FontBox{f.size * 30.0, f.size * 24.0}; };
    m.width = [](const FontValue &f, const QString &t) { return t.size() * f.size * 1.0; };
    return m;
}

// No margins, no header: the body is the whole page.
PrintSettings bare() {
    PrintSettings s;
    s.margins = {0, 0, 0, 0};
    s.header = HeaderFooter();
    return s;
}

PrintDocument documentOf(const QStringList &lines) {
    PrintDocument d;
    int n = 1;
    for (const QString &l : lines) d.lines.push_back(printLine(l, {}, 8, n++));
    return d;
}

QStringList rowTexts(const PrintDocument &d, const PageLayout &l) {
    QStringList out;
    for (const PrintRow &r : l.rows()) out << d.lines[size_t(r.line)].text.mid(r.start, r.length);
    return out;
}

} // namespace

class TestPageLayout : public QObject {
    Q_OBJECT
private slots:
    void macros_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page") << "Page $PAGENUM$ from $PAGECOUNT$"
                              << "Page 2 from 7";
        QTest::newRow("date and time") << "Date: $DATE$. Time: $TIME$."
                                       << "Date: D. Time: T.";
        QTest::newRow("adjacent") << "$TITLE$$PAGENUM$"
                                  << "a$PAGENUM$.txt2";
        QTest::newRow("unknown and lone") << "$FOO$ $ 5$"
                                          << "$FOO$ $ 5$";
        QTest::newRow("lower case is no macro") << "$pagenum$"
                                                << "$pagenum$";
    }
    void macros() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // A title that looks like a macro is printed as it is.
        const MacroValues v{QStringLiteral("D"), QStringLiteral("T"), QStringLiteral("a$PAGENUM$.txt"), 2, 7};
        QCOMPARE(expandMacros(text, v), expected);
    }

    void fileNames_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslash") << "C:\\web\\page.html"
                                   << "page.html";
        QTest::newRow("drive colon") << "C:page.html"
                                     << "page.html";
        QTest::newRow("slash") << "/home/u/page.html"
                               << "page.html";
        QTest::newRow("untitled") << ""
                                  << "";
    }
    void fileNames() {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(fileNamePart(caption), expected);
    }

    // Tabs run to the next stop of the tab width; other control characters
    // show as a middle dot; styles follow the characters.
    void printedLines() {
        const PrintLine l = printLine(QStringLiteral("a\tbc\td\x01"), QByteArray("\x01\x02\x03\x03\x04\x05\x06"), 4, 9);
        QCOMPARE(l.text, QStringLiteral("a   bc  d\u00B7"));
        QCOMPARE(l.styles, QByteArray("\x01\x02\x02\x02\x03\x03\x04\x04\x05\x06"));
        QCOMPARE(l.number, 9);
        // Styles of another length are dropped, not misplaced.
        QVERIFY(printLine(QStringLiteral("abc"), QByteArray("\x01"), 8, 1).styles.isEmpty());
    }

    void pagination_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty document") << 0 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("one page full") << 10 << 1;
        QTest::newRow("one over") << 11 << 2;
        QTest::newRow("50000 lines") << 50000 << 5000;
    }
    void pagination() {
        QFETCH(int, lines);
        QFETCH(int, pages);
        PrintDocument d;
        for (int i = 0; i < lines; ++i) d.lines.push_back(printLine(QStringLiteral("x"), {}, 8, i + 1));
        if (lines == 0) d = documentOf({QString()});
        // 1000 units high, 100 a row: 10 rows a page.
        const PageLayout l = PageLayout::compute(d, bare(), false, true, fixedMeasure(), QSizeF(100, 1000));
        QCOMPARE(l.rowsPerPage(), 10);
        QCOMPARE(l.pageCount(), pages);
        QCOMPARE(int(l.rowsOf(pages - 1).size()), lines == 0 ? 1 : lines - (pages - 1) * 10);
        QVERIFY(l.rowsOf(pages).empty());
    }

    // 100 units hold 10 characters: breaks after the last blank that fits,
    // else after the last character that fits.
    void wrapping() {
        const PrintDocument d = documentOf({QStringLiteral("aaaa bbbb cccc"), QStringLiteral("0123456789abcdefghijk"),
                                            QString(), QStringLiteral("short")});
        const PageLayout wrapped = PageLayout::compute(d, bare(), false, true, fixedMeasure(), QSizeF(100, 1000));
        QCOMPARE(rowTexts(d, wrapped),
                 QStringList({"aaaa bbbb ", "cccc", "0123456789", "abcdefghij", "k", "", "short"}));
        QCOMPARE(wrapped.rows()[1].first, false);
        QCOMPARE(wrapped.rows()[2].first, true);
        const PageLayout unwrapped = PageLayout::compute(d, bare(), false, false, fixedMeasure(), QSizeF(100, 1000));
        QCOMPARE(unwrapped.rows().size(), size_t(4));
    }

    // A page narrower than one character still takes one a row; a line of
    // a million characters makes a row every ten.
    void extremeLines() {
        const PrintDocument one = documentOf({QStringLiteral("abc")});
        QCOMPARE(PageLayout::compute(one, bare(), false, true, fixedMeasure(), QSizeF(5, 1000)).rows().size(),
                 size_t(3));
        const PrintDocument big = documentOf({QString(1000000, QLatin1Char('w'))});
        const PageLayout l = PageLayout::compute(big, bare(), false, true, fixedMeasure(), QSizeF(100, 1000));
        QCOMPARE(l.rows().size(), size_t(100000));
        QCOMPARE(l.pageCount(), 10000);
    }

    // The line numbers take the width of the last number's digits and one more.
    void lineNumberGutter() {
        PrintDocument d;
        for (int i = 0; i < 120; ++i) d.lines.push_back(printLine(QStringLiteral("0123456789"), {}, 8, i + 1));
        const PageLayout l = PageLayout::compute(d, bare(), true, true, fixedMeasure(), QSizeF(100, 1000));
        QCOMPARE(l.textLeft(), 40.0);
        QCOMPARE(rowTexts(d, l).mid(0, 2), QStringList({"012345", "6789"}));
    }

    // The start-up header: two lines, the body below it, texts placed by
    // alignment inside the indents with the macros of the page.
    void headerPlacing() {
        PrintSettings s; // margins 25/25/25/15, header 15 mm from the top
        HeaderFooter &h = s.header;
        h.add(QStringLiteral("Page $PAGENUM$ from $PAGECOUNT$"), PrintAlignment::Right, 1);
        h.add(QStringLiteral("$TITLE$"), PrintAlignment::Left, 1);
        FontValue small = h.defaultFont;
        small.size = 8;
        h.add(QStringLiteral("Date: $DATE$."), small, PrintAlignment::Right, 2);
        h.add(QStringLiteral("mid"), PrintAlignment::Center, 3);
        const double mm = PrintUnits::kPerMm;
        const QSizeF a4(210 * mm, 297 * mm);
        const PageLayout l = PageLayout::compute(documentOf({"x"}), s, false, true, fixedMeasure(), a4);
        const Band &b = l.header();
        QCOMPARE(b.lines.size(), size_t(3));
        QCOMPARE(b.lines[0].top, 15.5 * mm);
        QCOMPARE(b.lines[0].height, 300.0);
        QCOMPARE(b.lines[1].top, 15.5 * mm + 300);
        QCOMPARE(b.lines[1].height, 240.0);
        QCOMPARE(b.rule, 16 * mm + 840);
        QVERIFY(l.body().top() >= b.frame.bottom());
        QVERIFY(l.footer().isEmpty());

        const auto placed =
            l.place(h, b, {QStringLiteral("1.1.26"), {}, QStringLiteral("page.html"), 3, 4}, fixedMeasure());
        QCOMPARE(placed.size(), size_t(4));
        QCOMPARE(placed[0].text, QStringLiteral("Page 3 from 4"));
        QCOMPARE(placed[0].x, (210 - 15 - 2) * mm - 13 * 10);
        QCOMPARE(placed[0].baseline, 15.5 * mm + 240);
        QCOMPARE(placed[1].text, QStringLiteral("page.html"));
        QCOMPARE(placed[1].x, (25 + 2) * mm);
        QCOMPARE(placed[2].font.size, 8);
        QCOMPARE(placed[2].x, (210 - 15 - 2) * mm - 13 * 8);
        QCOMPARE(placed[3].x, ((25 + 2) * mm + (210 - 15 - 2) * mm - 30) / 2);
    }

    // A footer stands above its distance from the bottom edge.
    void footerBand() {
        PrintSettings s = bare();
        s.footer.add(QStringLiteral("f"), PrintAlignment::Left, 1);
        const PageLayout l = PageLayout::compute(documentOf({"x"}), s, false, true, fixedMeasure(), QSizeF(1000, 5000));
        const double mm = PrintUnits::kPerMm;
        QCOMPARE(l.footer().frame.bottom(), 5000 - 15 * mm);
        QCOMPARE(l.footer().rule, 5000 - 15 * mm - 300 - mm);
        QCOMPARE(l.body().bottom(), l.footer().frame.top() - mm);
    }
};

QTEST_APPLESS_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"
