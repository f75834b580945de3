// "Print preview": the pages of the print engine on screen, with zoom, page
// navigation, a background colour, page setup and printing.
#pragma once

#include "core/PageLayout.h"

#include <QColor>
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QStatusBar;
class QToolButton;
class PrintEngine;
class Tmainfrm;

// The page shown at a scale, on its background.
class PreviewPane : public QWidget {
public:
    PreviewPane(PrintEngine &engine, QWidget *parent);

    enum class Mode { Scale, WholePage, PageWidth };
    void setMode(Mode mode, int percent = 100);
    Mode mode() const { return m_mode; }
    int scalePercent() const { return m_percent; }
    void setBackground(const QColor &c);
    QColor background() const { return m_background; }

    // Lays the document out again with the current settings.
    void redraw();
    int page() const { return m_page; } // 1-based
    int pageCount() const { return m_layout.pageCount(); }
    void showPage(int page);
    // Sizes the pane for the viewport it shows in.
    void fit(QSize viewport);

    std::function<void(int)> onPage; // the page event

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    double pixelsPerUnit() const;

    PrintEngine &m_engine;
    PageLayout m_layout;
    Mode m_mode = Mode::Scale;
    int m_percent = 100;
    int m_page = 1;
    QSize m_viewport;
    QColor m_background = Qt::gray;
};

class TPrintPreviewFrm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinScale = 10, kMaxScale = 1000;

    TPrintPreviewFrm(Tmainfrm &main, PrintEngine &engine);

    // Step 3 of opening: first page, zoom item 3, redraw.
    void start();
    void applyZoom(int index);
    void userScale();
    void navigate(int page);
    void updateNavigation();

    QComboBox *cbZoom = nullptr;
    QToolButton *UserScaleBtn = nullptr, *FirstBtn = nullptr, *LastBtn = nullptr, *PreviousBtn = nullptr,
                *NextBtn = nullptr, *ColorBtn = nullptr, *PageSetupBtn = nullptr, *PrintBtn = nullptr,
                *CloseBtn = nullptr;
    QStatusBar *Stat = nullptr;
    QLabel *pagePanel = nullptr, *hintPanel = nullptr;
    PreviewPane *preview = nullptr;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QToolButton *tool(const QString &name, const QString &hint, const std::function<void()> &action);
    void showPosition(int page);

    Tmainfrm &m_main;
    PrintEngine &m_engine;
    QScrollArea *m_scroll = nullptr;
};
