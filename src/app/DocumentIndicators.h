// What tells the user which document is active and whether it is saved: the
// tab strip's selection, the main window's title and the document panels of
// the status bars follow the active document window, however it became
// active, and go blank when no document is open.
#pragma once

#include <QObject>
#include <QPointer>

class TEditFrm;
class Tmainfrm;

class DocumentIndicators : public QObject {
    Q_OBJECT
public:
    explicit DocumentIndicators(Tmainfrm &main);

    // Takes a new document window in (its untitled number and its signals).
    void addDocument(TEditFrm *doc);
    // "Velmora v0.2 - [document]" or the program name alone.
    QString title() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tmainfrm &m_main;
    QPointer<TEditFrm> m_shown; // the document the panels describe
    bool m_refreshQueued = false;

    void activated(TEditFrm *doc);
    void queueRefresh();
    void refresh();
    void showDocument(TEditFrm *doc);
    void showNoDocument();
    void updateTitle();
};
