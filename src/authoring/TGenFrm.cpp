// The "Generator" dialog.
#include "TGenFrm.h"

#include "app/Tmainfrm.h"
#include "authoring/core/DataPacket.h"
#include "storage/core/FileWriter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace TablePage;

// Turns the values of the dialog and a data packet file into an HTML page and saves it. The
// controls start from a default Options, and options() reads them back into a new one. Enum
// choices travel through the combo boxes as integer item data, put in and taken out by the helpers
// here. The Open button runs the whole path in order: settings, source file, page, target file,
// write; a cancel or an exception at one step ends it before the next. OK only closes the dialog.
template <typename E> struct Item {
    const char *caption;
    E value;
};

// The enum value is stored as an int, and chosenValue casts it back. The caller must therefore
// read a box with the same enum type it was filled with, as nothing checks this.
template <typename E>
QComboBox *comboBox(QWidget *parent, const QString &name, std::initializer_list<Item<E>> items, bool editable) {
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    // Without this, pressing Enter in an editable box would add the typed text as a new item that
    // carries no enum value.
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const Item<E> &item : items) box->addItem(QObject::tr(item.caption), int(item.value));
    return box;
}

// A box that shows "Default" with no item chosen: the page takes its default.
template <typename E>
QComboBox *unchosenBox(QWidget *parent, const QString &name, std::initializer_list<Item<E>> items) {
    QComboBox *box = comboBox(parent, name, items, true);
    // The order matters: clearing the choice also clears the edit text, so the word "Default" has
    // to be set afterwards.
    box->setCurrentIndex(-1);
    box->setEditText(QObject::tr("Default"));
    return box;
}

template <typename E>
QComboBox *chosenBox(QWidget *parent, const QString &name, std::initializer_list<Item<E>> items, E chosen) {
    QComboBox *box = comboBox(parent, name, items, false);
    // Looks the item up by value, so the order of the items is free. A value that is not among
    // them would leave the box with no choice.
    box->setCurrentIndex(box->findData(int(chosen)));
    return box;
}

// The chosen item's value; with none chosen, `fallback`.
template <typename E> E chosenValue(const QComboBox *box, E fallback) {
    // Only the item index counts, not the text in the edit field. An untouched cbRowAl has index
    // -1 and so yields Align::Default, though no item was picked.
    return box->currentIndex() < 0 ? fallback : E(box->currentData().toInt());
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &text) {
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name, const QStringList &lines) {
    auto *edit = new QPlainTextEdit(lines.join(QLatin1Char('\n')), parent);
    edit->setObjectName(name);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Limits the memo to about five lines of its own font, so that two of them do not stretch the
    // form.
    edit->setMaximumHeight(edit->fontMetrics().lineSpacing() * 5);
    return edit;
}

// A memo's lines: a break at the very end closes the last line.
QStringList memoLines(const QPlainTextEdit *edit) {
    QString text = edit->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is answered with no
    // lines at all.
    if (text.isEmpty()) return {};
    // Only one break is dropped: "a", break, "b", break gives the two lines a and b, while two
    // breaks at the end leave one empty line last.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

TGenFrm::TGenFrm(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("TGenFrm"));
    setWindowTitle(tr("Generator"));
    m_openDialog.filter = QStringLiteral("XML Files (*.xml)|*.xml");
    m_openDialog.defaultExt = QStringLiteral("xml");
    m_saveDialog.filter = QStringLiteral("HTML Files (*.html)|*.html");
    m_saveDialog.defaultExt = QStringLiteral("HTML");
    buildControls();
}

