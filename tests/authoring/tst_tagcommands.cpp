// The tag pages in the main window: every tag pair button, the fixed
// inserts, the drop-down menus, the bars' contents and their tab strip.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "authoring/TagPageTabBar.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The six pages and their buttons, in order, as the design lists them.
const QList<std::pair<QString, QStringList>> kPages = {
    {"Common",
     {"btnPara",    "actTagBreak", "actNonBreak", "actTagAnchor",  "actTagHR",       "btnLeftAl", "btnCenterAl",
      "btnRightAl", "btnJustAl",   "btnHeader",   "btnPref",       "btnBold",        "btnItalic", "btnUnderline",
      "btnStrike",  "actTagFont",  "btnBlock",    "actTagComment", "btnSub",         "btnSup",    "actTagImg",
      "btnMarquee", "actTagLink",  "actTagEmbed", "actTagArea",    "actTagSendEMail"}},
    {"Tables",
     {"actTagTable", "btnCell", "btnRow", "btnTBody", "btnTHeader", "btnCaption", "actTagCol", "btnColGroup"}},
    {"Frames",
     {"actTagFramesetFromFile", "btnFrameset", "actTagFrame", "btnNoFrame", "actTagIFrame", "actTagBaseAddr"}},
    {"Lists", {"actTagInsList", "btnListItem", "actTagDefList", "btnDefTerm", "btnDefinition", "btnMenu"}},
    {"Forms",
     {"actTagForm", "actTagSubmitButton", "actTagResetButton", "actTagText", "actTagHidden", "actTagTextArea",
      "actTagRadioButton", "actTagCheckBox", "actTagPassword", "actTagFormImage", "actTagFileAttach", "actTagListBox",
      "actTagComboBox", "btnOption", "actTagOptGroup", "actTagLabel"}},
    {"XML",
     {"btnXML", "btnMathML", "actFirstXMLTags", "actSecondXMLTags", "actThirdXMLTags", "actFourthXMLTags",
      "actFifthXMLTags"}},
};
// The order must match kPages: the tests use one index for both, so entry i here is the bar that
// forms page i there.
const QStringList kBars = {"CommonBar", "TableBar", "FrameBar", "ListBar", "FormBar", "XMLBar"};

// The window's tool bars are themselves the pages of this tab widget, which is why a bar can be
// passed to setCurrentWidget().
QTabWidget *tagPages(Tmainfrm &main) { return main.findChild<QTabWidget *>("pcTag"); }

// Separators are left out so that the names can be compared with kPages, which lists buttons
// alone.
QStringList buttonNames(QToolBar *bar) {
    QStringList out;
    for (QAction *a : bar->actions())
        if (!a->isSeparator()) out << a->objectName();
    return out;
}

// Shows the bar's page and presses the face of the action's button.
void pressButton(Tmainfrm &main, const QString &barName, const QString &name) {
    QToolBar *bar = main.toolBar(barName);
    QVERIFY(bar);
    // The page has to come to the front first: its buttons are made when it is shown, and a click
    // needs a visible target.
    tagPages(main)->setCurrentWidget(bar);
    QTRY_VERIFY(bar->isVisible());
    QWidget *button = bar->widgetForAction(main.actions().action(name));
    QVERIFY2(button, qPrintable(name));
    // The click lands six pixels from the left edge, not in the middle, because on drop-down
    // buttons the right-hand part is the arrow, which would open the menu instead of running the
    // command.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Offsets count characters from the start of the whole text, with the end not included: 4 and 7 in
// "one abc two" select "abc".
void setTextAndSelect(Editor &e, const QString &text, qint64 start, qint64 end) {
    e.replaceWholeText(text);
    e.setSelectionOffsets(start, end);
}

// No real caret offset is negative, so -1 makes a comparison fail when a command leaves text
// selected.
qint64 caretOffset(Editor &e) {
    if (e.selectionStartOffset() != e.selectionEndOffset()) return -1; // something is selected
    return e.selectionEndOffset();
}

} // namespace

