// Tests of the menu drawer: colour arithmetic, measures, hooking and what a drawn menu looks like.
#include "controls/ItemDrawer.h"

#include "support/TestMain.h"
#include <QActionGroup>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Distinct colours, so a sampled pixel tells which role painted it.
ItemColors probeColors() {
    // The values are positional, so their order must follow the members of ItemColors. If a member
    // is added or moved there, this list has to change with it.
    return {QColor(0x11, 0x22, 0x33), QColor(0xF0, 0xF0, 0xE0), QColor(0xC0, 0xD0, 0xA0), QColor(0x90, 0xB0, 0xF0),
            QColor(0x20, 0x40, 0x80), QColor(Qt::black),        QColor(0x80, 0x80, 0x80), QColor(0xE0, 0xC0, 0xC0)};
}

// A 16 x 16 icon: a square of `colour` on a transparent border, so its bottom-left pixel is background.
QIcon squareIcon(const QColor &colour) {
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so it must be cleared before the square is drawn, or
    // the border would not be reliably transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(2, 2, 12, 12, colour);
    return QIcon(pixmap);
}

// The point counts image pixels, while callers pass widget coordinates taken from actionGeometry.
// The two agree at a device pixel ratio of 1.
QColor pixelAt(const QImage &image, const QPoint &point) { return image.pixelColor(point); }

// Keeps the application palette as it was, whatever a test sets.
struct PaletteGuard {
    // Taken at construction, so the guard has to be declared before the test sets a palette. The
    // destructor also runs when a failed QCOMPARE leaves the test early.
    QPalette saved = QApplication::palette();
    ~PaletteGuard() { QApplication::setPalette(saved); }
};

// A drop-down menu with one item of each kind the drawer tells apart.
struct MenuFixture {
    // Declared before the menu so that it is destroyed after it: the drawer is the menu's style
    // and should outlive it.
    ItemDrawer drawer;
    QMenu menu;
    QAction *open = nullptr;
    QAction *save = nullptr;
    QAction *separator = nullptr;
    QAction *disabled = nullptr;
    QAction *checked = nullptr;
    QAction *radio = nullptr;

    // The probe colours are set in both modes. With systemColors true they must have no effect,
    // which selectedItemInSystemColors relies on.
    explicit MenuFixture(bool systemColors = false) {
        drawer.setUseSystemColors(systemColors);
        drawer.setColors(probeColors());
        open = menu.addAction(squareIcon(Qt::blue), QStringLiteral("&Open"));
        save = menu.addAction(QStringLiteral("&Save"));
        // The only shortcut in the menu. It gives the menu a shortcut column, which menuMeasures
        // checks in the item width.
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        separator = menu.addSeparator();
        disabled = menu.addAction(squareIcon(Qt::red), QStringLiteral("Disabled"));
        disabled->setEnabled(false);
        checked = menu.addAction(QStringLiteral("Word Wrap"));
        checked->setCheckable(true);
        checked->setChecked(true);
        // Qt reports a checkable action in an exclusive group, the default kind, as a radio item.
        // Without the group this item would be drawn as a check box like the one above.
        auto *group = new QActionGroup(&menu);
        radio = menu.addAction(QStringLiteral("Normal"));
        radio->setCheckable(true);
        radio->setChecked(true);
        group->addAction(radio);
        drawer.install(&menu);
    }

    // The menu has to be exposed before pixels are sampled, so callers stop with QVERIFY when this
    // returns false.
    [[nodiscard]] bool popUp() {
        menu.popup(QPoint(0, 0));
        return QTest::qWaitForWindowExposed(&menu);
    }

    // The active action is drawn as selected and the others in their normal state. A test that
    // looks at unselected items therefore passes some other action, usually save. Each call paints
    // afresh, so changed drawer settings show in the next shot.
    QImage shoot(QAction *active) {
        menu.setActiveAction(active);
        return menu.grab().toImage();
    }
};

} // namespace

