// Tab strip of the documents.
#include "DocTabs.h"

#include "TEditFrm.h"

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
}

int DocTabs::addDocument(TEditFrm *window, const QString &text) {
    const int i = addTab(text);
    setTabData(i, QVariant::fromValue<QObject *>(window));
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

void DocTabs::renameDocument(const TEditFrm *window, const QString &text) {
    if (const int i = indexOf(window); i >= 0) setTabText(i, text);
}

void DocTabs::removeDocument(const TEditFrm *window) {
    if (const int i = indexOf(window); i >= 0) removeTab(i);
}
