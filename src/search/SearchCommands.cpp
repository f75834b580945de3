// Find, find next, replace, go to line and search in files: the commands,
// the search routine behind them and the replace confirmation.
#include "SearchCommands.h"

#include "app/CommandRules.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "controls/KestrinControls.h"
#include "core/SearchErrors.h"
#include "core/TemplateSearch.h"
#include "search/EditorTargets.h"
#include "search/TConfirmReplaceDlg.h"
#include "search/TFR_Form.h"
#include "search/TFindDlg.h"
#include "search/TGoToLineDlg.h"

#include <QSpinBox>

#include <exception>

namespace {

// The constructor sets this object name and of() looks the instance up by it, so both must keep
// using the same constant.
const auto kStateName = QStringLiteral("searchCommands");

// Runs the dialog's work, then writes its histories whatever happened: the
// lists are written back every time the dialog goes away.
template <class Work, class Save> void runThenSave(Work &&work, Save &&save) {
    // Holds an exception from the work until save() has run, and is then rethrown to the caller.
    // If save() itself throws, that exception leaves instead and the stored one is lost.
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    save();
    if (failure) std::rethrow_exception(failure);
}

QString notFoundMessage(const QString &searchText) {
    return QStringLiteral("Search \"%1\" has not result!").arg(searchText);
}

} // namespace

// Being a child of the main window gives the object its owner and also makes it findable, since
// of() looks only among direct children.
SearchCommands::SearchCommands(Tmainfrm &main) : QObject(&main), m_main(main) { setObjectName(kStateName); }

SearchCommands &SearchCommands::of(Tmainfrm &main) {
    auto *state = main.findChild<SearchCommands *>(kStateName, Qt::FindDirectChildrenOnly);
    // Callers get a reference, so there is no null to return: registerSearchCommands() must have
    // run for this main window first.
    if (!state) throw std::logic_error("The search commands are not registered");
    return *state;
}

// Null until EditReplaceText() first needs the window, and null again if the window is destroyed,
// because the member is a QPointer.
TConfirmReplaceDlg *SearchCommands::confirmDialog() const { return m_confirm; }

QString SearchCommands::historyFile(const QString &name) const {
    return m_main.programFile(QStringLiteral("cfg/") + name);
}

// ---- the commands ---------------------------------------------------------

void SearchCommands::actSearchExecute() {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    TFindDlg dialog(historyFile(QStringLiteral("search.hst")), &m_main);
    dialog.prepare(FindOptions, *doc->Edit);
    const int result = m_main.dialogs().exec(dialog);
    runThenSave(
        [&] {
            if (result != QDialog::Accepted) return;
            // The record must be filled before the search starts: ExecuteSearch() reads
            // FindOptions, not the dialog. A cancelled dialog leaves the record as it was, though
            // its history is still saved.
            dialog.store(FindOptions);
            ExecuteSearch(true, false, false);
            // Reached even when nothing was found or the pattern was invalid, since
            // ExecuteSearch() reports both itself and returns normally.
            if (QAction *next = m_main.actions().action(QStringLiteral("actSearchNext"))) next->setEnabled(true);
        },
        [&] { dialog.saveHistory(); });
}

// Repeats the request kept in FindOptions without a dialog, so a replace made in between does not
// change what is searched for. Passing false for FromDialog makes the search go on from the caret,
// whatever start the dialog had chosen.
void SearchCommands::actSearchNextExecute() {
    if (m_main.activeDocument()) ExecuteSearch(false, false, false);
}

void SearchCommands::actSearchReplaceExecute() {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    TReplaceDlg dialog(historyFile(QStringLiteral("replace.hst")), historyFile(QStringLiteral("replacewith.hst")),
                       &m_main);
    dialog.prepare(ReplaceOptions, *doc->Edit);
    const int result = m_main.dialogs().exec(dialog);
    runThenSave(
        [&] {
            // The replace dialog has two results that start work: Accepted for a replace and
            // ReplaceAllResult for replacing all. With any other result the stored record stays
            // untouched.
            if (result != QDialog::Accepted && result != TReplaceDlg::ReplaceAllResult) return;
            dialog.store(ReplaceOptions);
            ExecuteSearch(true, true, result == TReplaceDlg::ReplaceAllResult);
        },
        [&] { dialog.saveHistory(); });
}

void SearchCommands::actGotoExecute() {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    Editor &edit = *doc->Edit;
    TGoToLineDlg dialog(&m_main);
    // The fields start at the present caret, so accepting the dialog unchanged sets the same line
    // and column again.
    dialog.Line->setValue(edit.caretLine());
    dialog.Column->setValue(edit.caretColumn());
    if (m_main.dialogs().exec(dialog) != QDialog::Accepted) return;
    edit.setCaretLine(dialog.Line->value());
    edit.setCaretColumn(dialog.Column->value());
}

