// The wrapping tab strip of the tag pages.
#include "TagPageTabBar.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabWidget>

namespace {

// QTabWidget lets only its subclasses change its tab bar, and the main
// window's pages are a plain QTabWidget. A pointer to the member named
// through a subclass may be applied to any QTabWidget.
struct TabBarSetter : QTabWidget {
    static void set(QTabWidget &pages, QTabBar *bar) { (pages.*(&TabBarSetter::setTabBar))(bar); }
};

} // namespace

TagPageTabBar::TagPageTabBar(QWidget *parent) : QTabBar(parent) {
    setUsesScrollButtons(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setDrawBase(false);
    setMouseTracking(true);
    // Another current tab may bring another row next to the pages.
    connect(this, &QTabBar::currentChanged, this, qOverload<>(&QWidget::update));
}

TagPageTabBar *TagPageTabBar::install(QTabWidget &pages) {
    if (pages.count() > 0) return nullptr; // a tab widget takes a new bar only while empty
    auto *bar = new TagPageTabBar(&pages);
    TabBarSetter::set(pages, bar);
    return bar;
}

int TagPageTabBar::rowHeight() const {
    int height = 0;
    for (int i = 0; i < count(); ++i) height = std::max(height, tabSizeHint(i).height());
    return height;
}

int TagPageTabBar::availableWidth() const {
    const QWidget *pages = parentWidget();
    return pages ? pages->width() : width();
}

QList<QList<int>> TagPageTabBar::linesFor(int width) const {
    QList<QList<int>> lines(1);
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = tabSizeHint(i).width();
        if (used > 0 && used + w > width) {
            lines.append(QList<int>());
            used = 0;
        }
        lines.last().append(i);
        used += w;
    }
    return lines;
}

TagPageTabBar::Rows TagPageTabBar::rowsFor(int width) const {
    const QList<QList<int>> lines = linesFor(width);
    const int height = rowHeight();
    Rows rows;
    rows.count = int(lines.size());
    rows.rects.resize(count());
    // The row of the current tab goes last, next to the pages; the others
    // keep their order around it, as multi-row tabs do.
    int currentRow = 0;
    for (int r = 0; r < rows.count; ++r)
        if (lines[r].contains(currentIndex())) currentRow = r;
    for (int r = 0; r < rows.count; ++r) {
        const int top = (r - currentRow - 1 + 2 * rows.count) % rows.count * height;
        const QList<int> &line = lines[r];
        int natural = 0;
        for (int i : line) natural += tabSizeHint(i).width();
        // Rows of a wrapped strip fill its width: the extra shared out
        // evenly, the remainder to the first tabs.
        const int extra = rows.count > 1 ? std::max(0, width - natural) : 0;
        int x = 0;
        for (int k = 0; k < line.size(); ++k) {
            const int share = extra / int(line.size()) + (k < extra % int(line.size()) ? 1 : 0);
            const int w = tabSizeHint(line[k]).width() + share;
            rows.rects[line[k]] = QRect(x, top, w, height);
            x += w;
        }
    }
    return rows;
}

QRect TagPageTabBar::rowTabRect(int index) const {
    const Rows rows = rowsFor(width());
    return index >= 0 && index < rows.rects.size() ? rows.rects[index] : QRect();
}

QSize TagPageTabBar::sizeHint() const {
    int total = 0;
    for (int i = 0; i < count(); ++i) total += tabSizeHint(i).width();
    const int width = std::min(total, std::max(1, availableWidth()));
    return {width, rowsFor(width).count * rowHeight()};
}

QSize TagPageTabBar::minimumSizeHint() const {
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, tabSizeHint(i).width());
    return {widest, sizeHint().height()};
}

int TagPageTabBar::tabAtPoint(const QPoint &pos) const {
    const Rows rows = rowsFor(width());
    for (int i = 0; i < rows.rects.size(); ++i)
        if (rows.rects[i].contains(pos)) return i;
    return -1;
}

void TagPageTabBar::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    const Rows rows = rowsFor(width());
    // The current tab last: styles draw it over its neighbours.
    QList<int> order;
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) order << i;
    if (currentIndex() >= 0) order << currentIndex();
    for (int i : std::as_const(order)) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.rect = rows.rects[i];
        // Each row is a strip of its own for the style's tab shapes.
        const auto sameRow = [&](int j) { return j >= 0 && j < count() && rows.rects[j].top() == option.rect.top(); };
        const bool first = !sameRow(i - 1), last = !sameRow(i + 1);
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        option.selectedPosition = sameRow(i - 1) && i - 1 == currentIndex()   ? QStyleOptionTab::PreviousIsSelected
                                  : sameRow(i + 1) && i + 1 == currentIndex() ? QStyleOptionTab::NextIsSelected
                                                                              : QStyleOptionTab::NotAdjacent;
        option.state.setFlag(QStyle::State_MouseOver, i == m_hovered);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void TagPageTabBar::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const int index = tabAtPoint(e->position().toPoint());
    if (index < 0) return;
    setCurrentIndex(index);
    emit tabBarClicked(index);
    update();
}

// The base class would move or scroll tabs by its own one-row layout.
void TagPageTabBar::mouseMoveEvent(QMouseEvent *e) {
    const int hovered = tabAtPoint(e->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void TagPageTabBar::mouseReleaseEvent(QMouseEvent *) {}

bool TagPageTabBar::event(QEvent *e) {
    switch (e->type()) {
    case QEvent::Leave:
        m_hovered = -1;
        update();
        break;
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::ToolTip: return true; // the base class finds tabs by its own one-row layout
    default: break;
    }
    return QTabBar::event(e);
}

void TagPageTabBar::resizeEvent(QResizeEvent *e) {
    QTabBar::resizeEvent(e);
    const int rows = rowCount();
    if (rows != m_rows) {
        m_rows = rows;
        emit rowCountChanged(rows);
    }
}

void TagPageTabBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}
