// The tab strip, the title and the status panels following the active document.
#include "DocumentIndicators.h"

#include "DocTabs.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

#include <QEvent>

#include <algorithm>

namespace {

// The smallest number no other open untitled document carries.
int freeUntitledNumber(const QList<TEditFrm *> &documents, const TEditFrm *except) {
    for (int n = 1;; ++n) {
        const bool taken = std::any_of(documents.cbegin(), documents.cend(), [&](const TEditFrm *d) {
            return d != except && d->caption().isEmpty() && d->untitledNumber() == n;
        });
        if (!taken) return n;
    }
}

} // namespace

DocumentIndicators::DocumentIndicators(Tmainfrm &main) : QObject(&main), m_main(main) {
    setObjectName(QStringLiteral("DocumentIndicators"));
    connect(&main, &Tmainfrm::documentActivated, this, &DocumentIndicators::activated);
    // The area also writes the title while a document is maximised; the
    // title is put back to ours after every change.
    main.installEventFilter(this);
    updateTitle();
}

void DocumentIndicators::addDocument(TEditFrm *doc) {
    if (doc->caption().isEmpty()) doc->setUntitledNumber(freeUntitledNumber(m_main.documents(), doc));
    connect(doc, &TEditFrm::stateChanged, this, [this](TEditFrm *d) {
        if (d == m_shown) showDocument(d);
    });
    connect(doc->Edit, &Editor::slowLineUnwrapped, this, [this, doc] {
        if (doc == m_shown)
            m_main.setStatusPanel(2, tr("%1 (a very long line: word wrap off)").arg(doc->displayName()));
    });
    connect(doc, &TEditFrm::closing, this, &DocumentIndicators::queueRefresh);
    connect(doc, &QObject::destroyed, this, &DocumentIndicators::queueRefresh);
}

QString DocumentIndicators::title() const {
    const QString program = QString::fromLatin1(Tmainfrm::kTitle);
    return m_shown ? QStringLiteral("%1 - [%2]").arg(program, m_shown->windowTitle()) : program;
}

void DocumentIndicators::activated(TEditFrm *doc) {
    // No document is reported while the main window is not active; the
    // last active document is still the one commands act on.
    if (!doc) {
        queueRefresh();
        return;
    }
    m_main.docs()->followDocument(doc);
    showDocument(doc);
}

// Closing a window is over only once it is gone from the area.
void DocumentIndicators::queueRefresh() {
    if (m_refreshQueued) return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void DocumentIndicators::refresh() {
    TEditFrm *doc = m_main.activeDocument();
    if (doc && !doc->isHidden()) { // a closed window is hidden until it goes
        m_main.docs()->followDocument(doc);
        showDocument(doc);
    } else {
        showNoDocument();
    }
}

void DocumentIndicators::showDocument(TEditFrm *doc) {
    m_shown = doc;
    doc->writeCaretPanel();
    m_main.setStatusPanel(1, m_main.languageNameOf(doc));
    m_main.setStatusPanel(2, doc->displayName());
    updateTitle();
}

void DocumentIndicators::showNoDocument() {
    m_shown = nullptr;
    m_main.clearStatusPanels();
    updateTitle();
}

void DocumentIndicators::updateTitle() {
    const QString wanted = title();
    if (m_main.windowTitle() != wanted) m_main.setWindowTitle(wanted);
}

bool DocumentIndicators::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &m_main && event->type() == QEvent::WindowTitleChange && m_main.windowTitle() != title())
        QMetaObject::invokeMethod(this, &DocumentIndicators::updateTitle, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