// ---- the search -----------------------------------------------------------

Search::SearchOptions SearchCommands::optionSet(const SearchRecord &record, bool FromDialog, bool ReplaceMode,
                                                bool ReplaceAll) {
    using Search::SearchOption;
    Search::SearchOptions options;
    if (ReplaceMode) {
        // Prompt goes with every replace, including replace-all, which only adds its own flag on
        // top of these two.
        options |= SearchOption::Replace | SearchOption::Prompt;
        if (ReplaceAll) options |= SearchOption::ReplaceAll;
    }
    options.setFlag(SearchOption::MatchCase, record.caseSensitive);
    options.setFlag(SearchOption::WholeWord, record.wholeWord);
    options.setFlag(SearchOption::SelectedOnly, record.selectedOnly);
    options.setFlag(SearchOption::Backwards, record.backward);
    // Only a request fresh from the dialog may cover the whole scope. With fromCaret false, the
    // dialog's search sets EntireScope, while Find Next on the same record leaves it off;
    // otherwise each repeat would start over instead of moving on.
    options.setFlag(SearchOption::EntireScope, FromDialog && !record.fromCaret);
    return options;
}

void SearchCommands::showInvalidPattern(const std::exception &error) {
    m_main.showMessage(QString::fromStdString(error.what()), Dialogs::Icon::Warning);
}

void SearchCommands::ExecuteSearch(bool FromDialog, bool ReplaceMode, bool ReplaceAll) {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    const SearchRecord &record = ReplaceMode ? ReplaceOptions : FindOptions;
    // Text and replacement are copies, so they stay the same for the whole run even if the record
    // behind the reference changes while a confirmation window is open.
    const QString searchText = record.searchText;
    const QString replacement = ReplaceMode ? record.replacement : QString();
    // Regular expressions take a separate path that ends here. Of the record's flags only
    // fromCaret is used there; case, whole word, selection and direction are not passed on.
    if (record.regExpr) {
        TemplateSearch(searchText, replacement, FromDialog, ReplaceMode, ReplaceAll);
        return;
    }
    const Search::SearchOptions options = optionSet(record, FromDialog, ReplaceMode, ReplaceAll);
    EditorSearchTarget target(*doc->Edit);
    // Called back from inside searchReplace() for an occurrence that needs an answer, so the
    // confirmation window runs while the undo step below is still open.
    const Search::ReplacePrompt prompt = [this, doc](const Search::ReplaceRequest &request) {
        return EditReplaceText(*doc, request);
    };
    int found = 0;
    try {
        // A replace-all, however many occurrences, is undone in one step.
        UndoStep step(*doc->Edit);
        found = Search::searchReplace(target, searchText, replacement, options, prompt);
    } catch (const Search::InvalidPatternError &error) {
        showInvalidPattern(error);
        // Returning here keeps the "has not result" message from following the pattern warning, as
        // found would still be 0.
        return;
    }
    // The undo step ended with the try block, so it is closed before the view moves or a message
    // box opens.
    target.revealSelection();
    if (found == 0) m_main.showMessage(notFoundMessage(searchText));
}

void SearchCommands::TemplateSearch(const QString &pattern, const QString &replacement, bool FromDialog,
                                    bool ReplaceMode, bool ReplaceAll) {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    const SearchRecord &record = ReplaceMode ? ReplaceOptions : FindOptions;
    // Without a dialog the search continues from the caret; with one, the record decides. This
    // mirrors the EntireScope rule in optionSet().
    const Search::TemplateRequest request{pattern, replacement, FromDialog ? record.fromCaret : true, ReplaceMode,
                                          ReplaceAll};
    EditorTemplateDocument document(*doc->Edit);
    // Only Ok lets the template search go on; every other answer counts as a refusal.
    const Search::TemplateConfirm confirm = [this](const QString &question) {
        return m_main.showMessage(question, Dialogs::Icon::Question, Dialogs::Ok | Dialogs::Cancel) == Dialogs::Ok;
    };
    Search::TemplateOutcome outcome;
    try {
        outcome = Search::templateSearch(document, request, confirm);
    } catch (const Search::InvalidPatternError &error) {
        showInvalidPattern(error);
        return;
    }
    // The wording comes from the template search itself, and an empty message means there is
    // nothing to show.
    if (!outcome.message.isEmpty()) m_main.showMessage(outcome.message);
}