// The tests approach the drawer from three sides. Colour and image functions are called directly,
// measures are read from a menu's action geometry, and drawing is judged by single pixels of a
// grabbed widget. Since the drawer is itself the QStyle set on a hooked widget, the hooking tests
// just compare style() with its address. Where a drawer is a plain local, it is declared before
// the widgets that use it, so they are destroyed first.
class TestItemDrawer : public QObject {
    Q_OBJECT

private slots:
    void lightenAndDarken_data();
    void lightenAndDarken();
    void defaultColorsAreReadAsBlueGreenRed();
    void systemColorsDeriveFromPalette();
    void measureText_data();
    void measureText();
    void imageTreatments();
    void builtInMarks();

    void itemHeightFollowsFont();
    void menuMeasures();

    void drawsGutterFillAndSeparator();
    void drawsSelectedItemWithShadow();
    void drawsDisabledImageGreyed();
    void drawsCheckAndRadioSquares();
    void selectedItemInSystemColors();
    void drawsMenuBarItems();

    void installCoversPresentAndFutureSubmenus();
    void activateHooksNamedMenusAndSkipsMissing();
    void destroyedDrawerHandsWidgetsBack();

    void toolBarIconsAreCompiledIn();
};

// Lighten adds the given percentage of the distance to 255 to each channel, and darken takes the
// percentage of the channel away. The change is rounded to a whole number before it is applied.
// Black by 82 gives 255 × 0.82 = 209.1, so 209, while darkening black has nothing to take away.
void TestItemDrawer::lightenAndDarken_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("lightened");
    QTest::addColumn<QColor>("darkened");
    QTest::newRow("black by 82") << QColor(0, 0, 0) << 82 << QColor(209, 209, 209) << QColor(0, 0, 0);
    // 70 percent of 255 is 178.5, which rounds to 179 and leaves 76. Rounding the result, 76.5,
    // instead of the change would give 77.
    QTest::newRow("half rounds away from zero")
        << QColor(255, 255, 255) << 70 << QColor(255, 255, 255) << QColor(76, 76, 76);
    // Each channel is worked out separately. Lightened red is 10 plus 171.5 rounded to 172, so
    // 182; darkened blue is 106 minus 74.2 rounded to 74, so 32.
    QTest::newRow("channels apart") << QColor(10, 36, 106) << 70 << QColor(182, 189, 210) << QColor(3, 11, 32);
    QTest::newRow("grey by 16") << QColor(212, 208, 200) << 16 << QColor(219, 216, 209) << QColor(178, 175, 168);
    QTest::newRow("by 20") << QColor(182, 189, 210) << 20 << QColor(197, 202, 219) << QColor(146, 151, 168);
    QTest::newRow("zero percent") << QColor(1, 2, 3) << 0 << QColor(1, 2, 3) << QColor(1, 2, 3);
}

void TestItemDrawer::lightenAndDarken() {
    QFETCH(QColor, colour);
    QFETCH(int, percent);
    QFETCH(QColor, lightened);
    QFETCH(QColor, darkened);
    QCOMPARE(ItemDrawer::lighten(colour, percent), lightened);
    QCOMPARE(ItemDrawer::darken(colour, percent), darkened);
}

// Colours with unequal red and blue guard the byte order: selected read the other way round would
// be D2 BD B6. The plain greys and black look the same in both orders and only check the value.
void TestItemDrawer::defaultColorsAreReadAsBlueGreenRed() {
    const ItemColors colours = ItemColors::defaults();
    QCOMPARE(colours.menuBorder, QColor(0x66, 0x66, 0x66));
    QCOMPARE(colours.menuFill, QColor(0xF9, 0xF8, 0xF7));
    QCOMPARE(colours.gutter, QColor(0xDB, 0xD8, 0xD1));
    QCOMPARE(colours.selected, QColor(0xB6, 0xBD, 0xD2));
    QCOMPARE(colours.borderSelected, QColor(0x0A, 0x24, 0x6A));
    QCOMPARE(colours.text, QColor(Qt::black));
    QCOMPARE(colours.disabledText, QColor(0xA6, 0xA6, 0xA6));
    QCOMPARE(colours.checkBoxRect, QColor(0xD4, 0xD4, 0xD8));
}

