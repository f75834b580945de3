// A status-bar panel whose text, when it does not fit, loses its beginning
// rather than its end: the numbers at the end of the panels stay readable.
#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyleOption>

class StatusPanel : public QLabel {
public:
    using QLabel::QLabel;

    void setPanelText(const QString &text) {
        setText(text);
        setToolTip(text);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QRect area = contentsRect().adjusted(indent() > 0 ? indent() : 0, 0, 0, 0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideLeft, area.width());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, int(alignment()), shown);
    }
};
