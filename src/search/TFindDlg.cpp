// The find and replace dialogs.
#include "TFindDlg.h"

#include "app/Editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the find and the replace dialogs and carries a request between their widgets and a
// SearchRecord. Both use SearchOptionBoxes for the options and the direction. The histories are
// loaded while a dialog is constructed, because their entries fill the drop-down lists there.
// prepare() sets the options from the record and takes the find text from the editor, store()
// reads the widgets back into a record, and done() adds the texts to the histories when the dialog
// was accepted.
QCheckBox *addCheckBox(QWidget *parent, QLayout *layout, const QString &name, const QString &caption) {
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

// An editable drop-down list that the dialog's own history fills; Enter in
// it closes the dialog instead of adding an entry.
QComboBox *addTextBox(QWidget *parent, QGridLayout *grid, int row, const QString &name, const QString &caption,
                      const QStringList &entries) {
    auto *label = new QLabel(caption, parent);
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(300);
    // Tall enough for a full history, so the list opens without scrolling.
    box->setMaxVisibleItems(Search::SearchHistory::MaxEntries);
    box->addItems(entries);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    // The grid has three columns: the label takes the first and the box the other two. The option
    // boxes below divide them differently, two for the options and one for the direction.
    grid->addWidget(box, row, 1, 1, 2);
    return box;
}

QPushButton *addButton(QWidget *parent, QHBoxLayout *row, const QString &name, const QString &caption) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter anywhere means OK, also with the focus on another button.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

QHBoxLayout *addButtonRow(QGridLayout *grid, int row) {
    auto *buttons = new QHBoxLayout;
    // The stretch goes in before any button, which pushes the buttons to the right edge.
    buttons->addStretch();
    grid->addLayout(buttons, row, 0, 1, 3);
    return buttons;
}

// The find text a dialog opens with: a selection shorter than the limit, or
// the word at the caret when nothing is selected. Any selection ticks
// "Selected text only", even one too long to become the text.
void takeTextFromEditor(QComboBox *box, SearchOptionBoxes &options, const Editor &editor) {
    // Cleared first, so that a selection too long to be used leaves the box empty and not with the
    // text of an earlier showing.
    box->setEditText(QString());
    if (editor.selectionLength() > 0) {
        // The limit itself is already too long: a selection of exactly MaxSelectionAsFindText
        // characters only ticks the box.
        if (editor.selectionLength() < MaxSelectionAsFindText) box->setEditText(editor.selectedTextCrLf());
        options.checkSelectedOnly();
    } else {
        box->setEditText(editor.wordAt(editor.caretLine(), editor.caretColumn()));
    }
    // With everything selected and the focus in the box, typing replaces the proposed text at
    // once.
    box->lineEdit()->selectAll();
    box->setFocus();
}

// Loads before returning, so a history member is filled by the time the constructor body asks for
// its entries.
Search::SearchHistory loadedHistory(const QString &file) {
    Search::SearchHistory history(file);
    history.load();
    return history;
}

} // namespace

// ---- SearchOptionBoxes ----------------------------------------------------

SearchOptionBoxes::SearchOptionBoxes(QWidget *parent, QGridLayout *layout, int row, const QString &caretCaption,
                                     const QString &forwardName) {
    auto *optionsBox = new QGroupBox(QObject::tr("Options"), parent);
    auto *checks = new QVBoxLayout(optionsBox);
    CaseSensitive = addCheckBox(parent, checks, QStringLiteral("CaseSensitive"), QObject::tr("Case sensitive"));
    WholeWord = addCheckBox(parent, checks, QStringLiteral("WholeWord"), QObject::tr("Whole word only"));
    FromCursor = addCheckBox(parent, checks, QStringLiteral("FromCursor"), caretCaption);
    SelectedOnly = addCheckBox(parent, checks, QStringLiteral("SelectedOnly"), QObject::tr("Selected text only"));
    RegExpr = addCheckBox(parent, checks, QStringLiteral("RegExpr"), QObject::tr("Regular expressions"));
    // clicked is sent for the user's clicks but not for setChecked(), so load() has to call
    // RegExprClick() itself. The connection keeps a pointer to this object, which therefore must
    // stay at its address as long as the check box can be clicked.
    QObject::connect(RegExpr, &QCheckBox::clicked, parent, [this] { RegExprClick(); });

    auto *directionBox = new QGroupBox(QObject::tr("Direction:"), parent);
    auto *radios = new QVBoxLayout(directionBox);
    Forward = new QRadioButton(QObject::tr("Forward"), directionBox);
    Forward->setObjectName(forwardName);
    Back = new QRadioButton(QObject::tr("Back"), directionBox);
    // The object name of the second button follows the spelling of the first: "ForwardCb" goes
    // with "BackCb", any other name with "Backcb".
    Back->setObjectName(forwardName == QLatin1String("ForwardCb") ? QStringLiteral("BackCb")
                                                                  : QStringLiteral("Backcb"));
    // The two buttons share a parent and so exclude each other; checking one here means that a
    // direction is chosen from the start.
    Forward->setChecked(true);
    radios->addWidget(Forward);
    radios->addWidget(Back);
    radios->addStretch();

    layout->addWidget(optionsBox, row, 0, 1, 2);
    layout->addWidget(directionBox, row, 2);
}

void SearchOptionBoxes::load(const SearchRecord &record) {
    CaseSensitive->setChecked(record.caseSensitive);
    WholeWord->setChecked(record.wholeWord);
    FromCursor->setChecked(record.fromCaret);
    SelectedOnly->setChecked(record.selectedOnly);
    RegExpr->setChecked(record.regExpr);
    // Runs after the boxes are set, because it has the last word on them: a record with both
    // regExpr and caseSensitive on ends with "Case sensitive" unticked and disabled. With regExpr
    // off it enables the boxes again after an earlier showing.
    RegExprClick();
    (record.backward ? Back : Forward)->setChecked(true);
}

