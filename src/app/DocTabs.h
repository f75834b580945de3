// The tab strip of open documents: one tab per document window, carrying the
// window as its object. Selecting a tab brings its window to the front; the
// selection does not follow other ways of activating a window.
#pragma once

#include <QTabBar>

class TEditFrm;

class DocTabs : public QTabBar {
    Q_OBJECT
public:
    explicit DocTabs(QWidget *parent = nullptr);

    int addDocument(TEditFrm *window, const QString &text);
    int indexOf(const TEditFrm *window) const;
    TEditFrm *documentAt(int index) const;
    void renameDocument(const TEditFrm *window, const QString &text);
    void removeDocument(const TEditFrm *window);

signals:
    void documentSelected(TEditFrm *window);
};
