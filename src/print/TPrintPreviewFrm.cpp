/*
 * Shows the laid-out document one page at a time, with zoom and page buttons. The pane keeps its
 * own layout, a 1-based page number and the last viewport size; the zoom mode and these give the
 * scale for both its widget size and its painting. The window turns button clicks and zoom choices
 * into calls on the pane, and the pane reports the current page back through onPage. start has to
 * run before the preview is used, as it fetches the first layout.
 */
#include "TPrintPreviewFrm.h"

#include "PrintEngine.h"
#include "app/Tmainfrm.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
constexpr int kGap = 12; // background round the page, pixels
}

// ---- the pane ---------------------------------------------------------------

PreviewPane::PreviewPane(PrintEngine &engine, QWidget *parent) : QWidget(parent), m_engine(engine) {
    setObjectName(QStringLiteral("PreviewPane"));
}

void PreviewPane::setMode(Mode mode, int percent) {
    m_mode = mode;
    // The fitting modes work out their own scale, so the percentage is stored only for Scale mode.
    if (mode == Mode::Scale) m_percent = percent;
    fit(m_viewport);
}

void PreviewPane::setBackground(const QColor &c) {
    m_background = c;
    update();
}

void PreviewPane::redraw() {
    m_layout = m_engine.layout();
    // The page number is kept across a new layout but may now be too high: page 9 of a document
    // that shrinks to 5 pages becomes 5. The clamp needs a page count of at least 1.
    m_page = std::clamp(m_page, 1, m_layout.pageCount());
    fit(m_viewport);
    if (onPage) onPage(m_page);
}

void PreviewPane::showPage(int page) {
    m_page = std::clamp(page, 1, m_layout.pageCount());
    update();
    if (onPage) onPage(m_page);
}

// Returns screen pixels per layout unit, or 0 while the layout has no page size; fit and
// paintEvent both use it, so size and drawing agree.
double PreviewPane::pixelsPerUnit() const {
    const QSizeF page = m_layout.page();
    if (page.isEmpty()) return 0;
    // The gap is taken off both sides, so a viewport 800 pixels wide leaves 776. The lower limit
    // of 1 keeps the scale positive in a tiny window.
    const double w = std::max(1, m_viewport.width() - 2 * kGap);
    const double h = std::max(1, m_viewport.height() - 2 * kGap);
    switch (m_mode) {
    // The smaller ratio is the one at which both width and height fit.
    case Mode::WholePage: return std::min(w / page.width(), h / page.height());
    case Mode::PageWidth: return w / page.width();
    case Mode::Scale: break;
    }
    // A point is 1/72 inch, so at 96 dpi and 100 percent a point takes 96 / 72 = 1.33 pixels,
    // shared among its kPerPoint units.
    return logicalDpiX() / (72.0 * PrintUnits::kPerPoint) * m_percent / 100.0;
}

void PreviewPane::fit(QSize viewport) {
    m_viewport = viewport;
    const QSizeF page = m_layout.page() * pixelsPerUnit();
    // The pane is never smaller than the viewport, which leaves room to centre a small page; a
    // page 1000 pixels wide in an 800 pixel viewport makes it 1024 wide, and the area scrolls.
    resize(std::max(viewport.width(), int(page.width()) + 2 * kGap),
           std::max(viewport.height(), int(page.height()) + 2 * kGap));
    update();
}

void PreviewPane::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    const double scale = pixelsPerUnit();
    const QSizeF page = m_layout.page() * scale;
    if (page.isEmpty()) return;
    // Centred across but fixed at the gap from the top: a 600 pixel page in a 1000 pixel pane
    // starts at x = 200.
    const QPointF origin(std::max(double(kGap), (width() - page.width()) / 2), kGap);
    p.fillRect(QRectF(origin + QPointF(3, 3), page), Qt::darkGray); // the page's shadow
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Moving comes before scaling because the origin is in pixels; after scale it would be
    // multiplied too. From here on the painter works in layout units.
    p.translate(origin);
    p.scale(scale, scale);
    // The pane counts pages from 1, the engine from 0.
    m_engine.paintPage(p, m_layout, m_page - 1);
}

// ---- the window -------------------------------------------------------------

