// The tab strip of the tag pages: the tabs wrap onto further rows when they
// do not fit in one, and the row of the current tab stands next to the pages.
#pragma once

#include <QTabBar>

class QTabWidget;

class TagPageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TagPageTabBar(QWidget *parent = nullptr);

    // Gives `pages`, which must have no tabs yet, this tab strip.
    static TagPageTabBar *install(QTabWidget &pages);

    // Where each tab is drawn, by tab index, for the bar's width.
    QRect rowTabRect(int index) const;
    int rowCount() const { return rowsFor(width()).count; }
    // The height of one row of tabs.
    int rowHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rowCountChanged(int rows);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;
    void tabLayoutChange() override;

private:
    struct Rows {
        int count = 1;
        QList<QRect> rects; // by tab index
    };
    // The tab indices of each row, in order, for rows of at most `width`
    // pixels (a tab wider than that has a row of its own).
    QList<QList<int>> linesFor(int width) const;
    // Where the tabs stand: the rows of linesFor, the current tab's last,
    // each filled to the full width when there are several.
    Rows rowsFor(int width) const;
    // The width the bar gets: its tab widget's, when it has one.
    int availableWidth() const;
    int tabAtPoint(const QPoint &pos) const;
    int m_rows = 1;
    int m_hovered = -1;
};
