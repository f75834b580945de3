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

    // The tab shows the window's own name and mark and follows their changes.
    int addDocument(TEditFrm *window);
    int indexOf(const TEditFrm *window) const;
    TEditFrm *documentAt(int index) const;
    // Shows the window's current name and mark on its tab (the name it is
    // given is the window's own file name, so the window is asked instead).
    void renameDocument(const TEditFrm *window, const QString &name = {});
    void removeDocument(const TEditFrm *window);
    // Selects the window's tab without asking for the window to be shown.
    void followDocument(const TEditFrm *window);

signals:
    void documentSelected(TEditFrm *window);
};