void TestItemDrawer::systemColorsDeriveFromPalette() {
    // A local palette with a different colour in each role shows which role feeds which member,
    // whatever the desktop's own colours are.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Active, QPalette::Window, QColor(240, 240, 240));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(212, 208, 200));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 36, 106));
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(1, 2, 3));
    // Same role as the line above but in the Disabled group, so the test notices if disabledText
    // were read from the active group.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(109, 109, 109));

    const ItemColors colours = ItemColors::fromSystem(palette);
    QCOMPARE(colours.menuBorder, QColor(128, 128, 128));
    QCOMPARE(colours.menuFill, ItemDrawer::lighten(QColor(240, 240, 240), 82));
    // The Button colour lightened by 16 percent: red is 212 + 43 × 0.16, rounded to 219. The same
    // numbers stand in the "grey by 16" row above.
    QCOMPARE(colours.gutter, QColor(219, 216, 209));
    // The Highlight colour lightened by 70 percent, while borderSelected below takes the same role
    // unchanged.
    QCOMPARE(colours.selected, QColor(182, 189, 210));
    QCOMPARE(colours.borderSelected, QColor(10, 36, 106));
    QCOMPARE(colours.text, QColor(1, 2, 3));
    QCOMPARE(colours.disabledText, QColor(109, 109, 109));
    // Also built from Button, but lightened by 24 percent, so the square of a checked item stands
    // out from the gutter.
    QCOMPARE(colours.checkBoxRect, ItemDrawer::lighten(QColor(212, 208, 200), 24));
}

// A single ampersand marks the access key and takes no width, while a doubled one is shown as one
// character. The measured text has to follow this or items would come out too wide.
void TestItemDrawer::measureText_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("measured");
    QTest::newRow("access key") << "&File"
                                << "File";
    QTest::newRow("doubled ampersand") << "Fish && Chips"
                                       << "Fish & Chips";
    // Pairs are read from the left: the first two ampersands give one visible character and the
    // third marks x.
    QTest::newRow("doubled then key") << "&&&x"
                                      << "&x";
    // A mark with nothing after it is dropped as well.
    QTest::newRow("trailing ampersand") << "End&"
                                        << "End";
    QTest::newRow("plain") << "Save As..."
                           << "Save As...";
}

void TestItemDrawer::measureText() {
    QFETCH(QString, caption);
    QFETCH(QString, measured);
    QCOMPARE(ItemDrawer::measureText(caption), measured);
}

void TestItemDrawer::imageTreatments() {
    // An opaque image whose background is magenta: that colour is what becomes transparent.
    QImage image(3, 2, QImage::Format_RGB32);
    // Magenta also fills the bottom-left pixel, (0, 1), from which the background colour is taken.
    // The two pixels set below are the only ink.
    image.fill(Qt::magenta);
    image.setPixelColor(1, 0, QColor(255, 0, 0));
    image.setPixelColor(2, 1, QColor(30, 60, 90));

    const QImage keyed = ItemDrawer::keyedImage(image);
    QCOMPARE(qAlpha(keyed.pixel(0, 1)), 0);
    // The background is matched by colour over the whole image, so this pixel turns transparent
    // although it isn't the corner that was sampled.
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
    QCOMPARE(keyed.pixelColor(1, 0), QColor(255, 0, 0));

    const QImage greyed = ItemDrawer::greyedImage(image, QColor(200, 100, 50));
    // The grey value is the mean of the three channels, 255 / 3 = 85 for pure red. It is then
    // averaged with the given colour in whole numbers: 142, 92 and 67.
    QCOMPARE(greyed.pixelColor(1, 0), QColor((85 + 200) / 2, (85 + 100) / 2, (85 + 50) / 2));
    // The mean of 30, 60 and 90 is 60, which gives 130, 80 and 55.
    QCOMPARE(greyed.pixelColor(2, 1), QColor((60 + 200) / 2, (60 + 100) / 2, (60 + 50) / 2));
    QCOMPARE(qAlpha(greyed.pixel(0, 0)), 0);

    // A shadow keeps only the shape: both ink pixels take the one colour whatever they were, and
    // the background stays transparent.
    const QImage shadow = ItemDrawer::shadowImage(image, QColor(7, 8, 9));
    QCOMPARE(shadow.pixelColor(1, 0), QColor(7, 8, 9));
    QCOMPARE(shadow.pixelColor(2, 1), QColor(7, 8, 9));
    QCOMPARE(qAlpha(shadow.pixel(2, 0)), 0);
}