TPrintPreviewFrm::TPrintPreviewFrm(Tmainfrm &main, PrintEngine &engine)
    : QDialog(&main), m_main(main), m_engine(engine) {
    setObjectName(QStringLiteral("PrintPreviewFrm"));
    setWindowTitle(tr("Print preview"));
    setModal(true);
    // Its normal size is the work area too, for a desktop that does not
    // maximise windows.
    if (QScreen *screen = main.screen()) setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    UserScaleBtn = tool(QStringLiteral("UserScaleBtn"), tr("User scale"), [this] { userScale(); });
    bar->addWidget(UserScaleBtn);
    cbZoom = new QComboBox(bar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setEditable(true);
    // Keeps typed scales out of the list, because applyZoom tells the entries apart by their
    // index.
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    cbZoom->addItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100"),
                      QStringLiteral("200"), QStringLiteral("400"), tr("Whole page"), tr("Page width")});
    connect(cbZoom, &QComboBox::activated, this, [this](int index) { applyZoom(index); });
    bar->addWidget(cbZoom);
    bar->addSeparator();
    // These actions use `preview`, which is created further down; they capture `this` and read the
    // pointer only on a click.
    FirstBtn = tool(QStringLiteral("FirstBtn"), tr("First"), [this] { navigate(1); });
    PreviousBtn = tool(QStringLiteral("PreviousBtn"), tr("Previous"), [this] { navigate(preview->page() - 1); });
    NextBtn = tool(QStringLiteral("NextBtn"), tr("Next"), [this] { navigate(preview->page() + 1); });
    LastBtn = tool(QStringLiteral("LastBtn"), tr("Last"), [this] { navigate(preview->pageCount()); });
    for (QToolButton *b : {FirstBtn, PreviousBtn, NextBtn, LastBtn}) bar->addWidget(b);
    bar->addSeparator();
    ColorBtn = tool(QStringLiteral("ColorBtn"), tr("Color"), [this] {
        if (const auto c = m_main.dialogs().color(this, preview->background())) preview->setBackground(*c);
    });
    PageSetupBtn = tool(QStringLiteral("PageSetupBtn"), tr("Page setup"), [this] {
        m_main.actions().execute(QStringLiteral("actPageSetUp"));
        // The pane paints from its own copy of the layout, so changed settings show only after a
        // new one is fetched.
        preview->redraw();
    });
    PrintBtn = tool(QStringLiteral("PrintBtn"), tr("Print"), [this] {
        if (!m_engine.printTo(m_engine.printer())) m_main.showError(tr("The printer cannot be started."));
    });
    CloseBtn = tool(QStringLiteral("CloseBtn"), tr("Close"), [this] { reject(); });
    for (QToolButton *b : {ColorBtn, PageSetupBtn, PrintBtn, CloseBtn}) bar->addWidget(b);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PreviewArea"));
    preview = new PreviewPane(engine, m_scroll);
    m_scroll->setWidget(preview);
    // Called from redraw and showPage, so the page panel follows both.
    preview->onPage = [this](int page) { showPosition(page); };
    m_scroll->viewport()->installEventFilter(this);

    Stat = new QStatusBar(this);
    Stat->setObjectName(QStringLiteral("Stat"));
    Stat->setSizeGripEnabled(false);
    pagePanel = new QLabel(Stat);
    pagePanel->setFixedWidth(150);
    pagePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    hintPanel = new QLabel(Stat);
    Stat->addWidget(pagePanel);
    Stat->addWidget(hintPanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(Stat);
}

QToolButton *TPrintPreviewFrm::tool(const QString &name, const QString &hint, const std::function<void()> &action) {
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(hint);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    // Every tool button's action runs through the main window's guard, including userScale, which
    // can throw.
    connect(b, &QToolButton::clicked, this, [this, action] { m_main.guard().run(action); });
    return b;
}

// The layout comes first, since the page clamp and the scale depend on it. Index 3 is the "100"
// entry; setting it in code does not emit activated, so applyZoom is called directly.
void TPrintPreviewFrm::start() {
    preview->redraw();
    preview->showPage(1);
    cbZoom->setCurrentIndex(3);
    applyZoom(3);
}

void TPrintPreviewFrm::applyZoom(int index) {
    // Runs parallel to the first six combo box entries, with 6 and 7 as the two fitting modes.
    // Other indexes, such as -1 for no selection, change nothing.
    static constexpr int percents[] = {25, 50, 75, 100, 200, 400};
    if (index >= 0 && index < 6)
        preview->setMode(PreviewPane::Mode::Scale, percents[index]);
    else if (index == 6)
        preview->setMode(PreviewPane::Mode::WholePage);
    else if (index == 7)
        preview->setMode(PreviewPane::Mode::PageWidth);
}

void TPrintPreviewFrm::userScale() {
    const QString text = cbZoom->currentText();
    // Digits only: "150" passes, while "12.5", "-5" and "Whole page" get the message.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            m_main.showMessage(tr("Type valid scale!"));
            return;
        }
    bool ok = false;
    const int percent = text.toInt(&ok);
    // Reached by an empty text, which the loop lets through, and by a number too large for an int.
    if (!ok) throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    preview->setMode(PreviewPane::Mode::Scale, std::clamp(percent, kMinScale, kMaxScale));
}

// The page may lie outside the document, as showPage clamps it; the buttons are updated afterwards
// from the page really shown.
void TPrintPreviewFrm::navigate(int page) {
    preview->showPage(page);
    updateNavigation();
}

// In a one-page document both flags are true and all four buttons are disabled.
void TPrintPreviewFrm::updateNavigation() {
    const bool first = preview->page() <= 1;
    const bool last = preview->page() >= preview->pageCount();
    FirstBtn->setEnabled(!first);
    PreviousBtn->setEnabled(!first);
    LastBtn->setEnabled(!last);
    NextBtn->setEnabled(!last);
}

void TPrintPreviewFrm::showPosition(int page) {
    pagePanel->setText(QStringLiteral("  ") + tr("Page: ") + QString::number(page) + tr(" from ")
                       + QString::number(preview->pageCount()));
}

bool TPrintPreviewFrm::event(QEvent *e) {
    if (e->type() == QEvent::StatusTip) {
        hintPanel->setText(static_cast<QStatusTipEvent *>(e)->tip());
        // Marks the tip as handled so that it does not travel on to the parent window. An empty
        // tip clears the panel.
        return true;
    }
    return QDialog::event(e);
}

bool TPrintPreviewFrm::eventFilter(QObject *watched, QEvent *e) {
    // The page is sized and centred for the area that shows it.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize) preview->fit(m_scroll->viewport()->size());
    // The resize is only observed; passing it on lets the scroll area handle it as well.
    return QDialog::eventFilter(watched, e);
}