// Most checks follow one path: the test builds a fresh MainWindowFixture, sets a text and a
// selection, runs a command by button, menu item or name, and compares the whole text and the
// caret. With a window and document of its own, a test that renames actions or closes documents
// cannot disturb another.
class TestTagCommands : public QObject {
    Q_OBJECT
private slots:
    // Every tag pair button, pressed on its page: the selection is wrapped,
    // the caret stands after the closing part and one undo puts it back.
    void everyTagPairButtonWrapsTheSelection_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        // The row's name is the name of the action itself, and the test reads it back with
        // currentDataTag(). Renaming a row therefore changes which button is pressed.
        const auto row = [](const char *name, const char *bar, const char *hint, const char *opening,
                            const char *closing) { QTest::newRow(name) << bar << hint << opening << closing; };
        row("btnPara", "CommonBar", "Paragraph", "<p>", "</p>");
        row("btnLeftAl", "CommonBar", "Left alignment", "<div style=\"text-align: left\">", "</div>");
        row("btnCenterAl", "CommonBar", "Center alignment", "<div style=\"text-align: center\">", "</div>");
        row("btnRightAl", "CommonBar", "Right alignment", "<div style=\"text-align: right\">", "</div>");
        row("btnJustAl", "CommonBar", "Justify alignment", "<div style=\"text-align: justify\">", "</div>");
        row("btnHeader", "CommonBar", "Headers", "<h3>", "</h3>");
        row("btnPref", "CommonBar", "Preformatted text", "<pre>", "</pre>");
        row("btnBold", "CommonBar", "Bold", "<strong>", "</strong>");
        row("btnItalic", "CommonBar", "Italic", "<em>", "</em>");
        row("btnUnderline", "CommonBar", "Underline", "<u>", "</u>");
        row("btnStrike", "CommonBar", "Strike", "<s>", "</s>");
        row("btnBlock", "CommonBar", "Blockquote", "<blockquote>", "</blockquote>");
        row("btnSub", "CommonBar", "Subscript", "<sub>", "</sub>");
        row("btnSup", "CommonBar", "Superscript", "<sup>", "</sup>");
        row("btnMarquee", "CommonBar", "Marquee", "<marquee>", "</marquee>");
        row("btnCell", "TableBar", "Cell", "<td>", "</td>");
        row("btnRow", "TableBar", "Row", "<tr>", "</tr>");
        row("btnTBody", "TableBar", "Table body", "<tbody>", "</tbody>");
        row("btnTHeader", "TableBar", "Table header", "<th>", "</th>");
        row("btnCaption", "TableBar", "Table caption", "<caption>", "</caption>");
        row("btnColGroup", "TableBar", "Column group", "<colgroup>", "</colgroup>");
        row("btnFrameset", "FrameBar", "Frameset", "<frameset>", "</frameset>");
        row("btnNoFrame", "FrameBar", "No frames", "<noframes>", "</noframes>");
        row("btnListItem", "ListBar", "List item", "<li>", "</li>");
        row("btnDefTerm", "ListBar", "Definition term", "<dt>", "</dt>");
        row("btnDefinition", "ListBar", "Definition", "<dd>", "</dd>");
        row("btnMenu", "ListBar", "Menu", "<menu>", "</menu>");
        // The closing part starts at the slash tag, so the empty attribute belongs to the opening
        // part and the selection lands between the two tags, not between the quotes.
        row("btnOption", "FormBar", "Option", "<option value=\"\">", "</option>");
        row("btnXML", "XMLBar", "XML", "<xml>", "</xml>");
        row("btnMathML", "XMLBar", "MathML", "<math>", "</math>");
    }
    void everyTagPairButtonWrapsTheSelection() {
        QFETCH(QString, bar);
        QFETCH(QString, hint);
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        // The row name doubles as the action's name and as the file name of its icon.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        MainWindowFixture f;
        f.show();
        QAction *button = f.main().actions().action(name);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), hint);
        // The resource is checked apart from the icon below, so that a failure tells a missing
        // picture from an action that was not given one.
        QVERIFY(QFile::exists(":/icons/tags/" + name + ".svg"));
        QVERIFY(!button->icon().isNull());
        Editor &e = *f.edit();
        setTextAndSelect(e, "one abc two", 4, 7);
        pressButton(f.main(), bar, name);
        QCOMPARE(e.wholeText(), "one " + opening + "abc" + closing + " two");
        // The caret is reckoned from the start of the selection: for btnBold that is 4 + 8 + 3 + 9
        // = 24, right behind the closing tag.
        QCOMPARE(caretOffset(e), 4 + opening.size() + 3 + closing.size());
        // A single undo must bring the old text back, so both tags have to be inserted as one
        // step.
        e.undo();
        QCOMPARE(e.wholeText(), QString("one abc two"));
    }

    void fixedInsertsReplaceTheSelection_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("text");
        QTest::newRow("actTagBreak") << "CommonBar"
                                     << "Break"
                                     << "<br />";
        QTest::newRow("actNonBreak") << "CommonBar"
                                     << "Non-breaking space"
                                     << "&nbsp;";
        QTest::newRow("actTagHR") << "CommonBar"
                                  << "Horizontal rule"
                                  << "<hr />";
        QTest::newRow("actTagLink") << "CommonBar"
                                    << "Link"
                                    << "<link />";
        QTest::newRow("actTagCol") << "TableBar"
                                   << "Column"
                                   << "<col />";
    }
    void fixedInsertsReplaceTheSelection() {
        QFETCH(QString, bar);
        QFETCH(QString, hint);
        QFETCH(QString, text);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        MainWindowFixture f;
        f.show();
        QCOMPARE(f.main().actions().action(name)->toolTip(), hint);
        Editor &e = *f.edit();
        setTextAndSelect(e, "one abc two", 4, 7);
        pressButton(f.main(), bar, name);
        QCOMPARE(e.wholeText(), "one " + text + " two");
        // The replaced "abc" no longer counts: for the six characters of the break tag the caret
        // stands at 4 + 6 = 10.
        QCOMPARE(caretOffset(e), 4 + text.size());
        // Nothing selected: inserted at the caret.
        setTextAndSelect(e, "ab", 1, 1);
        // The command is run by name this time, without a button, so this part does not depend on
        // the page being shown.
        QVERIFY(f.run(name));
        QCOMPARE(e.wholeText(), "a" + text + "b");
    }

    // The menu items of the four drop-down buttons, chosen from their menus.
    void dropDownMenuItems_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("result"); // for "one abc two" with "abc" selected
        const auto row = [](const char *item, const char *menu, const char *caption, const char *result) {
            QTest::newRow(item) << menu << caption << result;
        };
        // The three margin items replace the selection, so "abc" is missing from their results,
        // while the fourth item of the same menu wraps it.
        row("AtTheNextFullRightMargin1", "breakMenu", "At The Next Full Right Margin",
            "one <br clear=\"right\" /> two");
        row("AtTheNextFullLeftMargin1", "breakMenu", "At The Next Full Left Margin", "one <br clear=\"left\" /> two");
        row("AtTheNextFullRightAndLeftMargins1", "breakMenu", "At The Next Full Right And Left Margins",
            "one <br clear=\"all\" /> two");
        row("TurnOffLineBreaking1", "breakMenu", "Turn Off Line Breaking", "one <nobr>abc</nobr> two");
        row("AlignLeft1", "paraMenu", "Align Left", "one <p style=\"text-align: left\">abc</p> two");
        row("Center1", "paraMenu", "Center", "one <p style=\"text-align: center\">abc</p> two");
        row("AlignRight1", "paraMenu", "Align Right", "one <p style=\"text-align: right\">abc</p> two");
        row("Justify1", "paraMenu", "Justify", "one <p style=\"text-align: justify\">abc</p> two");
        row("HeadingStyle11", "headerMenu", "Heading Style 1", "one <h1>abc</h1> two");
        row("HeadingStyle21", "headerMenu", "Heading Style 2", "one <h2>abc</h2> two");
        row("HeadingStyle31", "headerMenu", "Heading Style 3", "one <h3>abc</h3> two");
        row("HeadingStyle41", "headerMenu", "Heading Style 4", "one <h4>abc</h4> two");
        row("HeadingStyle51", "headerMenu", "Heading Style 5", "one <h5>abc</h5> two");
        row("HeadingStyle61", "headerMenu", "Heading Style 6", "one <h6>abc</h6> two");
        row("Use80ColumnsDefault1", "preformMenu", "Use 80 Columns (Default)", "one <pre width=\"80\">abc</pre> two");
        row("Use40Columns1", "preformMenu", "Use 40 Columns", "one <pre width=\"40\">abc</pre> two");
        row("Use132Columns1", "preformMenu", "Use 132 Columns", "one <pre width=\"132\">abc</pre> two");
    }
    void dropDownMenuItems() {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QString, result);
        MainWindowFixture f;
        f.show();
        QMenu *m = f.main().menu(menu);
        QVERIFY(m);
        // The item is looked up by its object name, taken from the row's name, so that its caption
        // can be checked separately afterwards.
        QAction *item = nullptr;
        for (QAction *a : m->actions())
            if (a->objectName() == QLatin1String(QTest::currentDataTag())) item = a;
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        Editor &e = *f.edit();
        setTextAndSelect(e, "one abc two", 4, 7);
        // Triggering the item runs its command as a choice from the menu would, without opening
        // the menu, which would otherwise wait for input.
        item->trigger();
        QCOMPARE(e.wholeText(), result);
        e.undo();
        QCOMPARE(e.wholeText(), QString("one abc two"));
    }

    // Each drop-down button carries its menu under its own name; the item
    // handlers ignore tags that are not their menu's.
    void dropDownButtonsAndForeignTags() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        // Button and action share a name except for the break button, which is "btnBreak" on the
        // action "actTagBreak". The last column is a tag that the handler has no item for.
        const struct {
            const char *button, *action, *menu, *handler;
            int foreignTag;
        } buttons[] = {{"btnPara", "btnPara", "paraMenu", "ParaClick", 4},
                       {"btnBreak", "actTagBreak", "breakMenu", "BreakClick", 5},
                       {"btnHeader", "btnHeader", "headerMenu", "headerClick", 15},
                       {"btnPref", "btnPref", "preformMenu", "PreClick", 1}};
        QToolBar *common = m.toolBar("CommonBar");
        for (const auto &b : buttons) {
            auto *tool = qobject_cast<QToolButton *>(common->widgetForAction(m.actions().action(b.action)));
            QVERIFY(tool);
            QCOMPARE(tool->objectName(), QString(b.button));
            // The menu hangs on the button's default action, and the popup mode checked next keeps
            // the face and the arrow apart, which pressButton() relies on.
            QCOMPARE(tool->defaultAction()->menu(), m.menu(b.menu));
            QCOMPARE(tool->popupMode(), QToolButton::MenuButtonPopup);
            setTextAndSelect(*f.edit(), "one abc two", 4, 7);
            // The call still has to report success: an unknown tag, or on the next line no tag at
            // all, is quietly ignored and the text stays as it was.
            QVERIFY(m.actions().execute(b.handler, {nullptr, QString(), b.foreignTag}));
            QVERIFY(m.actions().execute(b.handler, {nullptr, QString(), QVariant()}));
            QCOMPARE(f.edit()->wholeText(), QString("one abc two"));
        }
    }

    // A language file that names a button's caption changes its pair.
    void aTranslatedCaptionChangesThePair() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        // The action's caption is itself the tag pair, and the new text takes effect at the next
        // press without building the bar again.
        m.actions().action("btnBold")->setText("<b></b>");
        // The "&" marks a shortcut letter and is dropped before insertion, so "&note" arrives in
        // the text as "note".
        m.actions().action("btnPara")->setText("<p class=\"&note\"></p>");
        Editor &e = *f.edit();
        setTextAndSelect(e, "one abc two", 4, 7);
        pressButton(m, "CommonBar", "btnBold");
        QCOMPARE(e.wholeText(), QString("one <b>abc</b> two"));
        // The first wrap put three characters in front of "abc", moving it from 4 to 7. It is
        // selected again because the wrap leaves just a caret behind.
        e.setSelectionOffsets(7, 10);
        pressButton(m, "CommonBar", "btnPara");
        QCOMPARE(e.wholeText(), QString("one <b><p class=\"note\">abc</p></b> two"));
    }

    // The wrap rule through a menu item of actItemTag (as the XML tag menus
    // make them): what is selected stays as it is, the caption loses its "&".
    void itemTagWrapsTheSelectionAsItIs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        // Without a selection the pair goes in at the caret, which ends behind it and not between
        // the tags: 1 + 8 + 9 = 18.
        QTest::newRow("nothing selected") << "ab" << 1 << 1 << "<strong></strong>"
                                          << "a<strong></strong>b" << 18;
        // Offsets count CR LF as two characters: the selection starts at 3, after "x" and its
        // break, and is 5 + 2 + 5 = 12 long. The caret ends at 3 + 3 + 12 + 4 = 22.
        QTest::newRow("several lines") << "x\r\nline1\r\nline2\r\ny" << 3 << 15 << "<p></p>"
                                       << "x\r\n<p>line1\r\nline2</p>\r\ny" << 22;
        // The "&" is taken out of the caption alone; the entities in the selected text must
        // survive, or the page's content would change.
        QTest::newRow("& in the selection stays") << "a &amp; &nbsp; b" << 2 << 14 << "<&b></b>"
                                                  << "a <b>&amp; &nbsp;</b> b" << 21;
        // A caption without a slash has no closing part, so the whole of it goes before the
        // selection and the caret ends at 4 + 3 = 7.
        QTest::newRow("no slash") << "abc" << 0 << 3 << "<br>"
                                  << "<br>abc" << 7;
        // The caption is split one character before its first slash, which is normally the "<" of
        // the closing tag. Here the first slash is in "x/y", so the selection lands in front of
        // the "x".
        QTest::newRow("slash in an attribute") << "abc" << 0 << 3 << "<a href=x/y></a>"
                                               << "<a href=abcx/y></a>" << 19;
        QTest::newRow("cyrillic") << QString::fromUtf8("да нет") << 3 << 6 << "<i></i>"
                                  << QString::fromUtf8("да <i>нет</i>") << 13;
    }
    void itemTagWrapsTheSelectionAsItIs() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, caption);
        QFETCH(QString, result);
        QFETCH(int, caret);
        MainWindowFixture f;
        f.show();
        // The entry carries a caption but runs the shared actItemTag command, so one handler
        // serves differing captions by reading that of the item that called it.
        f.main().actions().addEntry({.name = "xmlItem", .command = "actItemTag", .caption = caption});
        Editor &e = *f.edit();
        setTextAndSelect(e, text, start, end);
        QVERIFY(f.run("xmlItem"));
        QCOMPARE(e.wholeText(), result);
        QCOMPARE(caretOffset(e), qint64(caret));
        e.undo();
        QCOMPARE(e.wholeText(), text);
    }

    // A wrap leaves the selected lines alone: their own line breaks are
    // written back as they were read.
    void wrapKeepsTheLinesOwnBreaks() {
        MainWindowFixture f;
        f.show();
        const QString path = f.path("mixed.html");
        // The second break is a lone LF between two CR LF breaks, so turning the breaks into one
        // kind on the way in or out would show in the saved bytes.
        MainWindowFixture::writeFile(path, "one\r\ntwo\nthree\r\nfour");
        // The file is opened and saved in the same form, which leaves the wrap as the one thing
        // that may alter its bytes.
        TEditFrm *doc = f.main().files().openDocument(path, FileForm::SingleByte);
        QVERIFY(doc);
        Editor &e = *doc->Edit;
        e.setSelectionOffsets(0, e.textLength());
        QVERIFY(f.run("btnBlock"));
        f.main().files().saveTo(doc, path, FileForm::SingleByte);
        QCOMPARE(MainWindowFixture::readFile(path), QByteArray("<blockquote>one\r\ntwo\nthree\r\nfour</blockquote>"));
    }

    // Ten megabytes selected: wrapped at once, one undo step.
    void largeSelectionIsWrappedInOneStep() {
        MainWindowFixture f;
        f.show();
        Editor &e = *f.edit();
        // With its break a line takes 100 characters, so the loop stops at 104858 lines, or
        // 10485800 characters, just over the ten megabytes.
        QString line(99, QLatin1Char('x'));
        QString text;
        text.reserve(10 * 1024 * 1024);
        while (text.size() < 10 * 1024 * 1024) text += line + QLatin1Char('\n');
        e.loadText(text);
        // The length is read from the editor after loading, not from the string, so the later sums
        // compare like with like.
        const qint64 length = e.textLength();
        e.setSelectionOffsets(0, length);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(f.run("btnBold"));
        const qint64 ms = clock.elapsed();
        qInfo("10 MB selection wrapped in %lld ms", ms);
        // About a tenth of a second alone; the bound only catches a hang.
        QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
        // The pair adds 8 + 9 = 17 characters, whatever the size of the selection.
        QCOMPARE(e.textLength(), length + 17);
        QCOMPARE(e.lineAt(0).left(10), QString("<strong>xx"));
        // The text ends with a line break, so its last line is empty and holds nothing but the
        // closing tag after the wrap.
        QCOMPARE(e.lineAt(e.lineCount() - 1), QString("</strong>"));
        QCOMPARE(caretOffset(e), length + 17);
        e.undo();
        QCOMPARE(e.textLength(), length);
        QCOMPARE(e.lineAt(0), line);
        QVERIFY(!e.canUndoEdit()); // the load emptied the history: the wrap was one step
    }

    void withoutADocumentNothingHappens() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        // A read-only document refuses the change.
        Editor &e = *f.edit();
        setTextAndSelect(e, "one abc two", 4, 7);
        e.setReadOnly(true);
        // Running the commands must still report success: a read-only document turns the change
        // down without an error.
        QVERIFY(f.run("btnBold"));
        QVERIFY(f.run("actTagHR"));
        QCOMPARE(e.wholeText(), QString("one abc two"));
        QVERIFY(f.run("actCloseAll"));
        QVERIFY(m.documents().isEmpty());
        // These handler names come on top of the page buttons added below. Names that have no
        // action in this window are skipped by the loop.
        QStringList names = {"actTag", "actItemTag", "BreakClick", "ParaClick", "headerClick", "PreClick", "Center1"};
        for (const auto &[page, buttons] : kPages) names << buttons;
        for (const QString &name : std::as_const(names))
            if (m.actions().action(name)) QVERIFY2(f.run(name), qPrintable(name));
        // With no document open the commands must neither create one nor leave an error log
        // behind.
        QVERIFY(m.documents().isEmpty());
        QVERIFY(!QFile::exists(f.path("errors.log")));
    }

    // Six pages in order, "Common" first and current, each with every
    // button; an element generator's button appears once its command exists.
    void pagesHoldEveryButtonInOrder() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        QTabWidget *pages = tagPages(m);
        QCOMPARE(pages->count(), 6);
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(pages->isVisible());
        for (int i = 0; i < kPages.size(); ++i) {
            QCOMPARE(pages->tabText(i), kPages[i].first);
            QCOMPARE(pages->widget(i), m.toolBar(kBars[i]));
            // The expected list is kPages cut down to the actions that exist at this point, in the
            // same order, so buttons that have no command yet do not count as missing.
            QStringList present;
            for (const QString &name : kPages[i].second) {
                // The icon must be there for each listed button, even if its command does not
                // exist yet.
                QVERIFY2(QFile::exists(":/icons/tags/" + name + ".svg"), qPrintable(name));
                if (m.actions().action(name)) present << name;
            }
            QCOMPARE(buttonNames(m.toolBar(kBars[i])), present);
        }
        // Plain actions are added for the names still without one, so that the rebuilt bars can be
        // compared with the full lists.
        for (const auto &[page, buttons] : kPages)
            for (const QString &name : buttons)
                if (!m.actions().action(name)) m.actions().add({.name = name, .caption = name});
        for (int i = 0; i < kPages.size(); ++i) {
            m.contribute(kBars[i], "tags", {}); // builds the bar again
            QCOMPARE(buttonNames(m.toolBar(kBars[i])), kPages[i].second);
        }
        QToolBar *forms = m.toolBar("FormBar");
        pages->setCurrentWidget(forms);
        QTRY_VERIFY(forms->isVisible());
        // Button widths are read once the bar is visible, as its layout has been applied by then;
        // separators have no fixed width to check.
        for (QAction *a : forms->actions())
            if (!a->isSeparator()) QCOMPARE(forms->widgetForAction(a)->width(), 25);
    }

    // A page makes its buttons when it is first shown: switched to as the
    // user does (not looked up), each page holds the layout's buttons, the
    // drop-down buttons with their names.
    void pagesMakeTheirButtonsWhenShown() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        QTabWidget *pages = tagPages(m);
        for (int i = 0; i < kPages.size(); ++i) {
            auto *bar = qobject_cast<QToolBar *>(pages->widget(i));
            QVERIFY(bar);
            // The index is changed on the tab widget and the bar is then waited for, since its
            // buttons are to be made by the showing itself.
            pages->setCurrentIndex(i);
            QTRY_VERIFY(bar->isVisible());
            QStringList present;
            for (const QString &name : kPages[i].second)
                if (m.actions().action(name)) present << name;
            QCOMPARE(buttonNames(bar), present);
        }
        // Both names belong to buttons, not to actions, and can be found here because the loop has
        // shown the XML and Common pages.
        QVERIFY(m.findChild<QToolButton *>("btnXML1"));
        QVERIFY(m.findChild<QToolButton *>("btnBreak"));
    }

    // A command whose button is on a page not yet shown runs from its
    // shortcut (a user's hotkey).
    void shortcutWorksBeforeItsPageWasShown() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        m.activateWindow();
        // Qt delivers shortcuts to the active window alone, so sending the key earlier would test
        // nothing.
        QVERIFY(QTest::qWaitForWindowActive(&m));
        // The bar is found as a plain child object and checked to be hidden, since this test needs
        // a page that has not been shown.
        auto *tables = m.findChild<QToolBar *>("TableBar");
        QVERIFY(tables && !tables->isVisible());
        m.actions().action("actTagCol")->setShortcut(QKeySequence("Ctrl+Alt+K"));
        f.edit()->setFocus();
        QTest::keyClick(f.edit(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        // The new document starts out empty, so the inserted tag is its whole text. The bar must
        // still be hidden afterwards: running the command does not bring its page forward.
        QCOMPARE(f.edit()->text(), QString("<col />"));
        QVERIFY(!tables->isVisible());
    }

    // Tabs that do not fit (here: captions of a translation) go onto
    // further rows; the pages grow by them.
    void tabsWrapOntoRowsWhenTheyDoNotFit() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        QTabWidget *pages = tagPages(m);
        auto *tabs = qobject_cast<TagPageTabBar *>(pages->tabBar());
        QVERIFY(tabs);
        // This height with a single row of tabs is the base for the sums below and must be
        // restored at the end.
        const int oneRow = pages->height();
        QCOMPARE(tabs->rowCount(), 1);
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i) {
            captions << pages->tabText(i);
            pages->setTabText(i, pages->tabText(i) + " elements of a web page");
        }
        // The new layout may come with a later event, so the row count and the height are polled
        // instead of read at once.
        QTRY_VERIFY(tabs->rowCount() > 1);
        // The first row is already part of the base height: with three rows the widget grows by
        // two row heights.
        QTRY_COMPARE(pages->height(), oneRow + (tabs->rowCount() - 1) * tabs->rowHeight());
        // The region gathers the tabs seen so far: a new one must lie inside the bar and touch
        // none of them, or a click could reach the wrong tab.
        QRegion covered;
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect r = tabs->rowTabRect(i);
            QVERIFY(tabs->rect().contains(r));
            QVERIFY(!covered.intersects(r));
            covered += r;
        }
        // The current tab's row stands next to the pages, also after a click
        // on a tab of another row.
        QCOMPARE(tabs->rowTabRect(0).bottom(), tabs->rect().bottom());
        const int last = tabs->count() - 1;
        // The last tab must start out in a row further up, otherwise the click below would not
        // prove that rows change places.
        QVERIFY(tabs->rowTabRect(last).bottom() < tabs->rect().bottom());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->rowTabRect(last).center());
        QCOMPARE(pages->currentWidget(), m.toolBar("XMLBar"));
        QCOMPARE(tabs->rowTabRect(last).bottom(), tabs->rect().bottom());
        // The row of the first tab has given up its place next to the pages to the clicked one.
        QVERIFY(tabs->rowTabRect(0).bottom() < tabs->rect().bottom());
        // Short captions fit into one row again, and the extra height has to go with the rows.
        for (int i = 0; i < pages->count(); ++i) pages->setTabText(i, captions[i]);
        QTRY_COMPARE(tabs->rowCount(), 1);
        QTRY_COMPARE(pages->height(), oneRow);
    }
};

VELMORA_TEST_MAIN(TestTagCommands)
#include "tst_tagcommands.moc"