void TestItemDrawer::builtInMarks() {
    struct Expected {
        ItemDrawer::Mark mark;
        QSize size;
    };
    // The hot variants have the same size as the normal ones, so a mark doesn't shift when its
    // item becomes selected.
    const Expected marks[] = {{ItemDrawer::Mark::CheckBox, {7, 7}},
                              {ItemDrawer::Mark::HotCheckBox, {7, 7}},
                              {ItemDrawer::Mark::Radio, {13, 14}},
                              {ItemDrawer::Mark::HotRadio, {13, 14}}};
    ItemDrawer drawer;
    for (const Expected &expected : marks) {
        const QImage image = drawer.markImage(expected.mark);
        QCOMPARE(image.size(), expected.size);
        // Some ink, and a bottom-left pixel that keying removes.
        const QImage keyed = ItemDrawer::keyedImage(image);
        QCOMPARE(qAlpha(keyed.pixel(0, image.height() - 1)), 0);
        QVERIFY(qAlpha(keyed.pixel(image.width() / 2, image.height() / 2)) > 0);
    }

    // Only the radio mark is supplied. The two checks at the end show that bitmaps are replaced
    // one by one: Radio becomes 5 × 5, while HotRadio, left null, falls back to the built-in 13 ×
    // 14.
    ItemBitmaps own;
    own.radio = QImage(5, 5, QImage::Format_ARGB32);
    own.radio.fill(Qt::green);
    drawer.setBitmaps(own);
    QCOMPARE(drawer.markImage(ItemDrawer::Mark::Radio).size(), QSize(5, 5));
    QCOMPARE(drawer.markImage(ItemDrawer::Mark::HotRadio).size(), QSize(13, 14));
}

void TestItemDrawer::itemHeightFollowsFont() {
    ItemDrawer drawer;
    // The drawer's own font counts only while the system font is off. The last check turns it on
    // again and gets the application's QMenu font, although a large font is still set.
    drawer.setUseSystemFont(false);
    QFont small;
    small.setPixelSize(8);
    drawer.setFont(small);
    // Height is the font height plus 4 but at least 22. An 8-pixel font stays under that floor,
    // while the 40-pixel one below goes past it.
    QCOMPARE(drawer.itemHeight(), 22);

    QFont large;
    large.setPixelSize(40);
    drawer.setFont(large);
    QCOMPARE(drawer.itemHeight(), QFontMetrics(large).height() + 4);
    QCOMPARE(drawer.menuFont(), large);

    drawer.setUseSystemFont(true);
    QCOMPARE(drawer.menuFont(), QApplication::font("QMenu"));
}

