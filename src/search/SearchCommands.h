// The commands of the Search menu that work in the active document (find,
// find next, replace, go to line), the search-in-files command, and the one
// routine behind the three search commands.
#pragma once

#include "core/EditorSearch.h"
#include "search/SearchRecord.h"

#include <QObject>
#include <QPointer>

class TConfirmReplaceDlg;
class TEditFrm;
class Tmainfrm;

void registerSearchCommands(Tmainfrm &main);
// Start-up work of the search subsystem and of the own controls.
void runSearchStartup(Tmainfrm &main);

class SearchCommands : public QObject {
    Q_OBJECT
public:
    explicit SearchCommands(Tmainfrm &main);

    // The commands' state of the main window.
    static SearchCommands &of(Tmainfrm &main);

    // The last requests of the find and the replace dialog; not saved.
    SearchRecord FindOptions;
    SearchRecord ReplaceOptions;

    void actSearchExecute();
    void actSearchNextExecute();
    void actSearchReplaceExecute();
    void actGotoExecute();

    void ExecuteSearch(bool FromDialog, bool ReplaceMode, bool ReplaceAll);
    void TemplateSearch(const QString &pattern, const QString &replacement, bool FromDialog, bool ReplaceMode,
                        bool ReplaceAll);
    // The answer for one occurrence of a prompted replace in the document.
    Search::ReplaceAction EditReplaceText(TEditFrm &doc, const Search::ReplaceRequest &request);

    // The option set of a request by a record (see ExecuteSearch).
    static Search::SearchOptions optionSet(const SearchRecord &record, bool FromDialog, bool ReplaceMode,
                                           bool ReplaceAll);

    // The confirmation window, once a prompted replace has needed it.
    TConfirmReplaceDlg *confirmDialog() const;

private:
    Tmainfrm &m_main;
    QPointer<TConfirmReplaceDlg> m_confirm;

    QString historyFile(const QString &name) const;
    void showInvalidPattern(const std::exception &error);
};
