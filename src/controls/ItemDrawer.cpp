// The menu drawer: measures and paints menu-bar and drop-down items, and hooks itself into menus.
#include "controls/ItemDrawer.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <cmath>

namespace {

// Colours written as 00BBGGRR, the order the drawer's colours are kept in on disk.
QColor fromBgr(unsigned bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Moves a channel the given percentage of the way to the target and rounds: 200 toward 255 by 16
// percent is 200 + 8.8, so 209. Percentages from 0 to 100 keep the result between x and target.
int channelToward(int x, int target, int percent) { return x + int(std::lround((target - x) * percent / 100.0)); }

bool isMenuWidget(const QWidget *widget) {
    return qobject_cast<const QMenu *>(widget) || qobject_cast<const QMenuBar *>(widget);
}

// Looks at the window itself first, since a menu can be a top-level widget, then at its
// descendants at any depth. Names match without regard to case; the result is null when nothing
// matches.
QWidget *findMenu(QWidget *window, const QString &name) {
    const auto matches = [&name](const QWidget *w) {
        return isMenuWidget(w) && w->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    if (matches(window)) return window;
    const auto children = window->findChildren<QWidget *>();
    const auto found = std::find_if(children.begin(), children.end(), matches);
    return found == children.end() ? nullptr : *found;
}

// Whether the menu-bar item at `itemRect` opens a menu with at least one visible entry.
bool hasVisibleSubItems(const QWidget *widget, const QRect &itemRect) {
    const auto *bar = qobject_cast<const QMenuBar *>(widget);
    // The style option carries no action, so the item is found again by its position in the bar.
    // For a widget that is not a menu bar the action stays null and the answer is false.
    const QAction *action = bar ? bar->actionAt(itemRect.center()) : nullptr;
    if (!action || !action->menu()) return false;
    const auto entries = action->menu()->actions();
    return std::any_of(entries.begin(), entries.end(), [](const QAction *entry) { return entry->isVisible(); });
}

// Draws a one-pixel frame that lies wholly inside the rectangle. A one-pixel pen makes drawRect
// cover one pixel more than the given width and height, hence the -1: a 20 by 10 item is drawn as
// 19 by 9. The painter's pen and brush are put back afterwards.
void frameRect(QPainter *painter, const QRect &rect, const QColor &colour) {
    painter->save();
    painter->setPen(colour);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// Vertical middle of an item, with the bottom taken as exclusive.
int middleLine(const QRect &rect) { return rect.top() + rect.height() / 2; }

// With this format each scan line is an array of QRgb, which the pixel loops in keyedImage,
// shadowImage and greyedImage rely on. The pixel ratio is carried over so that the logical size
// stays the same.
QImage toArgb(const QImage &image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

// 7 x 7 check mark, '#' for ink; the bottom-left pixel stays background.
constexpr const char *checkPattern[7] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

QImage drawCheckMark(const QColor &ink) {
    QImage image(7, 7, QImage::Format_ARGB32);
    // The background must be transparent, the bottom-left pixel included: keyedImage later takes
    // that pixel as the colour to clear, and an inked one would erase the mark.
    image.fill(Qt::transparent);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (checkPattern[y][x] == '#') image.setPixelColor(x, y, ink);
    return image;
}

QImage drawRadioMark(const QColor &ink) {
    QImage image(13, 14, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // The dot covers x from 3.5 to 9.5 and y from 4 to 10, so the corners stay transparent, as
    // keyedImage needs.
    painter.drawEllipse(QPointF(6.5, 7.0), 3.0, 3.0);
    return image;
}

} // namespace

// The values are matched to the members by position, so a change in the member order must be
// followed here and in fromSystem. As an example of the byte order, 0x6A240A becomes red 10, green
// 36, blue 106, a dark blue.
ItemColors ItemColors::defaults() {
    return {fromBgr(0x666666), fromBgr(0xF7F8F9), fromBgr(0xD1D8DB), fromBgr(0xD2BDB6),
            fromBgr(0x6A240A), QColor(Qt::black), fromBgr(0xA6A6A6), fromBgr(0xD8D4D4)};
}

// Derives the same set of colours from a palette, in the same member order as defaults. Fills are
// lightened versions of the palette's window, button and highlight colours: at 82 percent a
// channel of 100 becomes 227.
ItemColors ItemColors::fromSystem(const QPalette &palette) {
    const QColor buttonFace = palette.color(QPalette::Active, QPalette::Button);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    return {palette.color(QPalette::Active, QPalette::Dark),
            ItemDrawer::lighten(palette.color(QPalette::Active, QPalette::Window), 82),
            ItemDrawer::lighten(buttonFace, 16),
            ItemDrawer::lighten(highlight, 70),
            highlight,
            palette.color(QPalette::Active, QPalette::WindowText),
            palette.color(QPalette::Disabled, QPalette::WindowText),
            ItemDrawer::lighten(buttonFace, 24)};
}

// The base constructor takes a style to wrap, not an owner, so it gets null to build on the
// default style, and the owner is set as parent separately.
ItemDrawer::ItemDrawer(QObject *owner) : QProxyStyle(nullptr), m_font(QApplication::font()) { setParent(owner); }

ItemDrawer::~ItemDrawer() {
    // Hand the widgets back to the application style so none keeps painting with a dead one.
    for (const QPointer<QWidget> &widget : std::as_const(m_installed)) {
        // A widget destroyed earlier has left a null pointer in the list.
        if (!widget) continue;
        widget->removeEventFilter(this);
        // A widget that has been given another style in the meantime keeps it.
        if (widget->style() == this) widget->setStyle(nullptr);
    }
}

// The colours are stored even while system colours are in use, but effectiveColors returns them
// only once that switch is off.
void ItemDrawer::setColors(const ItemColors &colors) {
    m_colors = colors;
    refreshInstalled();
}

// Worked out anew on each call, so with system colours a changed palette shows at the next paint
// without anything to invalidate.
ItemColors ItemDrawer::effectiveColors() const {
    return m_useSystemColors ? ItemColors::fromSystem(QApplication::palette("QMenu")) : m_colors;
}

void ItemDrawer::setBitmaps(const ItemBitmaps &bitmaps) {
    m_bitmaps = bitmaps;
    refreshInstalled();
}

// Picks the caller's bitmap for the mark; a null one falls back to the built-in drawing, so a set
// of bitmaps may be partly filled.
QImage ItemDrawer::markImage(Mark mark) const {
    const QImage *own = nullptr;
    switch (mark) {
    case Mark::CheckBox: own = &m_bitmaps.checkBox; break;
    case Mark::HotCheckBox: own = &m_bitmaps.hotCheckBox; break;
    case Mark::Radio: own = &m_bitmaps.radio; break;
    case Mark::HotRadio: own = &m_bitmaps.hotRadio; break;
    }
    return own->isNull() ? builtInMark(mark) : *own;
}

void ItemDrawer::setFont(const QFont &font) {
    m_font = font;
    refreshInstalled();
}

void ItemDrawer::setUseSystemColors(bool on) {
    m_useSystemColors = on;
    refreshInstalled();
}

void ItemDrawer::setUseSystemFont(bool on) {
    m_useSystemFont = on;
    refreshInstalled();
}

// Affects only enabled items under the selection that are not checked; see drawItemImage.
void ItemDrawer::setImageShadows(bool on) {
    m_imageShadows = on;
    refreshInstalled();
}

// Controls the filled square behind the mark of a checked item; radio items follow setRadioRect
// instead.
void ItemDrawer::setCheckboxRect(bool on) {
    m_checkboxRect = on;
    refreshInstalled();
}

void ItemDrawer::setRadioRect(bool on) {
    m_radioRect = on;
    refreshInstalled();
}

// Controls the frame around a disabled item under the selection, which styleHint makes possible.
void ItemDrawer::setDrawDisabledSelRect(bool on) {
    m_drawDisabledSelRect = on;
    refreshInstalled();
}

// Both measuring and painting take their font from here, so a change of source must go through
// this method or the texts will not fit their items.
QFont ItemDrawer::menuFont() const { return m_useSystemFont ? QApplication::font("QMenu") : m_font; }

// A font 15 pixels high gives 19, raised to 22; one 24 high gives 28. The same number serves as
// the width of the gutter, which makes the gutter part of an ordinary item square.
int ItemDrawer::itemHeight() const { return std::max(22, QFontMetrics(menuFont()).height() + 4); }

// Looks up each name in m_menus among the top-level windows and installs the first match; names
// not found are passed over. The windows and menus must therefore exist before the call. Calling
// it again is harmless for menus already installed, as install skips them.
void ItemDrawer::activate() {
    const auto windows = QApplication::topLevelWidgets();
    for (const QString &name : std::as_const(m_menus)) {
        for (QWidget *window : windows) {
            if (QWidget *menu = findMenu(window, name)) {
                install(menu);
                break;
            }
        }
    }
    m_active = true;
}

void ItemDrawer::install(QWidget *menuOrMenuBar) {
    if (!menuOrMenuBar) return;
    // Drops entries of destroyed widgets, so the list does not grow with menus that come and go.
    m_installed.removeAll(nullptr);
    if (m_installed.contains(menuOrMenuBar)) return;
    // The widget is listed before its submenus are visited, so the check above ends the recursion
    // when a menu is reached a second time.
    m_installed.append(menuOrMenuBar);
    menuOrMenuBar->setStyle(this);
    if (!m_useSystemFont) menuOrMenuBar->setFont(m_font);
    // The filter lets submenus attached later be installed as well.
    menuOrMenuBar->installEventFilter(this);
    hookSubmenus(menuOrMenuBar);
}

// Goes one level down; install calls back here for each submenu, and so the whole tree is covered.
void ItemDrawer::hookSubmenus(QWidget *menuOrMenuBar) {
    const auto actions = menuOrMenuBar->actions();
    for (QAction *action : actions)
        if (QMenu *submenu = action->menu()) install(submenu);
}

bool ItemDrawer::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
        // Both event types are delivered as QActionEvent, which makes the cast valid. An action
        // without a menu needs nothing.
        if (QMenu *submenu = static_cast<QActionEvent *>(event)->action()->menu()) install(submenu);
        break;
    case QEvent::Show:
        // Catches submenus attached in ways that send no action event.
        if (auto *widget = qobject_cast<QWidget *>(watched)) hookSubmenus(widget);
        break;
    default: break;
    }
    // The event is only observed here and goes on to the base class, so the menu still handles it.
    return QProxyStyle::eventFilter(watched, event);
}

// Each setter ends here. Entries can be null, because destroyed widgets are removed from the list
// only by the next install.
void ItemDrawer::refreshInstalled() {
    for (const QPointer<QWidget> &widget : std::as_const(m_installed)) {
        if (!widget) continue;
        if (!m_useSystemFont) widget->setFont(m_font);
        widget->update();
    }
}

// The sum mirrors what drawItemText lays out: gutter, 8 pixels, caption, 12 pixels, shortcut, and
// 18 pixels at the right that hold the submenu arrow. A caption of 60 and a shortcut of 40 at
// height 22 give 60 + 22 + 8 + 40 + 12 + 18 = 160. Change these numbers together with the drawing
// code.
QSize ItemDrawer::itemSize(const QString &caption, const QString &shortcut, bool separator) const {
    const QFontMetrics metrics(menuFont());
    const int width = metrics.horizontalAdvance(measureText(caption)) + itemHeight() + 8
                      + metrics.horizontalAdvance(shortcut) + 12 + 18;
    return {std::max(48, width), separator ? 7 : itemHeight()};
}

// Moves each channel toward 255. The result is opaque, as the alpha of the given colour is not
// carried over; the same holds for darken.
QColor ItemDrawer::lighten(const QColor &colour, int percent) {
    return QColor(channelToward(colour.red(), 255, percent), channelToward(colour.green(), 255, percent),
                  channelToward(colour.blue(), 255, percent));
}

// Moves each channel toward 0: 210 darkened by 20 percent is 168.
QColor ItemDrawer::darken(const QColor &colour, int percent) {
    return QColor(channelToward(colour.red(), 0, percent), channelToward(colour.green(), 0, percent),
                  channelToward(colour.blue(), 0, percent));
}

// Gives the caption as it appears on screen, for width measuring: "&File" becomes "File" and "A &&
// B" becomes "A & B". A single "&" at the very end is dropped.
QString ItemDrawer::measureText(const QString &caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != u'&') {
            text.append(caption.at(i));
        } else if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
            text.append(u'&');
            // Skips the second "&" of the pair, which would otherwise be read as the start of
            // another mark.
            ++i;
        }
    }
    return text;
}