void TestItemDrawer::menuMeasures() {
    MenuFixture fixture;
    QMenu &menu = fixture.menu;
    const int height = fixture.drawer.itemHeight();
    // Polishing and adjusting the size make the menu lay out its actions, so geometry can be read
    // without showing it.
    menu.ensurePolished();
    menu.adjustSize();

    QCOMPARE(menu.actionGeometry(fixture.save).height(), height);
    QCOMPARE(menu.actionGeometry(fixture.open).height(), height);
    // Separators have a fixed height that doesn't follow the font. The drawing test relies on the
    // 7 when it looks for the line at offset 3.
    QCOMPARE(menu.actionGeometry(fixture.separator).height(), 7);
    QVERIFY(menu.actionGeometry(fixture.save).width() >= 48);

    // The shortcut column is counted once: the widest item is exactly caption, gutter, gaps and shortcut.
    const QString shortcut = fixture.save->shortcut().toString(QKeySequence::NativeText);
    // Items share one width, so it is enough to compare a single item with the maximum. The
    // shortcut is passed for each caption because its column is reserved in the whole menu, also
    // beside items without one.
    int widest = 0;
    for (QAction *action : menu.actions())
        widest = std::max(widest, fixture.drawer.itemSize(action->text(), shortcut, false).width());
    QCOMPARE(menu.actionGeometry(fixture.save).width(), widest);

    // A second menu on the same drawer, without shortcuts, so no shortcut column may be added.
    // Being declared after the fixture, it is destroyed before the drawer.
    QMenu tiny;
    tiny.addAction(QStringLiteral("A"));
    fixture.drawer.install(&tiny);
    tiny.adjustSize();
    QCOMPARE(tiny.actionGeometry(tiny.actions().first()).width(),
             fixture.drawer.itemSize(QStringLiteral("A"), QString(), false).width());
}

void TestItemDrawer::drawsGutterFillAndSeparator() {
    MenuFixture fixture;
    QVERIFY(fixture.popUp());
    // Save is the active item, so open, whose pixels are sampled below, is drawn unselected.
    const QImage shot = fixture.shoot(fixture.save);
    const ItemColors colours = probeColors();
    const int height = fixture.drawer.itemHeight();

    QCOMPARE(pixelAt(shot, QPoint(0, 0)), colours.menuBorder);
    const QRect open = fixture.menu.actionGeometry(fixture.open);
    QCOMPARE(pixelAt(shot, open.topLeft() + QPoint(1, 1)), colours.gutter);
    // The gutter is as wide as an item is high. At a height of 22 the offsets 0 to 21 belong to it
    // and 22 is the first pixel of the menu fill, so these two lines pin its edge exactly.
    QCOMPARE(pixelAt(shot, QPoint(open.left() + height - 1, open.top() + 1)), colours.gutter);
    QCOMPARE(pixelAt(shot, QPoint(open.left() + height, open.top() + 1)), colours.menuFill);
    // The gutter runs on through the menu's top margin.
    QCOMPARE(pixelAt(shot, QPoint(open.left() + 2, open.top() - 1)), colours.gutter);

    const QRect separator = fixture.menu.actionGeometry(fixture.separator);
    // Row 3 is the middle of a separator 7 pixels high.
    const int middle = separator.top() + 3;
    // The line is drawn in the gutter colour, so it is sampled to the right of the gutter, where
    // it stands against the menu fill. Two pixels higher the fill must show again.
    QCOMPARE(pixelAt(shot, QPoint(separator.left() + height + 4, middle)), colours.gutter);
    QCOMPARE(pixelAt(shot, QPoint(separator.right(), middle)), colours.gutter);
    QCOMPARE(pixelAt(shot, QPoint(separator.left() + height + 4, middle - 2)), colours.menuFill);
}

