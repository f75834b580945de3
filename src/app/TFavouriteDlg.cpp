/*
 * Lets the user add, change, delete and reorder favourites in a two-column table that is itself
 * the working copy. The constructor copies the given list into the rows, and the buttons then act
 * on the selected row or append one. Adding and changing both go through edit(), which runs the
 * small name-and-path form and gives nothing when it is cancelled. OK collects the rows with
 * favourites() and passes them to the save callback, while Cancel drops them, so the caller's list
 * is untouched until then.
 */
#include "TFavouriteDlg.h"

#include "TAddFavouriteDlg.h"
#include "controls/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFavouriteDlg::TFavouriteDlg(const QList<Favourite> &favourites, Dialogs &dialogs, FileDialogState &openDialog,
                             Save save, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dialogs(dialogs),
      m_openDialog(openDialog), m_save(std::move(save)) {
    setObjectName(QStringLiteral("TFavouriteDlg"));
    setWindowTitle(tr("Favourites"));
    setFixedSize(521, 233);
    List = new QTableWidget(0, 2, this);
    List->setObjectName(QStringLiteral("List"));
    List->setHorizontalHeaderLabels({tr("Name"), tr("Path")});
    List->setColumnWidth(0, 180);
    List->setColumnWidth(1, 288);
    List->verticalHeader()->hide();
    List->setShowGrid(true);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows must exist before setRow puts items into them.
    List->setRowCount(int(favourites.size()));
    for (int row = 0; row < favourites.size(); ++row) setRow(row, favourites[row]);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List);
    auto *edits = new QHBoxLayout;
    AddBtn = button(QStringLiteral("AddBtn"), tr("Add"));
    DeleteBtn = button(QStringLiteral("DeleteBtn"), tr("Delete"));
    EditBtn = button(QStringLiteral("EditBtn"), tr("Change"));
    UpBtn = button(QStringLiteral("UpBtn"), tr("Up"));
    DownBtn = button(QStringLiteral("DownBtn"), tr("Down"));
    for (QPushButton *b : {AddBtn, DeleteBtn, EditBtn, UpBtn, DownBtn}) edits->addWidget(b);
    edits->addStretch();
    layout->addLayout(edits);
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    OKBtn = button(QStringLiteral("OKBtn"), tr("OK"));
    CancelBtn = button(QStringLiteral("CancelBtn"), tr("Cancel"));
    // Enter is "OK" wherever the focus is; Esc is "Cancel" (the dialog's own).
    OKBtn->setDefault(true);
    closing->addWidget(OKBtn);
    closing->addWidget(CancelBtn);
    layout->addLayout(closing);

    connect(AddBtn, &QPushButton::clicked, this, &TFavouriteDlg::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TFavouriteDlg::DeleteBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TFavouriteDlg::EditBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, &TFavouriteDlg::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TFavouriteDlg::DownBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TFavouriteDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Auto-default is off because a focused auto-default button would take Enter away from OK.
QPushButton *TFavouriteDlg::button(const QString &name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QList<Favourite> TFavouriteDlg::favourites() const {
    QList<Favourite> list;
    list.reserve(List->rowCount());
    for (int row = 0; row < List->rowCount(); ++row) list << rowAt(row);
    return list;
}

// The table selects whole rows, one at a time, so the first range's top row is the selected row.
int TFavouriteDlg::selectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = List->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// The table owns the items and deletes those it replaces, so don't keep item pointers across this
// call.
void TFavouriteDlg::setRow(int row, const Favourite &favourite) {
    List->setItem(row, 0, new QTableWidgetItem(favourite.name));
    List->setItem(row, 1, new QTableWidgetItem(favourite.path));
}

// Both cells must hold an item, as neither pointer is checked; a row added to the table has to be
// filled with setRow before it is read.
Favourite TFavouriteDlg::rowAt(int row) const { return {List->item(row, 0)->text(), List->item(row, 1)->text()}; }

std::optional<Favourite> TFavouriteDlg::edit(const Favourite &favourite) {
    TAddFavouriteDlg editor(m_dialogs, m_openDialog, this);
    editor.FName->setText(favourite.name);
    editor.FPath->setText(favourite.path);
    if (m_dialogs.exec(editor) != QDialog::Accepted) return std::nullopt;
    return Favourite{editor.FName->text(), editor.FPath->text()};
}

void TFavouriteDlg::AddBtnClick() {
    const auto added = edit({});
    if (!added) return;
    const int row = List->rowCount();
    // The table grows only after the form was accepted, so cancelling leaves no empty row behind.
    List->setRowCount(row + 1);
    setRow(row, *added);
}

void TFavouriteDlg::DeleteBtnClick() {
    const int row = selectedRow();
    if (row >= 0) List->removeRow(row);
}

void TFavouriteDlg::EditBtnClick() {
    const int row = selectedRow();
    if (row < 0) return;
    if (const auto changed = edit(rowAt(row))) setRow(row, *changed);
}

// Swaps the selected row with its neighbour. Row 0 moved by -1 gives -1 and stays put, as does the
// last row moved down. The test of row itself is needed too: with no selection, -1 moved by 1
// would give the valid row 0.
void TFavouriteDlg::moveSelected(int by) {
    const int row = selectedRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= List->rowCount()) return;
    const Favourite moved = rowAt(row);
    setRow(row, rowAt(to));
    setRow(to, moved);
    // The selection follows the moved favourite, so repeated clicks carry it further.
    List->selectRow(to);
}

void TFavouriteDlg::UpBtnClick() { moveSelected(-1); }
void TFavouriteDlg::DownBtnClick() { moveSelected(1); }

void TFavouriteDlg::OKBtnClick() {
    if (m_save(favourites())) accept();
}