QImage ItemDrawer::keyedImage(const QImage &image) {
    // A null image has no bottom-left pixel to read.
    if (image.isNull()) return image;
    QImage result = toArgb(image);
    // Read before the loop, which clears this very pixel. The comparison is exact, alpha included,
    // so near shades stay. On an image already keyed the pixel is transparent, so a second pass
    // removes nothing more.
    const QRgb background = result.pixel(0, result.height() - 1);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (line[x] == background) line[x] = qRgba(0, 0, 0, 0);
    }
    return result;
}

// Turns each pixel that is not fully transparent into the given colour but keeps its alpha, so
// soft edges stay soft.
QImage ItemDrawer::shadowImage(const QImage &image, const QColor &colour) {
    QImage result = keyedImage(image);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (qAlpha(line[x]) != 0) line[x] = qRgba(colour.red(), colour.green(), colour.blue(), qAlpha(line[x]));
    }
    return result;
}

// Averages the three channels to a grey and then mixes it half and half with the gutter colour.
// Pure red gives 255 / 3 = 85, and with a gutter channel of 219 the result is (85 + 219) / 2 =
// 152. Background pixels are skipped, so the gutter shows through them.
QImage ItemDrawer::greyedImage(const QImage &image, const QColor &gutter) {
    QImage result = keyedImage(image);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) == 0) continue;
            const int grey = (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
            line[x] = qRgba((grey + gutter.red()) / 2, (grey + gutter.green()) / 2, (grey + gutter.blue()) / 2,
                            qAlpha(pixel));
        }
    }
    return result;
}