Search::ReplaceAction SearchCommands::EditReplaceText(TEditFrm &doc, const Search::ReplaceRequest &request) {
    // Replacing a text by itself changes nothing, so no question is asked. The comparison is
    // case-sensitive: "abc" to "ABC" still asks.
    if (request.searchText == request.replacement) return Search::ReplaceAction::Skip;
    // Created on first use and then reused for later occurrences; the main window owns it.
    if (!m_confirm) m_confirm = new TConfirmReplaceDlg(&m_main);
    Editor &edit = *doc.Edit;
    EditorSearchTarget target(edit);
    // Must come before the coordinates are read: scrolling the occurrence into view changes its
    // point in the viewport.
    target.revealSelection();
    const long pos = target.position(request.position);
    const QPoint inView(int(edit.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos)),
                        int(edit.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)));
    const QPoint occurrence = edit.viewport()->mapToGlobal(inView);
    // The area handed to the confirmation window is the document's inner widget, or the form
    // itself when there is none, in screen coordinates like the occurrence.
    const QWidget *client = doc.widget() ? doc.widget() : &doc;
    const QRect clientRect(client->mapToGlobal(QPoint(0, 0)), client->size());
    // The occurrence is passed with its top and bottom edge: at y 300 with a line height of 18
    // these are 300 and 318.
    m_confirm->PrepareShow(clientRect, occurrence.x(), occurrence.y(), occurrence.y() + edit.lineHeight(),
                           request.searchText, request.replacement);
    return TConfirmReplaceDlg::actionFor(m_main.dialogs().exec(*m_confirm));
}

// ---- registration ---------------------------------------------------------

void registerSearchCommands(Tmainfrm &main) {
    // Owned by the main window through its parent, so it is not deleted here; the lambdas below
    // keep the bare pointer.
    auto *state = new SearchCommands(main);
    ActionList &actions = main.actions();
    // Shared by the four commands that work in the active document. Search in files gets no such
    // rule, as it needs no open document.
    const auto withDocument = CommandRules::documentOpen(main);
    const auto category = QStringLiteral("Search");
    actions.add({.name = QStringLiteral("actSearch"),
                 .caption = QObject::tr("Find"),
                 .hint = QObject::tr("Find"),
                 .category = category,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F),
                 .execute = [state] { state->actSearchExecute(); },
                 .update = withDocument,
                 .icon = QStringLiteral(":/icons/actSearch.svg")});
    actions.add({.name = QStringLiteral("actSearchNext"),
                 .caption = QObject::tr("Find Next"),
                 .hint = QObject::tr("Find next"),
                 .category = category,
                 .shortcut = QKeySequence(Qt::Key_F3),
                 .execute = [state] { state->actSearchNextExecute(); },
                 .update = withDocument,
                 .icon = QStringLiteral(":/icons/actSearchNext.svg")});
    actions.add({.name = QStringLiteral("actSearchReplace"),
                 .caption = QObject::tr("Replace"),
                 .hint = QObject::tr("Replace"),
                 .category = category,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_H),
                 .execute = [state] { state->actSearchReplaceExecute(); },
                 .update = withDocument,
                 .icon = QStringLiteral(":/icons/actSearchReplace.svg")});
    actions.add({.name = QStringLiteral("actGoto"),
                 .caption = QObject::tr("Go To Line..."),
                 .hint = QObject::tr("Go to line"),
                 .category = category,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_G),
                 .execute = [state] { state->actGotoExecute(); },
                 .update = withDocument,
                 .icon = QStringLiteral(":/icons/actGoto.svg")});
    actions.add({.name = QStringLiteral("actSearchEx"),
                 .caption = QObject::tr("Search And Replace In Files"),
                 .hint = QObject::tr("Search in files"),
                 .category = category,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
                 .execute = [&main] {
                     // A new form for each call, gone when its modal run ends, so it keeps no
                     // state between runs.
                     TFR_Form form(main);
                     main.dialogs().exec(form);
                 }});
    // The entries refer to the actions by name, so a renamed action must be renamed here too.
    main.defineMenu({QStringLiteral("mipSearch"),
                     QObject::tr("&Search"),
                     {QStringLiteral("actSearch"), QStringLiteral("actSearchNext"), QStringLiteral("-"),
                      QStringLiteral("actSearchEx"), QStringLiteral("-"), QStringLiteral("actSearchReplace"),
                      QStringLiteral("actGoto")}});
}

void runSearchStartup(Tmainfrm &) {
    Search::prepareTemplateTables();
    TKestrinHintWindow::install();
}
