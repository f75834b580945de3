// Tab strip of the documents.
#include "DocTabs.h"

#include "TEditFrm.h"

#include <QSignalBlocker>

// Keeps one tab per document window with the window's pointer as the tab's data, so lookups in
// both directions go through documentAt. A tab chosen by the user goes out as documentSelected; a
// window activated elsewhere comes in through followDocument, which sends nothing back. A window
// must leave through removeDocument while it still exists, because lookups cast the stored
// pointers.
DocTabs::DocTabs(QWidget *parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("docs"));
    setExpanding(false);
    setDocumentMode(true);
    setElideMode(Qt::ElideMiddle);
    setUsesScrollButtons(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (TEditFrm *w = documentAt(index)) emit documentSelected(w);
    });
    // A click on the tab that is already selected still shows its window
    // (it may be minimised or behind another one).
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on another tab fails this test, as the selection has not moved yet;
        // currentChanged reports that one.
        if (index == currentIndex())
            if (TEditFrm *w = documentAt(index)) emit documentSelected(w);
    });
}

int DocTabs::addDocument(TEditFrm *window) {
    const int i = addTab(window->markedName());
    // The first tab of an empty bar becomes current inside addTab, before this data is set, so
    // documentAt gives null and no documentSelected goes out.
    setTabData(i, QVariant::fromValue<QObject *>(window));
    setTabToolTip(i, window->caption());
    connect(window, &TEditFrm::stateChanged, this, [this](TEditFrm *w) { renameDocument(w); });
    return i;
}

TEditFrm *DocTabs::documentAt(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return qobject_cast<TEditFrm *>(tabData(index).value<QObject *>());
}

int DocTabs::indexOf(const TEditFrm *window) const {
    for (int i = 0; i < count(); ++i)
        if (documentAt(i) == window) return i;
    return -1;
}

void DocTabs::renameDocument(const TEditFrm *window, const QString &) {
    if (const int i = indexOf(window); i >= 0) {
        setTabText(i, window->markedName());
        setTabToolTip(i, window->caption());
    }
}

void DocTabs::removeDocument(const TEditFrm *window) {
    if (const int i = indexOf(window); i >= 0) {
        disconnect(window, nullptr, this, nullptr);
        removeTab(i);
    }
}

void DocTabs::followDocument(const TEditFrm *window) {
    const int i = indexOf(window);
    if (i < 0 || i == currentIndex()) return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(i);
}