void TestItemDrawer::drawsSelectedItemWithShadow() {
    MenuFixture fixture;
    QVERIFY(fixture.popUp());
    const ItemColors colours = probeColors();
    const int height = fixture.drawer.itemHeight();

    QImage shot = fixture.shoot(fixture.save);
    const QRect save = fixture.menu.actionGeometry(fixture.save);
    QCOMPARE(pixelAt(shot, QPoint(save.right() - 2, save.top() + 2)), colours.selected);
    // Taken within the gutter's width: the selected fill covers the whole item, gutter included.
    QCOMPARE(pixelAt(shot, QPoint(save.left() + 2, save.top() + 2)), colours.selected);
    // The frame sits on the outermost pixel columns of the item, while the fill is sampled two
    // pixels further in.
    QCOMPARE(pixelAt(shot, QPoint(save.right(), save.center().y())), colours.borderSelected);
    QCOMPARE(pixelAt(shot, QPoint(save.left(), save.center().y())), colours.borderSelected);

    // The icon's square spans 2..13 of 16; raised by one, with a shadow one pixel down and right.
    shot = fixture.shoot(fixture.open);
    const QRect open = fixture.menu.actionGeometry(fixture.open);
    // Where the icon would lie unraised: centred in the gutter and on the item's height. At a
    // height of 22 that is 3 pixels from the left and top.
    const QPoint place(open.left() + (height - 16) / 2, open.top() + open.height() / 2 - 8);
    // Raised by one, the square covers 1 to 12, so (1, 1) is blue only if the icon has moved;
    // unraised it would begin at 2.
    QCOMPARE(pixelAt(shot, place + QPoint(1, 1)), QColor(Qt::blue));
    // The shadow covers 3 to 14, and the raised square ends at 12, so (14, 14) shows shadow alone
    // and (15, 15) is past both. The shadow is the selected colour darkened by 20 percent; its
    // blue is 240 - 48 = 192.
    QCOMPARE(pixelAt(shot, place + QPoint(14, 14)), ItemDrawer::darken(colours.selected, 20));
    QCOMPARE(pixelAt(shot, place + QPoint(15, 15)), colours.selected);
}

void TestItemDrawer::drawsDisabledImageGreyed() {
    MenuFixture fixture;
    QVERIFY(fixture.popUp());
    const ItemColors colours = probeColors();
    const QImage shot = fixture.shoot(fixture.save);
    const QRect disabled = fixture.menu.actionGeometry(fixture.disabled);
    const int height = fixture.drawer.itemHeight();
    const QPoint centre(disabled.left() + height / 2, disabled.top() + disabled.height() / 2);
    // Pure red has the grey value 85, which is averaged with the gutter colour.
    const QColor expected((85 + colours.gutter.red()) / 2, (85 + colours.gutter.green()) / 2,
                          (85 + colours.gutter.blue()) / 2);
    QCOMPARE(pixelAt(shot, centre), expected);
    // The corner lies outside the icon, so greying must leave the gutter around it as it was.
    QCOMPARE(pixelAt(shot, disabled.topLeft() + QPoint(1, 1)), colours.gutter);
}

void TestItemDrawer::drawsCheckAndRadioSquares() {
    MenuFixture fixture;
    QVERIFY(fixture.popUp());
    const ItemColors colours = probeColors();
    // The square is two pixels smaller than the item is high. For a height of 22 the side is 20
    // and its top lies one pixel below the item's top.
    const int side = fixture.drawer.itemHeight() - 2;

    // Check boxes get the framed square by default, radio items only when asked for.
    QImage shot = fixture.shoot(fixture.save);
    const QRect checked = fixture.menu.actionGeometry(fixture.checked);
    const int squareTop = checked.top() + checked.height() / 2 - side / 2;
    QCOMPARE(pixelAt(shot, QPoint(checked.left() + 1, squareTop + side / 2)), colours.borderSelected);
    // The first pixel inside the frame. A corner is used because the mark is drawn in the middle
    // and would hide the square's own colour there.
    QCOMPARE(pixelAt(shot, QPoint(checked.left() + 2, squareTop + 1)), colours.checkBoxRect);
    QCOMPARE(pixelAt(shot, QPoint(checked.left() + 2, squareTop - 1)), colours.gutter);

    const QRect radio = fixture.menu.actionGeometry(fixture.radio);
    // The same inner corner as for the check box. It is sampled before and after setRadioRect, so
    // the option is the only thing that can change its colour.
    const QPoint radioCorner(radio.left() + 2, radio.top() + radio.height() / 2 - side / 2 + 1);
    QCOMPARE(pixelAt(shot, radioCorner), colours.gutter);
    fixture.drawer.setRadioRect(true);
    shot = fixture.shoot(fixture.save);
    QCOMPARE(pixelAt(shot, radioCorner), colours.checkBoxRect);

    // A selected checked item shows no square, only the selected fill.
    shot = fixture.shoot(fixture.checked);
    QCOMPARE(pixelAt(shot, QPoint(checked.left() + 2, squareTop + 1)), colours.selected);
}

