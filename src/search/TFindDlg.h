// The find and replace dialogs: search texts with their histories, the
// search options and the direction.
#pragma once

#include "core/SearchHistory.h"
#include "search/SearchRecord.h"

#include <QDialog>

class Editor;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QDialogButtonBox;
class QPushButton;
class QRadioButton;

// The option check boxes and direction buttons both dialogs show, with the
// rule that a regular-expression search takes none of case, whole word and
// selection.
class SearchOptionBoxes {
public:
    // `caretCaption` differs between the dialogs; `forwardName` is the
    // object name of the "Forward" button.
    // Adds the "Options" and "Direction:" boxes side by side at `row`.
    SearchOptionBoxes(QWidget *parent, QGridLayout *layout, int row, const QString &caretCaption,
                      const QString &forwardName);

    void load(const SearchRecord &record);
    void store(SearchRecord &record) const;
    // Clears and disables case, whole word and selection while regular
    // expressions are on; enables them (still clear) when it goes off.
    void RegExprClick();
    void checkSelectedOnly();

    QCheckBox *CaseSensitive = nullptr;
    QCheckBox *WholeWord = nullptr;
    QCheckBox *FromCursor = nullptr;
    QCheckBox *SelectedOnly = nullptr;
    QCheckBox *RegExpr = nullptr;
    QRadioButton *Forward = nullptr;
    QRadioButton *Back = nullptr;
};

// "Search": one text and the options.
class TFindDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the history file; throws when it exists but cannot be read.
    TFindDlg(const QString &historyFile, QWidget *parent = nullptr);

    // Fills the dialog for showing: options from the record, then the find
    // text from the editor's selection or the word at its caret.
    void prepare(const SearchRecord &record, const Editor &editor);
    // Text and options into the record.
    void store(SearchRecord &record) const;
    // Writes the history file back; throws when it cannot be written.
    void saveHistory() const { m_history.save(); }

    void done(int result) override;

    QComboBox *FindText = nullptr;
    SearchOptionBoxes *options() { return &m_options; }

private:
    QGridLayout *m_grid;
    SearchOptionBoxes m_options;
    Search::SearchHistory m_history;
};

// "Replace": search and replacement texts, the options, and "Replace all"
// as a result of its own.
class TReplaceDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ReplaceAllResult = 2;

    TReplaceDlg(const QString &searchHistoryFile, const QString &replaceHistoryFile, QWidget *parent = nullptr);

    void prepare(const SearchRecord &record, const Editor &editor);
    void store(SearchRecord &record) const;
    void saveHistory() const;

    void done(int result) override;

    QComboBox *SearchReplaceText = nullptr;
    QComboBox *SearchReplaceWithText = nullptr;
    SearchOptionBoxes *options() { return &m_options; }

private:
    QGridLayout *m_grid;
    SearchOptionBoxes m_options;
    Search::SearchHistory m_searchHistory;
    Search::SearchHistory m_replaceHistory;
};

// What a find or replace dialog takes from the editor when it opens: the
// selection as the find text when shorter than this, else the word at the
// caret.
inline constexpr int MaxSelectionAsFindText = 256;
