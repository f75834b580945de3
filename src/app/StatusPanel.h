// A status-bar panel that stays readable when narrow: a text that does not
// fit gives way to its short form, and what still does not fit loses its
// beginning rather than its end, so the numbers at the end stay readable.
// The tool tip always holds the whole text.
#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyleOption>

class StatusPanel : public QLabel {
public:
    using QLabel::QLabel;

    void setPanelText(const QString &text, const QString &compact = {}) {
        m_compact = compact;
        setText(text);
        setToolTip(text);
        update();
    }

    // The text as drawn at the panel's present width.
    QString shownText() const {
        const int width = textArea().width();
        const QFontMetrics metrics = fontMetrics();
        if (metrics.horizontalAdvance(text()) <= width || m_compact.isEmpty())
            return metrics.elidedText(text(), Qt::ElideLeft, width);
        return metrics.elidedText(m_compact, Qt::ElideLeft, width);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(textArea(), int(alignment()), shownText());
    }

private:
    QString m_compact;

    QRect textArea() const { return contentsRect().adjusted(indent() > 0 ? indent() : 0, 0, 0, 0); }
};