void TestItemDrawer::selectedItemInSystemColors() {
    // Declared first so that it is destroyed last: the old palette returns after the fixture's
    // menu and drawer are gone.
    PaletteGuard guard;
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    // Set before the fixture is built, so the drawer and the menu start out with the new
    // highlight.
    QApplication::setPalette(palette);

    MenuFixture fixture(true);
    QVERIFY(fixture.popUp());
    const QImage shot = fixture.shoot(fixture.save);
    const QRect save = fixture.menu.actionGeometry(fixture.save);
    // Blue becomes 215 + 40 × 0.7 = 243. The fixture has set the probe colours too, so finding
    // this tint shows that the palette wins in system mode.
    const QColor tint = ItemDrawer::lighten(QColor(0, 120, 215), 70);
    QCOMPARE(pixelAt(shot, QPoint(save.right() - 2, save.top() + 2)), tint);
    QCOMPARE(pixelAt(shot, QPoint(save.right(), save.center().y())), QColor(0, 120, 215));
}

void TestItemDrawer::drawsMenuBarItems() {
    ItemDrawer drawer;
    drawer.setUseSystemColors(false);
    drawer.setColors(probeColors());
    const ItemColors colours = probeColors();
    QWidget window;
    auto *bar = new QMenuBar(&window);
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"));
    // An action without a menu, which can be active without opening anything. File, in contrast,
    // is drawn as open.
    QAction *plain = bar->addAction(QStringLiteral("&Help"));
    drawer.install(bar);
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // An item without a menu is hot when active, even though the bar reports it pressed.
    bar->setActiveAction(plain);
    QImage shot = bar->grab().toImage();
    const QRect hot = bar->actionGeometry(plain);
    QCOMPARE(pixelAt(shot, hot.topLeft() + QPoint(2, 2)), colours.selected);
    QCOMPARE(pixelAt(shot, QPoint(hot.left(), hot.center().y())), colours.borderSelected);

    // An open item: three sides in the border colour, no bottom.
    bar->setActiveAction(bar->actions().first());
    // The drop-down opens in response to the active action, so the test waits for it before taking
    // the shot; a closed item would be drawn differently.
    QTRY_VERIFY(file->isVisible());
    shot = bar->grab().toImage();
    const QRect open = bar->actionGeometry(bar->actions().first());
    // The bar's own background comes from its palette and not from ItemColors. Finding it on the
    // item's bottom row shows that the frame is left open there.
    const QColor face = bar->palette().color(QPalette::Active, QPalette::Button);
    QCOMPARE(pixelAt(shot, QPoint(open.left(), open.center().y())), colours.menuBorder);
    QCOMPARE(pixelAt(shot, QPoint(open.center().x(), open.top())), colours.menuBorder);
    QCOMPARE(pixelAt(shot, QPoint(open.right(), open.center().y())), colours.menuBorder);
    QCOMPARE(pixelAt(shot, QPoint(open.left() + 2, open.bottom())), face);
    file->close();
}

void TestItemDrawer::installCoversPresentAndFutureSubmenus() {
    ItemDrawer drawer;
    QWidget window;
    auto *bar = new QMenuBar(&window);
    // A control the drawer must leave alone. It and the window show that install on the bar
    // doesn't spread to a sibling or the parent.
    auto *button = new QPushButton(&window);
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    QMenu *recent = file->addMenu(QStringLiteral("Recent"));
    drawer.install(bar);

    QCOMPARE(bar->style(), &drawer);
    QCOMPARE(file->style(), &drawer);
    QCOMPARE(recent->style(), &drawer);
    QVERIFY(button->style() != &drawer);
    QVERIFY(window.style() != &drawer);

    // Menus that reach the hooked tree later: a new bar menu, a nested one, one attached to an action.
    QMenu *addons = bar->addMenu(QStringLiteral("&Addons"));
    QMenu *plugins = addons->addMenu(QStringLiteral("Plugins"));
    // Its parent is the window, so it is outside the hooked tree until setMenu ties it to an
    // action of the File menu. The styles are compared straight after these calls without running
    // the event loop, so the hook has to act at once.
    auto *attached = new QMenu(&window);
    QAction *holder = file->addAction(QStringLiteral("History"));
    holder->setMenu(attached);
    QCOMPARE(addons->style(), &drawer);
    QCOMPARE(plugins->style(), &drawer);
    QCOMPARE(attached->style(), &drawer);
}

