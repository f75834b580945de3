// The tab strip of open documents: one tab per document window, carrying the
// window as its object and showing its name with the modified mark. A click
// on a tab brings its window to the front; the selection follows the active
// window however it became active.
#pragma once

#include <QTabBar>

class TEditFrm;

class DocTabs : public QTabBar {
    Q_OBJECT
public:
    explicit DocTabs(QWidget *parent = nullptr);

    // The tab shows the window's own name and mark and follows their
    // changes; `text` is the file name the caller sees, kept for callers
    // that name the tab themselves.
    int addDocument(TEditFrm *window, const QString &text = {});
    int indexOf(const TEditFrm *window) const;
    TEditFrm *documentAt(int index) const;
    // Shows the window's current name and mark on its tab.
    void renameDocument(const TEditFrm *window, const QString &text = {});
    void removeDocument(const TEditFrm *window);
    // Selects the window's tab without asking for the window to be shown.
    void followDocument(const TEditFrm *window);

signals:
    void documentSelected(TEditFrm *window);
};
