// The menu drawer: a style that draws menu bars and drop-down menus flat, with an image gutter.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QProxyStyle>
#include <QStringList>

class QPalette;
class QStyleOptionMenuItem;

// The eight colours the drawer paints with, in role order 0 to 7.
struct ItemColors {
    QColor menuBorder;     // 0: frame around a drop-down menu, open menu-bar item
    QColor menuFill;       // 1: background right of the gutter
    QColor gutter;         // 2: image column, separators
    QColor selected;       // 3: fill of the item under the mouse
    QColor borderSelected; // 4: frame of the item under the mouse, check square
    QColor text;           // 5
    QColor disabledText;   // 6
    QColor checkBoxRect;   // 7: fill of the square behind a check mark

    // The drawer's own colours, used when system colours are off.
    static ItemColors defaults();
    // The colours derived from the desktop's colours in `palette`.
    static ItemColors fromSystem(const QPalette &palette);

    bool operator==(const ItemColors &) const = default;
};

// Images of the check and radio marks; an empty one stands for the built-in mark.
struct ItemBitmaps {
    QImage checkBox;
    QImage hotCheckBox;
    QImage radio;
    QImage hotRadio;
};

class ItemDrawer : public QProxyStyle {
    Q_OBJECT

public:
    enum class Mark { CheckBox, HotCheckBox, Radio, HotRadio };

    explicit ItemDrawer(QObject *owner = nullptr);
    ~ItemDrawer() override;

    // Object names of the menus that activate() hooks, matched without regard to case.
    QStringList menus() const { return m_menus; }
    void setMenus(const QStringList &names) { m_menus = names; }

    // The colours kept for when system colours are off.
    ItemColors colors() const { return m_colors; }
    void setColors(const ItemColors &colors);
    // The colours actually painted with.
    ItemColors effectiveColors() const;

    ItemBitmaps bitmaps() const { return m_bitmaps; }
    void setBitmaps(const ItemBitmaps &bitmaps);
    // The image drawn for a mark: the one in bitmaps(), or the built-in one when that is empty.
    QImage markImage(Mark mark) const;

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool useSystemColors() const { return m_useSystemColors; }
    void setUseSystemColors(bool on);
    bool useSystemFont() const { return m_useSystemFont; }
    void setUseSystemFont(bool on);
    bool imageShadows() const { return m_imageShadows; }
    void setImageShadows(bool on);
    bool checkboxRect() const { return m_checkboxRect; }
    void setCheckboxRect(bool on);
    bool radioRect() const { return m_radioRect; }
    void setRadioRect(bool on);
    bool drawDisabledSelRect() const { return m_drawDisabledSelRect; }
    void setDrawDisabledSelRect(bool on);

    // The font menus are drawn in: the desktop's menu font, or font().
    QFont menuFont() const;
    // Item height H, which is also the gutter width.
    int itemHeight() const;

    // Hooks every menu named in menus() that an open window holds; names without a menu are skipped.
    void activate();
    bool isActive() const { return m_active; }

    // Draws `menuOrMenuBar` and every submenu reachable from it, now and when added later.
    // Only that widget tree changes style; the rest of the application keeps its own.
    void install(QWidget *menuOrMenuBar);

    // Width and height of a drop-down item, shortcut column included.
    QSize itemSize(const QString &caption, const QString &shortcut, bool separator) const;

    // Colour arithmetic and image treatments the drawer is built from.
    static QColor lighten(const QColor &colour, int percent);
    static QColor darken(const QColor &colour, int percent);
    // A caption as measured: "&" marks dropped, "&&" kept as one "&".
    static QString measureText(const QString &caption);
    // Pixels equal to the bottom-left pixel become transparent.
    static QImage keyedImage(const QImage &image);
    // Every pixel that is not background painted in `colour`; the background transparent.
    static QImage shadowImage(const QImage &image, const QColor &colour);
    // The disabled look: each pixel's grey value averaged with `gutter`, channel by channel.
    static QImage greyedImage(const QImage &image, const QColor &gutter);
    static QImage builtInMark(Mark mark);

    // QStyle
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hookSubmenus(QWidget *menuOrMenuBar);
    void refreshInstalled();
    void fillMenuBackground(QPainter *painter, const QRect &rect, const QRect &menuRect) const;
    void drawMenuBarItem(const QStyleOptionMenuItem &item, QPainter *painter, bool hasSubItems) const;
    void drawDropDownItem(const QStyleOptionMenuItem &item, QPainter *painter) const;
    void drawItemImage(const QStyleOptionMenuItem &item, QPainter *painter, const ItemColors &colours,
                       int gutterWidth) const;
    void drawItemText(const QStyleOptionMenuItem &item, QPainter *painter, const ItemColors &colours,
                      int gutterWidth) const;
    QImage itemImage(const QStyleOptionMenuItem &item, const QPainter *painter) const;

    QStringList m_menus;
    ItemColors m_colors = ItemColors::defaults();
    ItemBitmaps m_bitmaps;
    QFont m_font;
    bool m_useSystemColors = true;
    bool m_useSystemFont = true;
    bool m_imageShadows = true;
    bool m_checkboxRect = true;
    bool m_radioRect = false;
    bool m_drawDisabledSelRect = true;
    bool m_active = false;
    QList<QPointer<QWidget>> m_installed;
};
