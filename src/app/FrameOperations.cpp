// The main window's operations on its own frame: bars and panes, the
// arrangement of the document windows, autosave. Subsystems ask for these by
// name instead of reaching for the widgets.
#include "Tmainfrm.h"

#include "TEditFrm.h"

#include <QAction>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace {

const char *commandOf(Tmainfrm::Bar bar) {
    switch (bar) {
    case Tmainfrm::Bar::Cool: return "actCoolBar";
    case Tmainfrm::Bar::Main: return "actMainToolBar";
    case Tmainfrm::Bar::Tags: return "actTagToolBar";
    case Tmainfrm::Bar::Status1: return "actStatusBar";
    case Tmainfrm::Bar::Status2: return "actStatusBar2";
    case Tmainfrm::Bar::Validator: return "actValid";
    }
    return "";
}

// The windows an arrangement moves. Arranging takes them out of the
// maximised state they are made in.
QList<QMdiSubWindow *> arrangedWindows(QMdiArea &area) {
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area.subWindowList(QMdiArea::CreationOrder)) {
        if (w->isHidden() || w->isMinimized()) continue;
        if (w->isMaximized()) w->showNormal();
        windows << w;
    }
    return windows;
}

// Each window takes the full width, one above the other (horizontally), or
// the full height, side by side; the last takes the pixels the division
// leaves over.
void tile(QMdiArea &area, bool horizontally) {
    const QList<QMdiSubWindow *> windows = arrangedWindows(area);
    if (windows.isEmpty()) return;
    const QRect space = area.viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QRect r = space;
        if (horizontally) {
            const int h = space.height() / n;
            r.setTop(space.top() + i * h);
            r.setHeight(i == n - 1 ? space.height() - i * h : h);
        } else {
            const int w = space.width() / n;
            r.setLeft(space.left() + i * w);
            r.setWidth(i == n - 1 ? space.width() - i * w : w);
        }
        windows[i]->setGeometry(r);
    }
}

} // namespace

QWidget *Tmainfrm::barWidget(Bar bar) const {
    switch (bar) {
    case Bar::Cool: return CoolBar;
    case Bar::Main: return MainBar;
    case Bar::Tags: return pcTag->count() > 0 ? pcTag : nullptr; // no pages, nothing to show
    case Bar::Status1: return StatusBar1;
    case Bar::Status2: return StatusBar2;
    case Bar::Validator: return m_validatorPane;
    }
    return nullptr;
}

bool Tmainfrm::isBarShown(Bar bar) const {
    const QWidget *w = barWidget(bar);
    return w && !w->isHidden();
}

void Tmainfrm::showBar(Bar bar, bool shown) {
    if (QWidget *w = barWidget(bar)) w->setVisible(shown);
    if (QAction *a = m_actions->action(QLatin1String(commandOf(bar)))) a->setChecked(shown);
}

void Tmainfrm::toggleBar(Bar bar) {
    if (QWidget *w = barWidget(bar)) w->setVisible(w->isHidden());
    // The validator pane comes back 0 pixels high; the user drags the splitter to open it.
    if (bar == Bar::Validator) Splitter1->setSizes({Splitter1->height(), 0});
    if (QAction *a = m_actions->action(QLatin1String(commandOf(bar)))) a->setChecked(!a->isChecked());
}

void Tmainfrm::setValidatorView(QWidget *view) { m_validatorPane->layout()->addWidget(view); }

void Tmainfrm::activateDocument(TEditFrm *doc) { m_mdi->setActiveSubWindow(doc); }

void Tmainfrm::arrangeDocuments(Arrangement arrangement) {
    switch (arrangement) {
    case Arrangement::Cascade:
        arrangedWindows(*m_mdi);
        m_mdi->cascadeSubWindows();
        break;
    case Arrangement::TileHorizontally: tile(*m_mdi, true); break;
    case Arrangement::TileVertically: tile(*m_mdi, false); break;
    }
}

bool Tmainfrm::isAutosaving() const { return ASTimer->isActive(); }

void Tmainfrm::setAutosaving(bool on) {
    if (on)
        ASTimer->start();
    else
        ASTimer->stop();
}

int Tmainfrm::autosaveInterval() const { return ASTimer->interval(); }

void Tmainfrm::setAutosaveInterval(int milliseconds) { ASTimer->setInterval(milliseconds); }
