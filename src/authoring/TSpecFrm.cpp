// The "Special" dialog.
#include "TSpecFrm.h"

#include "SmallWizards.h"
#include "app/Tmainfrm.h"

#include "controls/OkButtonRow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user keep a list of autotexts and pick from four ready-made lists, inserting the chosen
// entry into the active document. m_autotexts holds the data and AList only mirrors it: each
// change goes to m_autotexts first and the widget is then refilled, so a row number is an index
// into both. The constructor loads the lists from the "combos" folder. Saving is not tied to
// closing: the caller must call FormClose once the dialog has ended, and only the autotexts are
// written.
TSpecFrm::TSpecFrm(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("TSpecFrm"));
    setWindowTitle(tr("Special"));
    auto *layout = new QVBoxLayout(this);

    AList = new QListWidget(this);
    AList->setObjectName(QStringLiteral("AList"));
    auto *autotextLabel = new QLabel(tr("Autotext"), this);
    autotextLabel->setBuddy(AList);
    layout->addWidget(autotextLabel);
    layout->addWidget(AList, 1);

    auto *editRow = new QHBoxLayout;
    edtAText = new QLineEdit(this);
    edtAText->setObjectName(QStringLiteral("edtAText"));
    edtAText->setToolTip(tr("Type autotext"));
    edtAText->setPlaceholderText(tr("Type autotext"));
    btnAdd = makeSmallButton(QStringLiteral("btnAdd"), QStringLiteral("+"), tr("Add autotext to list"));
    btnDel = makeSmallButton(QStringLiteral("btnDel"), QStringLiteral("\u2212"), tr("Remove autotext from list"));
    btnClear = makeSmallButton(QStringLiteral("btnClear"), QStringLiteral("\u00D7"), tr("Clear list"));
    editRow->addWidget(edtAText, 1);
    editRow->addWidget(btnAdd);
    editRow->addWidget(btnDel);
    editRow->addWidget(btnClear);
    layout->addLayout(editRow);

    auto *lists = new QGridLayout;
    cbEvents = makeDropDown(QStringLiteral("cbEvents"), tr("Select event"));
    cbMeta = makeDropDown(QStringLiteral("cbMeta"), tr("Select metatag"));
    cbFilter = makeDropDown(QStringLiteral("cbFilter"), tr("Select DHTML filter"));
    cbSSI = makeDropDown(QStringLiteral("cbSSI"), tr("Select SSI directive"));
    const std::pair<QString, QComboBox *> dropDowns[] = {{tr("Events"), cbEvents},
                                                         {tr("Metatags"), cbMeta},
                                                         {tr("DHTML filters"), cbFilter},
                                                         {tr("SSI directives"), cbSSI}};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(dropDowns[i].first, this);
        label->setBuddy(dropDowns[i].second);
        // Each list takes two grid rows, the label above its box, and two lists stand side by
        // side. For i = 3 the label goes to row 2, column 1 and the box to row 3, column 1.
        lists->addWidget(label, (i / 2) * 2, i % 2);
        lists->addWidget(dropDowns[i].second, (i / 2) * 2 + 1, i % 2);
    }
    layout->addLayout(lists);

    addOkButtonRow(*this, *layout);
    connect(AList, &QListWidget::itemDoubleClicked, this, [this] { guarded(&TSpecFrm::AListDblClick); });
    connect(btnAdd, &QToolButton::clicked, this, [this] { guarded(&TSpecFrm::btnAddClick); });
    connect(btnDel, &QToolButton::clicked, this, [this] { guarded(&TSpecFrm::btnDelClick); });
    connect(btnClear, &QToolButton::clicked, this, [this] { guarded(&TSpecFrm::btnClearClick); });
    // The activated signal comes only from a choice by the user, and also when the same item is
    // picked again. Filling the boxes in code therefore inserts nothing, and an entry can be
    // inserted several times in a row.
    for (QComboBox *list : {cbEvents, cbMeta, cbFilter, cbSSI})
        connect(list, &QComboBox::activated, this,
                [this, list](int index) { m_main.guard().run([&] { insertChosen(list, index); }); });
    resize(460, 420);
    FormCreate();
}

