// The print commands in the main window: the start-up header, page setup,
// the preview and printing to a PDF file.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "print/PrintEngine.h"
#include "print/TPageSetupDlg.h"
#include "print/TPrintPreviewFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A paint device that keeps the texts drawn on it with their pen colours.
class TextCapture : public QPaintDevice {
public:
    // A line painted in several colours arrives as several entries, one for each drawTextItem()
    // call, in the order of drawing. Tests can therefore look for a single coloured piece such as
    // "<b>".
    struct Text {
        QString text;
        QColor color;
    };
    // Filled by the engine through its reference to this device. Nothing empties the list, so each
    // painted page needs a device of its own.
    QList<Text> texts;

    // QPainter asks for the engine when it begins. The function is const in Qt but must hand out a
    // pointer to a non-const engine, which is why m_engine is mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // At 1440 dots per inch one device unit is a twentieth of a point (1440 / 72 = 20). The
    // logical and the physical resolution agree, so no second scale comes into font sizes. The
    // side of 300000 units is about 208 inches, far more than a sheet of paper needs.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 300000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 1440;
        case PdmDepth: return 32;
        // Qt divides this metric by the same factor, which makes the pixel ratio 1.0. The default
        // of 1 below would give a ratio close to zero.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    // Stands at the end of the QPainter pipeline: it remembers the current pen, notes each text
    // with that pen's colour and drops all shapes and pictures.
    class Engine : public QPaintEngine {
    public:
        // AllFeatures tells QPainter that nothing has to be emulated, so texts come to
        // drawTextItem() as texts and the pen comes through updateState() unchanged.
        explicit Engine(TextCapture &owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        // With false here QPainter::begin() would fail and the painter would stay inactive,
        // leaving the list of texts empty.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &s) override {
            // Qt marks which parts of the state have changed, so the pen is read only when its
            // flag is set. It is kept because drawTextItem() is not given a colour.
            if (s.state() & DirtyPen) m_pen = s.pen();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &t) override {
            m_owner.texts.push_back({t.text(), m_pen.color()});
        }
        // The shape functions are overridden with empty bodies so that the base class does not
        // pass a shape on from one drawing function to another.
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        Type type() const override { return User; }

    private:
        TextCapture &m_owner;
        QPen m_pen;
    };
    // Handing over *this during construction is sound because the engine's constructor only stores
    // the reference and does not use the device yet.
    mutable Engine m_engine{*this};
};

// The texts painted on page `index`, with their colours.
QList<TextCapture::Text> paintedPage(PrintEngine &engine, int index) {
    // The index counts from 0, while the preview's page() counts from 1. The engine must have
    // loaded a document before, since the layout is taken as it stands. The painter is ended
    // before the texts are read, and it is declared after the device so that it is also destroyed
    // first.
    TextCapture capture;
    QPainter p(&capture);
    engine.paintPage(p, engine.layout(), index);
    p.end();
    return capture.texts;
}

QStringList stringsOf(const QList<TextCapture::Text> &texts) {
    QStringList out;
    for (const TextCapture::Text &t : texts) out << t.text;
    return out;
}

// The lines count from 1 and carry no break. Callers join them with a line feed, so the last line
// has none after it and the document has exactly `count` lines.
QStringList numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// The number of lines that fills exactly `pages` pages under the current settings.
int linesFor(MainWindowFixture &f, int pages) {
    // Returns the smallest number of lines that reaches the wanted page: with 50 rows on a page
    // and 3 pages it is 50 * 2 + 1 = 101, so the last page holds one line. The editor's text is
    // overwritten with "x" to get a layout, so callers must put in their own text afterwards. Each
    // line is taken to need one row.
    PrintEngine &engine = PrintEngine::of(f.main());
    f.edit()->replaceWholeText(QStringLiteral("x"));
    engine.load(*f.edit());
    return engine.layout().rowsPerPage() * (pages - 1) + 1;
}

