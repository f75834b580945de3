// The print engine of the main window: it takes a document from an editor,
// lays it out with the page layout and paints its pages onto any painter, the
// printer's and the preview's alike, so that both show the same pages.
#pragma once

#include "core/PageLayout.h"
#include "core/PrintOptions.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <memory>
#include <vector>

class Editor;
class QPainter;
class QPrinter;

class PrintEngine : public QObject {
public:
    // The one engine of `owner` (the main window), made on first use.
    static PrintEngine &of(QObject &owner);
    ~PrintEngine() override;

    PrintState &state() { return m_state; }
    PrintSettings &settings() { return m_state.settings; }

    // Takes text, font, tab width, highlighter colours and (with the option
    // "selected text only") the selection from `editor`; the job starts now.
    void load(Editor &editor);
    const PrintDocument &document() const { return m_doc; }

    // The printer the printer set-up dialog chose.
    QPrinter &printer();

    // The layout of the loaded document under the current settings, on the
    // printer's paper.
    PageLayout layout();
    int pageCount() { return layout().pageCount(); }
    MacroValues macros(int page, int pageCount) const;

    // Paints page `index` (0-based) of `layout` in layout units.
    void paintPage(QPainter &painter, const PageLayout &layout, int index);
    // Prints every page with the set number of copies; false when the
    // printer cannot be started.
    bool printTo(QPrinter &printer);

    // The paper size in layout units.
    static QSizeF pageSize(const QPrinter &printer);

private:
    explicit PrintEngine(QObject *owner);
    TextMeasure measure();
    QFont unitFont(const FontValue &f) const;
    double advance(char32_t c);
    void paintBand(QPainter &p, const HeaderFooter &part, const Band &band, const PageLayout &layout,
                   const MacroValues &values, const TextMeasure &m);
    void paintRow(QPainter &p, const PageLayout &layout, const PrintRow &row, double top);
    QColor styleColor(char style) const;

    PrintState &m_state;
    PrintDocument m_doc;
    QFont m_bodyFont;               // in layout units
    std::vector<double> m_advances; // of the body font, by character; < 0 not yet measured
    std::vector<QColor> m_styleColors;
    bool m_styled = false;
    QDateTime m_jobStart;
    std::unique_ptr<QPrinter> m_printer;
};