QComboBox *TSpecFrm::makeDropDown(const QString &name, const QString &hint) {
    auto *list = new QComboBox(this);
    list->setObjectName(name);
    list->setToolTip(hint);
    // Shown in the box as long as no item is chosen.
    list->setPlaceholderText(hint);
    list->setMinimumContentsLength(18);
    // The width follows the 18 characters set above rather than the longest entry, so long entries
    // in a list file cannot widen the dialog.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

QToolButton *TSpecFrm::makeSmallButton(const QString &name, const QString &face, const QString &hint) {
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(face);
    button->setToolTip(hint);
    button->setFixedSize(24, 24);
    return button;
}

// Takes a member function pointer, so the parameterless handlers share one way of running under
// the main window's guard.
void TSpecFrm::guarded(void (TSpecFrm::*handler)()) {
    m_main.guard().run([&] { (this->*handler)(); });
}

QString TSpecFrm::combosFile(const QString &name) const { return m_main.programFile(QStringLiteral("combos/") + name); }

void TSpecFrm::FormCreate() {
    using SpecialTexts::readList;
    m_autotexts.setEntries(readList(combosFile(QStringLiteral("autotext.lst"))));
    showAutotexts(-1);
    QStringList events = readList(combosFile(QStringLiteral("events.lst")));
    // Only the events are sorted; the other lists keep the order of their files.
    SpecialTexts::sortEntries(events);
    cbEvents->addItems(events);
    cbMeta->addItems(readList(combosFile(QStringLiteral("meta.lst"))));
    cbFilter->addItems(readList(combosFile(QStringLiteral("filters.lst"))));
    cbSSI->addItems(readList(combosFile(QStringLiteral("ssi.lst"))));
    // Starts the boxes without a choice, so the hint shows instead of the first entry.
    for (QComboBox *list : {cbEvents, cbMeta, cbFilter, cbSSI}) list->setCurrentIndex(-1);
}

void TSpecFrm::FormClose() {
    // Without the folder the autotexts are not saved, and the folder is not created for them.
    if (!QFileInfo(m_main.programFile(QStringLiteral("combos"))).isDir()) return;
    SpecialTexts::writeList(combosFile(QStringLiteral("autotext.lst")), m_autotexts.entries());
}

// Refilling drops the old selection, so the caller names the row to select afterwards. A negative
// number selects none; any other must be a valid row of the new list.
void TSpecFrm::showAutotexts(int current) {
    AList->clear();
    AList->addItems(m_autotexts.entries());
    if (current >= 0) AList->setCurrentRow(current);
}

void TSpecFrm::AListDblClick() {
    const int row = AList->currentRow();
    // The text is taken from the entries rather than from the widget, which relies on both having
    // the same order.
    if (row >= 0) SmallWizards::insertText(m_main, m_autotexts.entries().at(row));
}

void TSpecFrm::btnAddClick() {
    // The returned index says where the entry is, so that row becomes the current one. A negative
    // index leaves the list as shown.
    const int index = m_autotexts.add(edtAText->text());
    if (index >= 0) showAutotexts(index);
}

void TSpecFrm::btnDelClick() {
    const int row = AList->currentRow();
    if (row < 0) return;
    m_autotexts.removeAt(row);
    // Keeps the selection at the same place, so several entries can be removed in a row. Removing
    // row 2 of three entries gives min(2, 1) = 1, the new last row; removing the only entry gives
    // min(0, -1) = -1, no selection.
    showAutotexts(std::min(row, int(m_autotexts.entries().size()) - 1));
}

void TSpecFrm::btnClearClick() {
    // Clears the entries in memory; the file keeps the old ones until FormClose runs.
    m_autotexts.clear();
    showAutotexts(-1);
}

void TSpecFrm::insertChosen(QComboBox *list, int index) {
    // A negative index stands for no item and is ignored. The picked entry stays visible in its
    // box.
    if (index >= 0) SmallWizards::insertText(m_main, list->itemText(index));
}