void SearchOptionBoxes::store(SearchRecord &record) const {
    record.caseSensitive = CaseSensitive->isChecked();
    record.wholeWord = WholeWord->isChecked();
    record.fromCaret = FromCursor->isChecked();
    record.selectedOnly = SelectedOnly->isChecked();
    record.regExpr = RegExpr->isChecked();
    // One button is enough to read, since exactly one of the two is checked.
    record.backward = !Forward->isChecked();
}

void SearchOptionBoxes::checkSelectedOnly() { SelectedOnly->setChecked(true); }

// Regular expressions exclude case, whole word and selected text. Turning them on unticks and
// disables these boxes; turning them off enables the boxes but does not bring the ticks back. The
// caret option and the direction are not affected.
void SearchOptionBoxes::RegExprClick() {
    const bool regExpr = RegExpr->isChecked();
    for (QCheckBox *box : {CaseSensitive, WholeWord, SelectedOnly}) {
        if (regExpr) box->setChecked(false);
        box->setEnabled(!regExpr);
    }
}

// ---- TFindDlg -------------------------------------------------------------

TFindDlg::TFindDlg(const QString &historyFile, QWidget *parent)
    : QDialog(parent), m_grid(new QGridLayout(this)),
      m_options(this, m_grid, 1, tr("From caret position"), QStringLiteral("ForwardCb")),
      m_history(loadedHistory(historyFile)) {
    setObjectName(QStringLiteral("TFindDlg"));
    setWindowTitle(tr("Search"));
    // Row 0 is still free: the initializer list has already put the option boxes into row 1, and
    // the buttons follow in row 2.
    FindText = addTextBox(this, m_grid, 0, QStringLiteral("FindText"), tr("Find:"), m_history.entries());
    QHBoxLayout *buttons = addButtonRow(m_grid, 2);
    QPushButton *ok = addButton(this, buttons, QStringLiteral("OKBtn"), tr("OK"));
    QPushButton *cancel = addButton(this, buttons, QStringLiteral("CancelBtn"), tr("Cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the window at the size its contents need, so the user cannot resize it.
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TFindDlg::prepare(const SearchRecord &record, const Editor &editor) {
    // The options come first: load() sets "Selected text only" from the record and would otherwise
    // undo the tick that a selection in the editor causes. The record's searchText is not used
    // here.
    m_options.load(record);
    takeTextFromEditor(FindText, m_options, editor);
}

void TFindDlg::store(SearchRecord &record) const {
    record.searchText = FindText->currentText();
    m_options.store(record);
}

// accept(), reject() and Esc all end in done(), so the history is updated in this one place. It
// happens before the base call, and a cancelled text is not remembered.
void TFindDlg::done(int result) {
    if (result == Accepted) m_history.add(FindText->currentText());
    QDialog::done(result);
}

// ---- TReplaceDlg ----------------------------------------------------------

TReplaceDlg::TReplaceDlg(const QString &searchHistoryFile, const QString &replaceHistoryFile, QWidget *parent)
    : QDialog(parent), m_grid(new QGridLayout(this)),
      m_options(this, m_grid, 2, tr("From caret"), QStringLiteral("Forwardcb")),
      m_searchHistory(loadedHistory(searchHistoryFile)), m_replaceHistory(loadedHistory(replaceHistoryFile)) {
    setObjectName(QStringLiteral("TReplaceDlg"));
    setWindowTitle(tr("Replace"));
    SearchReplaceText =
        addTextBox(this, m_grid, 0, QStringLiteral("SearchReplaceText"), tr("Find:"), m_searchHistory.entries());
    SearchReplaceWithText = addTextBox(this, m_grid, 1, QStringLiteral("SearchReplaceWithText"), tr("Replace with:"),
                                       m_replaceHistory.entries());
    QHBoxLayout *buttons = addButtonRow(m_grid, 3);
    QPushButton *ok = addButton(this, buttons, QStringLiteral("OKBtn"), tr("OK"));
    QPushButton *all = addButton(this, buttons, QStringLiteral("ReplaceAllBtn"), tr("Replace all"));
    QPushButton *cancel = addButton(this, buttons, QStringLiteral("CancelBtn"), tr("Cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // A result code of its own lets the caller tell "Replace all" from OK, which gives Accepted.
    connect(all, &QPushButton::clicked, this, [this] { done(ReplaceAllResult); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TReplaceDlg::prepare(const SearchRecord &record, const Editor &editor) {
    m_options.load(record);
    // The replacement starts empty each time and is not taken from the record; earlier ones can be
    // picked from the drop-down list.
    SearchReplaceWithText->setEditText(QString());
    takeTextFromEditor(SearchReplaceText, m_options, editor);
}

void TReplaceDlg::store(SearchRecord &record) const {
    record.searchText = SearchReplaceText->currentText();
    record.replacement = SearchReplaceWithText->currentText();
    m_options.store(record);
}

// Saves both histories. It is separate from done(), which only adds the texts, so the caller
// decides when to save.
void TReplaceDlg::saveHistory() const {
    m_searchHistory.save();
    m_replaceHistory.save();
}

void TReplaceDlg::done(int result) {
    // Both ways of confirming count. A test for Accepted alone would lose the texts of a "Replace
    // all".
    if (result == Accepted || result == ReplaceAllResult) {
        m_searchHistory.add(SearchReplaceText->currentText());
        m_replaceHistory.add(SearchReplaceWithText->currentText());
    }
    QDialog::done(result);
}