void TestItemDrawer::activateHooksNamedMenusAndSkipsMissing() {
    ItemDrawer drawer;
    QWidget window;
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto *popup = new QMenu(&window);
    popup->setObjectName(QStringLiteral("popup"));
    auto *unnamed = new QMenu(&window);
    // No parent, so it can't be found among the window's children; activate has to look at
    // top-level menus as well.
    QMenu tray;
    tray.setObjectName(QStringLiteral("trayMenu"));

    // The names differ in case from the object names, so matching must ignore case. One name
    // belongs to no widget and has to be passed over without stopping the names after it.
    drawer.setMenus({QStringLiteral("MainMenu"), QStringLiteral("nosuchmenu"), QStringLiteral("POPUP"),
                     QStringLiteral("traymenu")});
    // Setting the list only stores it; nothing counts as hooked until activate runs.
    QVERIFY(!drawer.isActive());
    drawer.activate();
    QVERIFY(drawer.isActive());
    QCOMPARE(bar->style(), &drawer);
    QCOMPARE(popup->style(), &drawer);
    QCOMPARE(tray.style(), &drawer);
    // A menu that isn't in the list keeps its style, even with an empty object name.
    QVERIFY(unnamed->style() != &drawer);
}

void TestItemDrawer::destroyedDrawerHandsWidgetsBack() {
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    // Held by pointer so that it can be destroyed while the menu still exists, the reverse of the
    // order in the other tests.
    auto drawer = std::make_unique<ItemDrawer>();
    drawer->install(&menu);
    QCOMPARE(menu.style(), drawer.get());
    drawer.reset();
    // QWidget::setStyle doesn't take ownership, so a drawer that goes away has to detach itself.
    // The menu then falls back to the application's style.
    QCOMPARE(menu.style(), QApplication::style());
    // Painting goes through the current style, so this would touch the destroyed drawer if the
    // menu still pointed to it.
    menu.grab();
}

void TestItemDrawer::toolBarIconsAreCompiledIn() {
    const QStringList names = {
        "app",       "actNew",      "actOpen",   "actSave",       "actSaveAll",       "actPrintPreview",
        "actPrint",  "actUndo",     "actRedo",   "actCopy",       "actCut",           "actPaste",
        "actSelAll", "actDelAll",   "actSearch", "actSearchNext", "actSearchReplace", "actGoto",
        "actCase",   "actHigh",     "actColor",  "actSpec",       "actCSS",           "actPageFont",
        "actHelp",   "actHomePage", "actAbout",  "actClose",      "actExit"};
    // A resource in a static library is dropped unless it is linked in the way Resources.cmake does.
    QVERIFY2(QFile::exists(QStringLiteral(":/icons/app.svg")), "the icon resources are not linked in");
    // An icon whose file can't be loaded gives a null pixmap, so the size check catches a missing
    // or unreadable icon by name.
    for (const QString &name : names) {
        const QIcon icon(QStringLiteral(":/icons/%1.svg").arg(name));
        // The conversion gives a fixed pixel format with an alpha channel, whatever format the
        // icon was rendered in.
        const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(image.size() == QSize(16, 16), qPrintable(name));
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) inked += qAlpha(image.pixel(x, y)) > 0;
        // An icon that loads but draws nothing would pass the size check. More than 40 of the 256
        // pixels must therefore be at least partly opaque.
        QVERIFY2(inked > 40, qPrintable(name));
    }
}

VELMORA_TEST_MAIN(TestItemDrawer)
#include "tst_itemdrawer.moc"
