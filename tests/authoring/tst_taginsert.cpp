// The tag insertion rules: how a tag pair caption splits, and what the items
// of the drop-down menus insert. Expected values are worked out by hand from
// the rule "split at the first slash, the closing part starting one character
// before it".
#include "authoring/core/TagInsert.h"

#include <QTest>

using TagInsert::DropDownMenu;
using TagInsert::Insertion;

// QTest stores and fetches table cells by metatype, so the enum is declared to that system here
// before menuItemsByTag uses it as the type of its menu column.
Q_DECLARE_METATYPE(DropDownMenu)

class TestTagInsert : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a caption and the two parts expected from it. In "<p></p>" the first slash is
    // at index 4, so the closing part starts at index 3 and the opening part is what lies before
    // it, "<p>".
    void captionSplitsAtItsFirstSlash_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        QTest::newRow("pair") << "<p></p>"
                              << "<p>"
                              << "</p>";
        QTest::newRow("long pair") << "<blockquote></blockquote>"
                                   << "<blockquote>"
                                   << "</blockquote>";
        QTest::newRow("attribute") << "<option value=\"\"></option>"
                                   << "<option value=\"\">"
                                   << "</option>";
        // Without a slash there is no split point: the whole caption becomes the opening part and
        // the closing part stays empty.
        QTest::newRow("no slash: all opens") << "<br>"
                                             << "<br>"
                                             << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // The split doesn't parse HTML. The first slash is at index 9, inside the attribute value,
        // so the cut falls at index 8 and a selection would land between "<a href=" and "x/y>".
        QTest::newRow("slash in an attribute") << "<a href=x/y></a>"
                                               << "<a href="
                                               << "x/y></a>";
        // The slash at index 3 puts the cut at index 2, in the middle of the tag name.
        QTest::newRow("self-closing tag") << "<br/>"
                                          << "<b"
                                          << "r/>";
        // A slash at index 0 has no character before it, so the split point must stay at 0 instead
        // of going to -1. The next row reaches the same split from a slash at index 1.
        QTest::newRow("slash first") << "/x"
                                     << ""
                                     << "/x";
        QTest::newRow("slash second") << "a/b"
                                      << ""
                                      << "a/b";
        QTest::newRow("accelerator mark") << "<&b></b>"
                                          << "<b>"
                                          << "</b>";
        // Both ampersands of a doubled mark vanish here. This differs from
        // ItemDrawer::measureText, which keeps one of the two.
        QTest::newRow("marks in both parts") << "<b&&></&b>"
                                             << "<b>"
                                             << "</b>";
        // Mark removal makes no exception for entities, so a caption can't insert a literal
        // ampersand.
        QTest::newRow("entity loses its &") << "&nbsp;</x>"
                                            << "nbsp;"
                                            << "</x>";
    }
    void captionSplitsAtItsFirstSlash() {
        QFETCH(QString, caption);
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        // The caption is split once, and the resulting pair is then checked both on its own and
        // through apply.
        const Insertion pair = TagInsert::fromCaption(caption);
        QCOMPARE(pair.opening, opening);
        QCOMPARE(pair.closing, closing);
        // This holds for each row, including the empty caption and those without a closing part:
        // an insertion made from a caption keeps the selected text.
        QVERIFY(pair.keepsSelection);
        // The selection holds an ampersand on purpose. Marks are stripped from the caption only,
        // so the first row must give "<p>S&T</p>" with the user's text unchanged.
        QCOMPARE(TagInsert::apply(pair, u"S&T"), opening + "S&T" + closing);
    }

    // Fixed text is the counterpart of a caption pair: keepsSelection is false, so apply returns
    // the text alone and the selected word is lost.
    void fixedTextReplacesTheSelection() {
        const Insertion hr = TagInsert::fixedText("<hr />");
        QVERIFY(!hr.keepsSelection);
        QCOMPARE(TagInsert::apply(hr, u"selected"), QString("<hr />"));
    }

    // Tags run on from one menu to the next: Break has 1 to 4, Para 5 to 8, Header 9 to 14 and
    // Preform 15 to 17. Each row name starts with its tag, so a failure shows which item is wrong.
    void menuItemsByTag_data() {
        QTest::addColumn<DropDownMenu>("menu");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        // The expected keepsSelection. It is false for the three line breaks, which have no
        // closing part and replace the selection.
        QTest::addColumn<bool>("wraps");
        using M = DropDownMenu;
        QTest::newRow("1 right") << M::Break << 1 << "<br clear=\"right\" />"
                                 << "" << false;
        QTest::newRow("2 left") << M::Break << 2 << "<br clear=\"left\" />"
                                << "" << false;
        QTest::newRow("3 all") << M::Break << 3 << "<br clear=\"all\" />"
                               << "" << false;
        QTest::newRow("4 nobr") << M::Break << 4 << "<nobr>"
                                << "</nobr>" << true;
        QTest::newRow("5 left") << M::Para << 5 << "<p style=\"text-align: left\">"
                                << "</p>" << true;
        QTest::newRow("6 center") << M::Para << 6 << "<p style=\"text-align: center\">"
                                  << "</p>" << true;
        QTest::newRow("7 right") << M::Para << 7 << "<p style=\"text-align: right\">"
                                 << "</p>" << true;
        QTest::newRow("8 justify") << M::Para << 8 << "<p style=\"text-align: justify\">"
                                   << "</p>" << true;
        // Heading level is the tag minus 8, so 9 gives h1 and 14 gives h6.
        QTest::newRow("9 h1") << M::Header << 9 << "<h1>"
                              << "</h1>" << true;
        QTest::newRow("10 h2") << M::Header << 10 << "<h2>"
                               << "</h2>" << true;
        QTest::newRow("11 h3") << M::Header << 11 << "<h3>"
                               << "</h3>" << true;
        QTest::newRow("12 h4") << M::Header << 12 << "<h4>"
                               << "</h4>" << true;
        QTest::newRow("13 h5") << M::Header << 13 << "<h5>"
                               << "</h5>" << true;
        QTest::newRow("14 h6") << M::Header << 14 << "<h6>"
                               << "</h6>" << true;
        // The widths don't rise with the tag: 15, 16 and 17 stand for 80, 40 and 132.
        QTest::newRow("15 pre 80") << M::Preform << 15 << "<pre width=\"80\">"
                                   << "</pre>" << true;
        QTest::newRow("16 pre 40") << M::Preform << 16 << "<pre width=\"40\">"
                                   << "</pre>" << true;
        QTest::newRow("17 pre 132") << M::Preform << 17 << "<pre width=\"132\">"
                                    << "</pre>" << true;
    }
    void menuItemsByTag() {
        QFETCH(DropDownMenu, menu);
        QFETCH(int, tag);
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        QFETCH(bool, wraps);
        const std::optional<Insertion> item = TagInsert::menuItem(menu, tag);
        // A failed QVERIFY returns from the function, so the lines below dereference the optional
        // only when it holds a value.
        QVERIFY(item);
        QCOMPARE(item->opening, opening);
        QCOMPARE(item->closing, closing);
        QCOMPARE(item->keepsSelection, wraps);
    }

    // Each menu knows only its own tags: any other does nothing.
    void otherTagsInsertNothing() {
        // Most pairs sit just outside a menu's range. Break with 5 and Para with 4 are tags that
        // exist, but in the neighbouring menu, so a lookup by tag alone would fail here. The
        // values 0, 18, -1 and 1001 belong to no menu.
        const struct {
            DropDownMenu menu;
            int tag;
        } others[] = {{DropDownMenu::Break, 0},    {DropDownMenu::Break, 5},    {DropDownMenu::Para, 4},
                      {DropDownMenu::Para, 9},     {DropDownMenu::Header, 8},   {DropDownMenu::Header, 15},
                      {DropDownMenu::Preform, 14}, {DropDownMenu::Preform, 18}, {DropDownMenu::Header, -1},
                      {DropDownMenu::Para, 1001}};
        for (const auto &other : others) QVERIFY(!TagInsert::menuItem(other.menu, other.tag));
    }
};

// The rules work on strings alone, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestTagInsert)
#include "tst_taginsert.moc"
