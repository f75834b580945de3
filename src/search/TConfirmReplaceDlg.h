// The question asked before each replacement of a prompted replace: yes, no,
// cancel or yes to all, shown beside the occurrence.
#pragma once

#include "core/EditorSearch.h"

#include <QDialog>

class QLabel;

class TConfirmReplaceDlg : public QDialog {
    Q_OBJECT
public:
    // Result codes of the four buttons (Esc and closing give Rejected).
    enum Answer { Yes = 10, No = 11, YesToAll = 12 };

    explicit TConfirmReplaceDlg(QWidget *parent = nullptr);

    // Sets the question and places the window: centred over a rectangle
    // narrower than the window, else at the occurrence's x kept inside the
    // rectangle; above the occurrence when its line lies in the lower third
    // of the rectangle, else below it. All in screen coordinates.
    void PrepareShow(const QRect &editorRect, int x, int upperY, int lowerY, const QString &searchText,
                     const QString &replaceText);

    // The editor's answer for a dialog result.
    static Search::ReplaceAction actionFor(int result);

    QLabel *Confirmation = nullptr;
};