QImage ItemDrawer::builtInMark(Mark mark) {
    static const QColor ink(Qt::black);
    static const QColor hotInk = fromBgr(0x6A240A);
    switch (mark) {
    case Mark::CheckBox: return drawCheckMark(ink);
    case Mark::HotCheckBox: return drawCheckMark(hotInk);
    case Mark::Radio: return drawRadioMark(ink);
    case Mark::HotRadio: return drawRadioMark(hotInk);
    }
    return {};
}

int ItemDrawer::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const {
    switch (metric) {
    // One pixel is the thickness of the frame drawn for PE_FrameMenu; fillMenuBackground reads
    // this metric and the horizontal margin to place the gutter.
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin: return 0;
    case PM_MenuVMargin: return 1;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ItemDrawer::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const {
    // A disabled item can be under the mouse, so it can show its own selected look.
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize ItemDrawer::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    // The cast gives null for an option of another type, which is then left to the base style.
    if (type != CT_MenuItem || !item) return QProxyStyle::sizeFromContents(type, option, size, widget);
    // The menu adds the widest shortcut to every item itself, so it is left out here.
    const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
    // The text holds caption and shortcut separated by a tab, and only the part before it is
    // measured. The incoming size is ignored for menu items.
    return itemSize(item->text.section(u'\t', 0, 0), QString(), separator);
}

void ItemDrawer::fillMenuBackground(QPainter *painter, const QRect &rect, const QRect &menuRect) const {
    const ItemColors colours = effectiveColors();
    painter->fillRect(rect, colours.menuFill);
    const int inset = pixelMetric(PM_MenuPanelWidth) + pixelMetric(PM_MenuHMargin);
    // Placed from the menu's left edge, not from the strip being painted, so that it meets the
    // gutter drawDropDownItem paints in each item. With a menu at 0 and height 22 it covers x from
    // 1 to 22.
    const QRect gutter(menuRect.left() + inset, rect.top(), itemHeight(), rect.height());
    // Cut to the strip, since a margin can be narrower than the gutter or lie beside it.
    painter->fillRect(gutter.intersected(rect), colours.gutter);
}

void ItemDrawer::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const {
    switch (element) {
    case PE_PanelMenu: fillMenuBackground(painter, option->rect, option->rect); return;
    case PE_FrameMenu: frameRect(painter, option->rect, effectiveColors().menuBorder); return;
    case PE_PanelMenuBar:
        // The Active group is asked for explicitly, so the bar keeps its colour when the window
        // loses focus.
        painter->fillRect(option->rect, option->palette.color(QPalette::Active, QPalette::Button));
        return;
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ItemDrawer::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    switch (element) {
    case CE_MenuItem:
        // Without a menu item option the case breaks out to the base style below.
        if (item) {
            drawDropDownItem(*item, painter);
            return;
        }
        break;
    case CE_MenuBarItem:
        if (item) {
            drawMenuBarItem(*item, painter, hasVisibleSubItems(widget, item->rect));
            return;
        }
        break;
    case CE_MenuEmptyArea:
    case CE_MenuHMargin:
    // The widget's own rectangle is passed as the menu, because the option covers just the strip
    // to fill.
    case CE_MenuVMargin: fillMenuBackground(painter, option->rect, widget ? widget->rect() : option->rect); return;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, option->palette.color(QPalette::Active, QPalette::Button));
        return;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ItemDrawer::drawMenuBarItem(const QStyleOptionMenuItem &item, QPainter *painter, bool hasSubItems) const {
    const ItemColors colours = effectiveColors();
    const QRect &rect = item.rect;
    const bool enabled = item.state & State_Enabled;
    const bool selected = item.state & State_Selected;
    // Sunken means the item's menu is open; selected without it, the mouse is over the item.
    // An item with nothing to open stays hot even while pressed.
    const bool hot = (item.state & State_MouseOver) || (selected && (!hasSubItems || !(item.state & State_Sunken)));
    const bool open = selected && !hot && enabled;

    painter->save();
    // A disabled item gets the plain bar background even under the mouse.
    if (hot && enabled) {
        painter->fillRect(rect, colours.selected);
        frameRect(painter, rect, colours.borderSelected);
    } else {
        painter->fillRect(rect, item.palette.color(QPalette::Active, QPalette::Button));
        if (open) {
            painter->setPen(colours.menuBorder);
            // Left, top and right edges only; the bottom stays open toward the menu that drops
            // down below it.
            painter->drawLine(rect.bottomLeft(), rect.topLeft());
            painter->drawLine(rect.topLeft(), rect.topRight());
            painter->drawLine(rect.topRight(), rect.bottomRight());
        }
    }

    QFont font = menuFont();
    // Sets bold on or off for each item, so a bold menu font shows as bold only on the default
    // item.
    font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
    const QFontMetrics metrics(font);
    // Measured without the accelerator marks, while drawText gets the raw text and turns the marks
    // into underlines itself.
    const int textWidth = metrics.horizontalAdvance(measureText(item.text));
    const int left = rect.left() + (rect.width() - textWidth) / 2;
    // In an item 22 high with a font height of 15 the text starts at 11 - 7 - 1 = 3 pixels below
    // the top.
    const int top = middleLine(rect) - metrics.height() / 2 - 1;
    painter->setFont(font);
    painter->setPen(enabled ? colours.text : colours.disabledText);
    painter->drawText(QRect(left, top, textWidth, metrics.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextDontClip,
                      item.text);
    painter->restore();
}

void ItemDrawer::drawDropDownItem(const QStyleOptionMenuItem &item, QPainter *painter) const {
    const ItemColors colours = effectiveColors();
    const int gutterWidth = itemHeight();
    const QRect &rect = item.rect;
    const bool enabled = item.state & State_Enabled;
    const bool selected = item.state & State_Selected;
    const bool separator = item.menuItemType == QStyleOptionMenuItem::Separator;

    painter->save();
    // A separator is excluded here so that it keeps its line when selected.
    if (selected && enabled && !separator) {
        painter->fillRect(rect, colours.selected);
        frameRect(painter, rect, colours.borderSelected);
    } else {
        painter->fillRect(QRect(rect.left(), rect.top(), gutterWidth, rect.height()), colours.gutter);
        painter->fillRect(rect.adjusted(gutterWidth, 0, 0, 0), colours.menuFill);
        // Drawn over the normal background, as a disabled item gets a frame but no highlight fill.
        if (selected && !enabled && m_drawDisabledSelRect) frameRect(painter, rect, colours.borderSelected);
    }

    if (separator) {
        const int lineLeft = rect.left() + gutterWidth;
        // QRect::right is the last pixel inside, so 1 is added: from 22 to the end of an item 160
        // wide the line is 138 pixels long.
        painter->fillRect(QRect(lineLeft, middleLine(rect), rect.right() + 1 - lineLeft, 1), colours.gutter);
    } else {
        drawItemImage(item, painter, colours, gutterWidth);
        drawItemText(item, painter, colours, gutterWidth);
    }
    painter->restore();
}

QImage ItemDrawer::itemImage(const QStyleOptionMenuItem &item, const QPainter *painter) const {
    if (item.icon.isNull()) return {};
    const int side = QProxyStyle::pixelMetric(PM_SmallIconSize);
    // Asking for the pixmap at the device's ratio keeps icons sharp on dense screens.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The Normal picture is requested even for a disabled item, because drawItemImage greys it
    // itself.
    return item.icon.pixmap(QSize(side, side), ratio, QIcon::Normal, item.checked ? QIcon::On : QIcon::Off).toImage();
}

void ItemDrawer::drawItemImage(const QStyleOptionMenuItem &item, QPainter *painter, const ItemColors &colours,
                               int gutterWidth) const {
    const QRect &rect = item.rect;
    const int middle = middleLine(rect);
    const bool enabled = item.state & State_Enabled;
    const bool hot = (item.state & State_Selected) && enabled;
    QImage image = itemImage(item, painter);
    bool shadow = false;

    if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked) {
        const bool radio = item.checkType == QStyleOptionMenuItem::Exclusive;
        // Left out under the selection, where the highlight already fills the item. For a gutter
        // of 22 the square is 20 wide and starts one pixel in.
        if (!(item.state & State_Selected) && enabled && (radio ? m_radioRect : m_checkboxRect)) {
            const int side = gutterWidth - 2;
            const QRect square(rect.left() + 1, middle - side / 2, side, side);
            painter->fillRect(square, colours.checkBoxRect);
            frameRect(painter, square, colours.borderSelected);
        }
        // An item's own icon takes precedence; the mark is drawn only when there is none.
        if (image.isNull())
            image =
                markImage(radio ? (hot ? Mark::HotRadio : Mark::Radio) : (hot ? Mark::HotCheckBox : Mark::CheckBox));
    } else {
        shadow = hot && m_imageShadows;
    }
    if (image.isNull()) return;

    // Both ways clear the background colour, since greyedImage keys the image first.
    image = enabled ? keyedImage(image) : greyedImage(image, colours.gutter);
    // Centring needs the logical size: 32 pixels at a ratio of 2 count as 16, which in a gutter of
    // 22 leaves 3 on the left.
    const QSize size = image.deviceIndependentSize().toSize();
    QPoint at(rect.left() + (gutterWidth - size.width()) / 2, middle - size.height() / 2);
    if (shadow) {
        // The shadow goes down first and the image over it. One moves a pixel down and right, the
        // other a pixel up and left, so they lie two pixels apart.
        painter->drawImage(at + QPoint(1, 1), shadowImage(image, darken(colours.selected, 20)));
        at -= QPoint(1, 1);
    }
    painter->drawImage(at, image);
}

// Leaves its font, pen and brush set on the painter; drawDropDownItem, which calls it, saves and
// restores the painter around the call.
void ItemDrawer::drawItemText(const QStyleOptionMenuItem &item, QPainter *painter, const ItemColors &colours,
                              int gutterWidth) const {
    const QRect &rect = item.rect;
    const int middle = middleLine(rect);
    const int right = rect.right() + 1;
    const bool enabled = item.state & State_Enabled;

    QFont font = menuFont();
    font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
    const QFontMetrics metrics(font);
    const int left = rect.left() + gutterWidth + 8;
    const int top = middle - metrics.height() / 2 - 1;
    const QColor ink = enabled ? colours.text : colours.disabledText;
    const int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    painter->setFont(font);
    painter->setPen(ink);

    const QString caption = item.text.section(u'\t', 0, 0);
    // Takes everything after the first tab, and is empty when the text has none.
    const QString shortcut = item.text.section(u'\t', 1);
    painter->drawText(QRect(left, top, right - left, metrics.height()), flags | Qt::AlignLeft | Qt::TextShowMnemonic,
                      caption);
    if (!shortcut.isEmpty())
        painter->drawText(QRect(left, top, right - 18 - left, metrics.height()), flags | Qt::AlignRight, shortcut);

    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The submenu arrow sits in the space kept free right of the shortcut column.
        const int tip = right - 8;
        const QPolygon arrow({QPoint(tip - 3, middle - 3), QPoint(tip, middle), QPoint(tip - 3, middle + 3)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawPolygon(arrow);
    }
}