void TGenFrm::buildControls() {
    // The starting values come from the same type that options() fills, so a changed default in
    // Options shows up here by itself.
    const Options initial;
    edtCaption = lineEdit(this, QStringLiteral("edtCaption"), initial.caption);
    cbCaptAl = unchosenBox<CaptionAlign>(
        this, QStringLiteral("cbCaptAl"),
        {{"Bottom", CaptionAlign::Bottom}, {"Default", CaptionAlign::Default}, {"Top", CaptionAlign::Top}});
    MemHeader = memo(this, QStringLiteral("MemHeader"), initial.header);
    MemFooter = memo(this, QStringLiteral("MemFooter"), initial.footer);
    edtRowCount = lineEdit(this, QStringLiteral("edtRowCount"), QString::number(initial.maxRows));
    // Shared by the row and table boxes. It is a named variable because the array behind an
    // initializer list lives only as long as the list it was first bound to.
    const std::initializer_list<Item<Align>> aligns = {
        {"Center", Align::Center}, {"Default", Align::Default}, {"Left", Align::Left}, {"Right", Align::Right}};
    cbRowAl = unchosenBox<Align>(this, QStringLiteral("cbRowAl"), aligns);
    // Unlike the row alignment, this box is not editable and starts with a real item chosen, so
    // its value comes from the item data and not from the fallback.
    cbRowVal = chosenBox<VAlign>(this, QStringLiteral("cbRowVal"),
                                 {{"Baseline", VAlign::Baseline},
                                  {"Bottom", VAlign::Bottom},
                                  {"Middle", VAlign::Middle},
                                  {"Top", VAlign::Top},
                                  {"Default", VAlign::Default}},
                                 VAlign::Default);
    edtWidth = lineEdit(this, QStringLiteral("edtWidth"), QString::number(initial.width));
    cbTableAl = chosenBox<Align>(this, QStringLiteral("cbTableAl"), aligns, Align::Default);
    edtCellSp = lineEdit(this, QStringLiteral("edtCellSp"), QString::number(initial.cellSpacing));
    edtBorder = lineEdit(this, QStringLiteral("edtBorder"), QString::number(initial.border));
    edtCellPad = lineEdit(this, QStringLiteral("edtCellPad"), QString::number(initial.cellPadding));

    auto *form = new QFormLayout;
    form->addRow(tr("Caption"), edtCaption);
    form->addRow(tr("Caption alignment"), cbCaptAl);
    form->addRow(tr("Header"), MemHeader);
    form->addRow(tr("Footer"), MemFooter);
    form->addRow(tr("Row count"), edtRowCount);
    form->addRow(tr("Row alignment"), cbRowAl);
    form->addRow(tr("Row vertical alignment"), cbRowVal);
    form->addRow(QString(), edtWidth);
    form->addRow(tr("Table alignment"), cbTableAl);
    form->addRow(tr("Table cell spacing"), edtCellSp);
    form->addRow(tr("Table border"), edtBorder);
    form->addRow(tr("Table cell padding"), edtCellPad);

    btnOpen = new QPushButton(tr("Open"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    // Otherwise this button would become the default whenever it has the focus, or comes first.
    // Enter in a line field must go to OK instead.
    btnOpen->setAutoDefault(false);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // A click runs under the main window's guard: an error ends the click
    // and goes to the error log; the dialog stays.
    connect(btnOpen, &QPushButton::clicked, this, [this] { m_main.guard().run([this] { btnOpenClick(); }); });
    // Accepting reads no values, so a wrong number in a field does not keep the dialog from
    // closing.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// The numeric fields are converted one by one into a local object, so an exception from toInteger
// leaves the caller with no half-filled settings. The controls themselves are not changed, and the
// user can correct the value and try again.
Options TGenFrm::options() const {
    Options o;
    o.caption = edtCaption->text();
    o.captionAlign = chosenValue(cbCaptAl, CaptionAlign::Default);
    o.header = memoLines(MemHeader);
    o.footer = memoLines(MemFooter);
    o.maxRows = toInteger(edtRowCount->text());
    o.rowAlign = chosenValue(cbRowAl, Align::Default);
    o.rowVAlign = chosenValue(cbRowVal, VAlign::Default);
    o.tableAlign = chosenValue(cbTableAl, Align::Default);
    o.border = toInteger(edtBorder->text());
    o.cellSpacing = toInteger(edtCellSp->text());
    o.cellPadding = toInteger(edtCellPad->text());
    o.width = toInteger(edtWidth->text());
    return o;
}

void TGenFrm::btnOpenClick() {
    // Read first, so that a wrong number is reported before the user has to choose a file.
    const Options o = options();
    const std::optional<QString> source = m_main.dialogs().openFile(this, m_openDialog);
    if (!source) return;
    // The page is complete in memory before a target is asked for. A file that cannot be loaded
    // therefore never leads to the save dialog.
    const QString page = build(loadDataPacket(*source), o);
    const std::optional<QString> target = m_main.dialogs().saveFile(this, m_saveDialog);
    if (!target) return;
    // The first point at which the target is touched; every earlier return or exception leaves an
    // existing file as it was.
    FileWriter::writeWhole(*target, fileBytes(page));
}