// Looks through the whole tree of children by object name. A wrong name ends the test program with
// that name in the message, so callers can use the result without a check for null.
template <class T> T *child(QWidget &w, const char *name) {
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// The print settings as one comparable text.
QString describe(const PrintSettings &s, const PrintOptions &o) {
    // The title and the selectedOnly option are not part of the text, so a difference in them does
    // not show in a comparison.
    QStringList out;
    out << QString::number(s.margins.top) << QString::number(s.margins.bottom) << QString::number(s.margins.left)
        << QString::number(s.margins.right) << QString::number(s.copies) << QString::number(s.fullPath)
        << QString::number(o.colors) << QString::number(o.highlight) << QString::number(o.wrap)
        << QString::number(o.numbers);
    for (const HeaderFooter *h : {&s.header, &s.footer}) {
        // Each arg() call fills the lowest marker still left, so the order of the calls is the
        // order of the fields. A part with a line, no box and no shade begins with "100".
        out << QStringLiteral("%1%2%3 %4 %5 %6")
                   .arg(h->line)
                   .arg(h->box)
                   .arg(h->shade)
                   .arg(h->lineColor)
                   .arg(h->shadeColor)
                   .arg(h->defaultFont.toText());
        // Every item adds an entry of its own, so an added, removed or reordered item changes the
        // text as surely as an edited one.
        for (const HeaderItem &i : h->items)
            out << i.text + QLatin1Char('|') + i.font.toText() + QLatin1Char('|') + QString::number(int(i.alignment))
                       + QLatin1Char('|') + QString::number(i.line);
    }
    return out.join(QLatin1Char('\n'));
}

// Latin-1 turns each byte into one character, so binary data in the file cannot upset the
// conversion. The look-ahead keeps the page tree's "/Type /Pages" out of the count: a file with
// three pages has three matches, not four.
int pdfPages(const QString &path) {
    const QByteArray pdf = MainWindowFixture::readFile(path);
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

} // namespace

// The commands are run by action name through the fixture. Where a command opens a dialog, the
// onExec handler is called with it, works its controls as a user would and returns the result
// code. Values seen inside a handler are mostly copied to local variables and compared after the
// command has returned, because a failing QCOMPARE leaves the function it stands in with a plain
// return.
class TestPrintCommands : public QObject {
    Q_OBJECT
private slots:
    void startupHeader() {
        MainWindowFixture f;
        // This is a reference to the engine's own settings, so it also shows the items made by the
        // second run below.
        const PrintSettings &s = PrintEngine::of(f.main()).settings();
        // Run again (a change of language), it makes the items anew.
        QVERIFY(f.run(QStringLiteral("actInitForm")));
        // The exact number shows that the second run replaced the items and did not append to
        // them. It also guards the loop, which reads items 0 to 3 by index.
        QCOMPARE(s.header.items.size(), size_t(4));
        const struct {
            const char *text;
            int line;
            PrintAlignment alignment;
            int size;
        } expected[] = {{"Page $PAGENUM$ from $PAGECOUNT$", 1, PrintAlignment::Right, 10},
                        {"$TITLE$", 1, PrintAlignment::Left, 10},
                        {"Printed in Velmora v0.2", 2, PrintAlignment::Left, 10},
                        {"Date: $DATE$. Time: $TIME$.", 2, PrintAlignment::Right, 8}};
        // The order in the list counts too: page setup shows item 0, the page number at the top
        // right, as the header text.
        for (size_t i = 0; i < 4; ++i) {
            QCOMPARE(s.header.items[i].text, QString::fromLatin1(expected[i].text));
            QCOMPARE(s.header.items[i].line, expected[i].line);
            QCOMPARE(s.header.items[i].alignment, expected[i].alignment);
            QCOMPARE(s.header.items[i].font.size, expected[i].size);
            QCOMPARE(s.header.items[i].font.name, QStringLiteral("Arial"));
        }
        QVERIFY(s.footer.items.empty());
        QVERIFY(s.header.line && !s.header.box && !s.header.shade);
        QVERIFY(!s.footer.line && !s.footer.box && !s.footer.shade);
    }

    // The first page setup shows the start-up texts and rounded margins; OK
    // writes back in its order, each font button changing its own part.
    void pageSetup() {
        MainWindowFixture f;
        f.show();
        PrintEngine &engine = PrintEngine::of(f.main());
        // Both margins are fractions on purpose. The dialog holds whole numbers, so 24.6 is shown
        // as 25 and 12.5 as 12, and OK then stores these rounded values even though the fields
        // were not touched.
        engine.settings().margins.top = 24.6;
        engine.settings().margins.left = 12.5;
        f.doc()->setCaption(QStringLiteral("/home/u/page.html"));
        f.edit()->replaceWholeText(QStringLiteral("one\ntwo"));
        // The answers are used up in the order of the clicks: the serif font goes to the header's
        // button, the sans font to the footer's.
        f.dialogs().fontAnswers = {QFont(QStringLiteral("DejaVu Serif"), 14), QFont(QStringLiteral("DejaVu Sans"), 9)};
        f.dialogs().onExec = [](QDialog &d) {
            // A cast to a reference throws if the command opens some other dialog, so the handler
            // cannot go on with the wrong type.
            auto &dlg = dynamic_cast<TPageSetupDlg &>(d);
            // QCOMPARE returns without a value when it fails, which does not compile in a function
            // returning int. The inner lambda returns nothing and gives the checks a place to
            // leave from, after which the handler still goes through the clicks.
            [&] {
                QCOMPARE(dlg.FileName->text(), QStringLiteral("/home/u/page.html"));
                QCOMPARE(dlg.PageCount->text(), QStringLiteral("1"));
                QCOMPARE(child<QLineEdit>(dlg, "TFText")->text(), QStringLiteral("Page $PAGENUM$ from $PAGECOUNT$"));
                QVERIFY(child<QRadioButton>(dlg, "TopRight")->isChecked());
                QCOMPARE(child<QLineEdit>(dlg, "BFText")->text(), QString());
                // The footer has no items at the start, so there is no alignment to read and the
                // dialog shows an empty text with the centre button chosen.
                QVERIFY(child<QRadioButton>(dlg, "BottomCenter")->isChecked());
                QCOMPARE(dlg.TopField->value(), 25);
                QCOMPARE(dlg.LeftField->value(), 12); // a half goes to the even neighbour
                QCOMPARE(dlg.RightField->value(), 15);
            }();
            child<QPushButton>(dlg, "TopFontBtn")->click();
            child<QPushButton>(dlg, "BottonFontBtn")->click();
            // The macros menu writes into the box of the part last used.
            child<QPushButton>(dlg, "TopMacrosBtn")->click();
            // The header was the part last used, so the macro is put at the end of its text, which
            // becomes "Page $PAGENUM$ from $PAGECOUNT$$PAGENUM$".
            child<QAction>(*dlg.Macroses, "Pagenumber1")->trigger();
            // The arrow makes the footer the target and opens the menu, which is closed again by
            // hand. The target outlasts the closing: the date macro triggered next lands in the
            // empty footer box, which then holds "$DATE$".
            child<QPushButton>(dlg, "BottomMacrosArrow")->click();
            dlg.Macroses->close();
            child<QAction>(*dlg.Macroses, "Date1")->trigger();
            child<QRadioButton>(dlg, "BottomLeft")->setChecked(true);
            child<QCheckBox>(dlg, "BottomBox")->setChecked(true);
            dlg.LineNumbers->setChecked(false);
            dlg.CopiesCount->setValue(3);
            return int(QDialog::Accepted);
        };
        QVERIFY(f.run(QStringLiteral("actPageSetUp")));
        const PrintSettings &s = engine.settings();
        QCOMPARE(s.margins.top, 25.0);
        QCOMPARE(s.margins.left, 12.0);
        QCOMPARE(s.copies, 3);
        // The line number switch goes to the engine's options, not to the print settings that hold
        // margins and copies.
        QVERIFY(!engine.state().options.numbers);
        QCOMPARE(s.header.items[0].text, QStringLiteral("Page $PAGENUM$ from $PAGECOUNT$$PAGENUM$"));
        QCOMPARE(s.header.items[0].font.name, QStringLiteral("DejaVu Serif"));
        QCOMPARE(s.header.items[0].font.size, 14);
        QCOMPARE(s.header.items[0].alignment, PrintAlignment::Right);
        // The other header items keep their fonts.
        QCOMPARE(s.header.items[1].font.name, QStringLiteral("Arial"));
        // Item 3 started with size 8, unlike the other three, so a font applied to the whole
        // header would show here.
        QCOMPARE(s.header.items[3].font.size, 8);
        // There was no footer item to change, so OK made one from the text, font and alignment in
        // the dialog.
        QCOMPARE(s.footer.items.size(), size_t(1));
        QCOMPARE(s.footer.items[0].text, QStringLiteral("$DATE$"));
        QCOMPARE(s.footer.items[0].alignment, PrintAlignment::Left);
        QCOMPARE(s.footer.items[0].font.name, QStringLiteral("DejaVu Sans"));
        // The footer's font button reaches the default font of that part as well as its item.
        QCOMPARE(s.footer.defaultFont.size, 9);
        QVERIFY(s.footer.box && !s.footer.line);
    }

    void emptyFooterAndCancel() {
        MainWindowFixture f;
        f.show();
        PrintEngine &engine = PrintEngine::of(f.main());
        f.dialogs().onExec = [](QDialog &d) {
            // Only the alignment is changed and the text stays empty, so the item checked below
            // has nothing to print but still carries the chosen side.
            child<QRadioButton>(d, "BottomRight")->setChecked(true);
            return int(QDialog::Accepted);
        };
        QVERIFY(f.run(QStringLiteral("actPageSetUp")));
        QCOMPARE(engine.settings().footer.items.size(), size_t(1));
        QCOMPARE(engine.settings().footer.items[0].text, QString());

        // Cancel after changing everything leaves the settings as they were.
        const QString before = describe(engine.settings(), engine.state().options);
        // Set inside the handler, where QVERIFY cannot be used, and checked after the command. It
        // starts as false, so the test also fails if the dialog is never opened.
        bool shownRight = false;
        // Red is taken by the header's border colour button and green by the footer's shade colour
        // button, in the order of the clicks.
        f.dialogs().colorAnswers = {QColor(Qt::red), QColor(Qt::green)};
        f.dialogs().fontAnswers = {QFont(QStringLiteral("DejaVu Serif"), 20)};
        f.dialogs().onExec = [&shownRight](QDialog &d) {
            auto &dlg = dynamic_cast<TPageSetupDlg &>(d);
            // Shows that the empty footer item saved by the first OK comes back: without it the
            // dialog would choose the centre again.
            shownRight = child<QRadioButton>(d, "BottomRight")->isChecked() && dlg.bottom.text->text().isEmpty();
            dlg.TopField->stepBy(5);
            dlg.ColorPrint->setChecked(false);
            dlg.FullPath->setChecked(true);
            // Colours and fonts come from dialogs of their own, answered at once. The page setup
            // must hold them back until OK, or the comparison after Cancel would differ.
            child<QPushButton>(d, "TopBorderColorBtn")->click();
            child<QPushButton>(d, "BottomShadeColorBtn")->click();
            child<QPushButton>(d, "TopFontBtn")->click();
            dlg.top.text->setText(QStringLiteral("changed"));
            child<QCheckBox>(d, "TopShade")->setChecked(true);
            return int(QDialog::Rejected);
        };
        QVERIFY(f.run(QStringLiteral("actPageSetUp")));
        QVERIFY(shownRight);
        QCOMPARE(describe(engine.settings(), engine.state().options), before);
    }

    // The preview of a three-page document opens at 100 percent on page 1
    // and paints the header with the page, the title and the date line.
    void previewThreePages() {
        MainWindowFixture f;
        f.show();
        PrintEngine &engine = PrintEngine::of(f.main());
        // The argument is worked out before the call, so linesFor() has finished with the editor
        // and its "x" is replaced by the numbered lines.
        f.edit()->replaceWholeText(numberedLines(linesFor(f, 3)).join(QLatin1Char('\n')));
        f.doc()->setCaption(QStringLiteral("/home/u/three.txt"));
        QString panel, zoom;
        int scale = 0;
        QStringList pageTexts, lastPanel;
        bool nav[4] = {};
        f.dialogs().onExec = [&](QDialog &d) {
            auto &frm = dynamic_cast<TPrintPreviewFrm &>(d);
            panel = frm.pagePanel->text();
            zoom = frm.cbZoom->currentText();
            scale = frm.preview->scalePercent();
            // The page is painted while the preview is open, so it is taken from the layout the
            // preview itself uses. The page number is lowered by one because the engine counts
            // from 0.
            pageTexts = stringsOf(paintedPage(engine, frm.preview->page() - 1));
            frm.NextBtn->click();
            lastPanel << frm.pagePanel->text();
            frm.LastBtn->click();
            lastPanel << frm.pagePanel->text();
            // Read after the jump to page 3: the way back must be open, the way forward closed.
            nav[0] = frm.FirstBtn->isEnabled();
            nav[1] = frm.PreviousBtn->isEnabled();
            nav[2] = frm.NextBtn->isEnabled();
            nav[3] = frm.LastBtn->isEnabled();
            return int(QDialog::Rejected);
        };
        QVERIFY(f.run(QStringLiteral("actPrintPreview")));
        QCOMPARE(panel, QStringLiteral("  Page: 1 from 3"));
        QCOMPARE(zoom, QStringLiteral("100"));
        QCOMPARE(scale, 100);
        QCOMPARE(lastPanel, QStringList({"  Page: 2 from 3", "  Page: 3 from 3"}));
        QVERIFY(nav[0] && nav[1] && !nav[2] && !nav[3]);
        // Date and time cannot be written down in advance, so the expected texts are built from
        // the engine's own macro values.
        const MacroValues v = engine.macros(1, 3);
        QVERIFY2(pageTexts.contains(QStringLiteral("Page 1 from 3")), qPrintable(pageTexts.join(", ")));
        // The caption holds a whole path, but without the full-name flag only the part after the
        // last separator is printed.
        QVERIFY(pageTexts.contains(QStringLiteral("three.txt")));
        QVERIFY(pageTexts.contains(QStringLiteral("Printed in Velmora v0.2")));
        QVERIFY(pageTexts.contains(QStringLiteral("Date: %1. Time: %2.").arg(v.date, v.time)));
        QVERIFY(pageTexts.contains(QStringLiteral("line 1")));
        QVERIFY(pageTexts.contains(QStringLiteral("1"))); // its line number
    }

    // "Page setup" in the preview runs the command and redraws with the new
    // settings.
    void pageSetupFromPreview() {
        MainWindowFixture f;
        f.show();
        f.edit()->replaceWholeText(numberedLines(linesFor(f, 3)).join(QLatin1Char('\n')));
        QStringList panels;
        // One handler serves both dialogs. The click in the preview opens page setup while the
        // preview's own call is still running, so the handler is entered a second time. The first
        // cast gives null for the preview, which sends that call on to the second part.
        f.dialogs().onExec = [&](QDialog &d) {
            if (auto *dlg = qobject_cast<TPageSetupDlg *>(&d)) {
                // Large margins at the top and bottom leave fewer rows on a page, so the same text
                // needs more than three pages.
                dlg->TopField->setValue(100);
                dlg->BottomField->setValue(100);
                return int(QDialog::Accepted);
            }
            auto &frm = dynamic_cast<TPrintPreviewFrm &>(d);
            panels << frm.pagePanel->text();
            // The click returns only after page setup has been accepted and the preview brought up
            // to date, so the panel read next shows the new number of pages.
            frm.PageSetupBtn->click();
            panels << frm.pagePanel->text();
            return int(QDialog::Rejected);
        };
        QVERIFY(f.run(QStringLiteral("actPrintPreview")));
        // Checked first because both entries are read by index below.
        QCOMPARE(panels.size(), 2);
        QCOMPARE(panels[0], QStringLiteral("  Page: 1 from 3"));
        PrintEngine &engine = PrintEngine::of(f.main());
        QCOMPARE(engine.settings().margins.top, 100.0);
        QVERIFY(engine.pageCount() > 3);
        // The new number of pages depends on how many rows fit, so it is taken from the engine and
        // not written as a constant.
        QCOMPARE(panels[1], QStringLiteral("  Page: 1 from %1").arg(engine.pageCount()));
    }

    void navigationOnOnePage() {
        MainWindowFixture f;
        f.show();
        // Starts as true so that the test fails if the handler is not called.
        bool anyEnabled = true;
        f.dialogs().onExec = [&](QDialog &d) {
            auto &frm = dynamic_cast<TPrintPreviewFrm &>(d);
            // Qt ignores a click on a disabled button. If the button were wrongly enabled, the
            // jump would stay on page 1 and the check of all four buttons would still catch it.
            frm.LastBtn->click();
            anyEnabled = frm.FirstBtn->isEnabled() || frm.PreviousBtn->isEnabled() || frm.NextBtn->isEnabled()
                         || frm.LastBtn->isEnabled();
            return int(QDialog::Rejected);
        };
        QVERIFY(f.run(QStringLiteral("actPrintPreview")));
        QVERIFY(!anyEnabled);
    }

    // The rows cover three ways to treat an entry: text with anything but digits gives a message,
    // text without a usable number is written to the log, and a number is applied, raised to the
    // lower limit if need be. In the first two cases the scale stays at 100.
    void userScale_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("logged");
        QTest::newRow("digits") << "150" << 150 << false << false;
        QTest::newRow("digits and a letter") << "12a" << 100 << true << false;
        QTest::newRow("sign") << "-5" << 100 << true << false;
        QTest::newRow("empty") << "" << 100 << false << true;
        // It consists of digits only, so no message appears, but it is beyond the 2147483647 that
        // a 32-bit int can hold and ends in the log.
        QTest::newRow("too large") << "99999999999" << 100 << false << true;
        QTest::newRow("below the range") << "0" << TPrintPreviewFrm::kMinScale << false << false;
    }
    void userScale() {
        QFETCH(QString, text);
        QFETCH(int, scale);
        QFETCH(bool, message);
        QFETCH(bool, logged);
        // Each row gets a window and messages of its own. The last row expects no log file
        // although the two before it leave one.
        MainWindowFixture f;
        f.show();
        // Zero is not an expected scale in the table, so a handler that never ran would be
        // noticed.
        int shown = 0;
        f.dialogs().onExec = [&](QDialog &d) {
            auto &frm = dynamic_cast<TPrintPreviewFrm &>(d);
            frm.cbZoom->setEditText(text);
            frm.UserScaleBtn->click();
            shown = frm.preview->scalePercent();
            return int(QDialog::Rejected);
        };
        QVERIFY(f.run(QStringLiteral("actPrintPreview")));
        QCOMPARE(shown, scale);
        // The list is tested for emptiness first because last() must not be called on an empty
        // list.
        QCOMPARE(!f.dialogs().messages.isEmpty() && f.dialogs().messages.last().text == "Type valid scale!", message);
        QCOMPARE(QFile::exists(f.path(QStringLiteral("errors.log"))), logged);
    }

    // "$TITLE$" is the file name, or the whole caption with the full-name
    // flag; printing takes the current document's name.
    void titles() {
        MainWindowFixture f;
        f.show();
        PrintEngine &engine = PrintEngine::of(f.main());
        // The preview is closed at once, as the title is set by the command without anything done
        // in the dialog.
        f.dialogs().onExec = [](QDialog &) { return int(QDialog::Rejected); };
        // A backslash counts as a separator on every platform the test runs on, just as the slash
        // in the second document's caption does.
        f.doc()->setCaption(QStringLiteral("C:\\web\\first.html"));
        QVERIFY(f.run(QStringLiteral("actPrintPreview")));
        QCOMPARE(engine.settings().title, QStringLiteral("first.html"));
        // The flag is set straight in the engine's settings and takes effect when the next command
        // works out the title.
        engine.settings().fullPath = true;
        QVERIFY(f.run(QStringLiteral("actPrintPreview")));
        QCOMPARE(engine.settings().title, QStringLiteral("C:\\web\\first.html"));
        engine.settings().fullPath = false;
        TEditFrm *second = f.main().NewDocumentWindow(QString());
        second->setCaption(QStringLiteral("/srv/second.txt"));
        // The title still holds the first document's path, so a print that kept it or read the
        // wrong window would fail the last check.
        f.main().activateDocument(second);
        // Printing to a file in a temporary directory needs no real printer, and the directory is
        // removed when the test ends.
        QTemporaryDir out;
        engine.printer().setOutputFormat(QPrinter::PdfFormat);
        engine.printer().setOutputFileName(out.filePath(QStringLiteral("p.pdf")));
        QVERIFY(f.run(QStringLiteral("actPrint")));
        QCOMPARE(engine.settings().title, QStringLiteral("second.txt"));
    }

    // "Print" gives the pages the preview shows, once per copy.
    void printToPdf() {
        MainWindowFixture f;
        f.show();
        PrintEngine &engine = PrintEngine::of(f.main());
        f.edit()->replaceWholeText(numberedLines(linesFor(f, 3)).join(QLatin1Char('\n')));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("doc.pdf"));
        engine.printer().setOutputFormat(QPrinter::PdfFormat);
        engine.printer().setOutputFileName(pdf);
        QVERIFY(f.run(QStringLiteral("actPrint")));
        QCOMPARE(engine.pageCount(), 3);
        QCOMPARE(pdfPages(pdf), 3);
        // The second print writes to the same file name and replaces the first file, so the count
        // is 3 pages * 2 copies = 6 and not 9.
        engine.settings().copies = 2;
        QVERIFY(f.run(QStringLiteral("actPrint")));
        QCOMPARE(pdfPages(pdf), 6);
        QVERIFY(f.dialogs().messages.isEmpty());

        // A printer that cannot start says so.
        engine.printer().setOutputFileName(out.filePath(QStringLiteral("missing/dir/doc.pdf")));
        // Must be announced before the command runs. The directory does not exist, so the painter
        // cannot begin and Qt prints this warning; the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(f.run(QStringLiteral("actPrint")));
        // The list was empty before this run, and copies is still 2, so a failed start is reported
        // once and not once per copy.
        QCOMPARE(f.dialogs().messages.size(), 1);
    }

    // What the engine takes from the editor: highlighter colours, tabs,
    // characters outside the single-byte code page.
    void loadedDocument() {
        MainWindowFixture f;
        f.show();
        PrintEngine &engine = PrintEngine::of(f.main());
        f.main().applyExtensionHighlighter(f.doc(), QStringLiteral(".html"));
        // The tab at the start of the second line becomes four spaces at this width, as the
        // expected text below shows.
        f.edit()->setTabWidth(4);
        f.edit()->replaceWholeText(QStringLiteral("<b>x</b>\n\ta\u65E5\U0001F600z"));
        engine.load(*f.edit());
        QCOMPARE(engine.document().lines.size(), size_t(2));
        QCOMPARE(engine.document().lines[1].text, QStringLiteral("    a\u65E5\U0001F600z"));
        // There is one style for each UTF-16 unit, not for each visible character. The emoji takes
        // two units, so the line has 4 + 1 + 1 + 2 + 1 = 9 of both.
        QCOMPARE(engine.document().lines[1].styles.size(), engine.document().lines[1].text.size());
        const auto page = paintedPage(engine, 0);
        // A new QColor is invalid, so the check after the loop shows that both pieces were drawn,
        // and drawn apart from each other, before their colours are compared.
        QColor tagColor, textColor;
        for (const auto &t : page) {
            if (t.text == QStringLiteral("<b>")) tagColor = t.color;
            if (t.text == QStringLiteral("x")) textColor = t.color;
        }
        QVERIFY(tagColor.isValid() && textColor.isValid());
        QVERIFY(tagColor != textColor);

        // "Selected text only" prints the selection's lines under their numbers.
        engine.state().options.selectedOnly = true;
        f.edit()->replaceWholeText(QStringLiteral("one\ntwo\nthree"));
        // "two" starts at 3 + 2 = 5, so 7 is its last letter. "three" starts at 5 + 3 + 2 = 10, so
        // 13 lies behind "thr".
        f.edit()->setSelectionOffsets(7, 13); // "o" of two to "thr", breaks counting two
        engine.load(*f.edit());
        QCOMPARE(engine.document().lines.size(), size_t(2));
        QCOMPARE(engine.document().lines[0].text, QStringLiteral("o"));
        // The number is the line's place in the whole text, not in the selection, where it would
        // be 1.
        QCOMPARE(engine.document().lines[0].number, 2);
        QCOMPARE(engine.document().lines[1].text, QStringLiteral("thr"));
        QCOMPARE(engine.document().lines[1].number, 3);
        // The options stay in the engine between loads, so the switch is turned off before the
        // next part loads the whole text.
        engine.state().options.selectedOnly = false;

        // Without colours every text is black.
        engine.state().options.colors = false;
        engine.load(*f.edit());
        // The header texts are among those captured, so they are held to black as well.
        for (const auto &t : paintedPage(engine, 0)) QCOMPARE(t.color, QColor(Qt::black));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its generated moc code has to be included
// after it, which the next line does.
VELMORA_TEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
