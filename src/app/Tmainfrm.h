// The main window: owns the action list, the settings store, the document
// windows with their tab strip, the bars and the timers, and the routines the
// commands share. The commands themselves live in their subsystems' files.
#pragma once

#include "ActionList.h"
#include "ErrorGuard.h"
#include "MenuLayout.h"
#include "Subsystems.h"
#include "controls/Dialogs.h"
#include "controls/Processes.h"
#include "core/AutoCompleteList.h"
#include "core/SettingsStore.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class DiskWatch;
class DocTabs;
class DocumentIndicators;
class DocumentFiles;
class HighlighterRegistry;
class QLabel;
class QsciLexer;
class StatusPanel;
class QMdiArea;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class TEditFrm;

// Settings the main window holds for the whole run.
struct RunSettings {
    QString ACFile;
    bool Integrate = false;
    bool UseUnicode = false;
    int Maxf = 10;
    bool HTMLSymbols = false;
    int Kind = 0;
    QString Language = QStringLiteral("english");
    bool TagToolbar = true; // the tag tool-bar pages are wanted
};

class Tmainfrm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Velmora v0.2";

    // `programDir`: the folder of the program's files; `arguments`: the
    // command line without the program name; `subsystems`: what registers
    // the commands and the start-up steps (the program's own list).
    Tmainfrm(const QString &programDir, const QStringList &arguments, Subsystems subsystems,
             std::unique_ptr<Dialogs> dialogs = std::make_unique<QtDialogs>());
    ~Tmainfrm() override;

    // ---- shared state
    const QString &programDir() const { return m_programDir; }
    QString programFile(const QString &relative) const;
    SettingsStore &settings() { return *m_settings; }
    RunSettings &run() { return m_run; }
    Dialogs &dialogs() { return *m_dialogs; }
    // The process seam: what starts programs, documents and addresses.
    Processes &processes() { return *m_processes; }
    void setProcesses(std::unique_ptr<Processes> processes) { m_processes = std::move(processes); }
    const ErrorGuard &guard() const { return m_guard; }
    ActionList &actions() { return *m_actions; }
    bool isCommandShortcut(const QKeySequence &seq) const { return m_actions->isCommandShortcut(seq); }
    // What "tell the application to terminate" does (tests replace it).
    void setTerminate(std::function<void()> terminate) { m_terminate = std::move(terminate); }

    // ---- frame
    QMenu *menu(const QString &name) const; // "mipFile", "popup", "tabmenu", ...
    // A menu that a subsystem fills itself; the layout places it by name.
    QMenu *createMenu(const QString &name, const QString &caption);
    // Appends entries to a group of a menu or tool bar of the layout
    // (MenuLayout.h), or to a subsystem's own menu; the layout decides where
    // the group sits. Given after start, the menu or tool bar is built again.
    void contribute(const QString &menu, const QString &group, const QStringList &items);
    // A subsystem's own menu (a submenu or a drop-down menu) with its
    // entries; defined again, it takes the further entries after the first.
    // A menu of the layout instead takes the entries into its first group.
    void defineMenu(const MenuSpec &spec);
    // A tool bar of the layout ("MainBar", "CommonBar", ...), once built,
    // with its buttons: a tag page gets them when it is first shown or
    // asked for here.
    QToolBar *toolBar(const QString &name) const;
    DocTabs *docs() const { return m_docs; }

    // The frame's bars and panes, each with its View command ("actCoolBar",
    // "actMainToolBar", "actTagToolBar", "actStatusBar", "actStatusBar2",
    // "actValid"). The tag pages show only once they hold pages.
    enum class Bar { Cool, Main, Tags, Status1, Status2, Validator };
    bool isBarShown(Bar bar) const;
    // Shows or hides the bar and sets its command's check mark to match.
    void showBar(Bar bar, bool shown);
    // Flips the bar and the command's check mark, each on its own.
    void toggleBar(Bar bar);
    // Puts the validator's view into the validator pane, which owns it then.
    void setValidatorView(QWidget *view);

    // Autosave: "Save" of the active document at every interval.
    bool isAutosaving() const;
    void setAutosaving(bool on);
    int autosaveInterval() const; // milliseconds
    void setAutosaveInterval(int milliseconds);

    // `compact` is shown instead of `text` when the panel is too narrow for it.
    void setStatusPanel(int index, const QString &text, const QString &compact = {});
    QString statusPanel(int index) const;
    // Empties the panels that describe a document, the format panel too.
    void clearStatusPanels();
    // The encoding and line-break form of the active document, as shown.
    QString formatPanel() const;
    // The main window's outer bounds (frame included).
    QRect outerGeometry() const;
    void setOuterGeometry(const QRect &r);
    void setPendingOuterGeometry(const QRect &r) { m_pendingOuter = r; }

    // ---- documents
    TEditFrm *activeDocument() const;
    QList<TEditFrm *> documents() const; // in the child-list order
    TEditFrm *NewDocumentWindow(const QString &path);
    // Brings the document window forward and makes it the active one.
    void activateDocument(TEditFrm *doc);
    // The cascade and the two tilings of the Win menu, over the document
    // windows that are not minimised.
    enum class Arrangement { Cascade, TileHorizontally, TileVertically };
    void arrangeDocuments(Arrangement arrangement);
    // Asks once about all modified documents; false when the user cancels.
    bool confirmUnsavedDocuments(const QList<TEditFrm *> &windows);

    HighlighterRegistry *highlighters() const { return m_highlighters; }
    // The language name of the document's highlighter, or "No highlight".
    QString languageNameOf(TEditFrm *doc) const;
    // Gives the document a highlighter (or none) and writes its language
    // name into status panel 1.
    void applyHighlighter(TEditFrm *doc, QsciLexer *lexer);
    // The same with the highlighter of an extension, possibly none.
    void applyExtensionHighlighter(TEditFrm *doc, const QString &ext);
    DocumentFiles &files() { return *m_files; }
    DiskWatch &diskWatch() { return *m_diskWatch; }
    // The autocomplete list every new document window starts with.
    AutoCompleteCache &autoCompleteLists() { return m_autoCompleteLists; }

    // Expected conditions, reported with the application title.
    // `defaultButton` as for Dialogs::message.
    int showMessage(const QString &text, Dialogs::Icon icon = Dialogs::Icon::Information, int buttons = Dialogs::Ok,
                    int defaultButton = 0);
    void showError(const QString &text) { showMessage(text, Dialogs::Icon::Error); }
    // What the interface language makes of a message text before it is shown.
    void setMessageTranslation(std::function<QString(const QString &)> translate) {
        m_translateMessage = std::move(translate);
    }

    // Shut-down without closing ("Exit").
    void exitApplication();

    void statusTimerTick();

signals:
    // A document window became the active one; nullptr while the main window
    // itself is not active (the last active document still is for commands).
    void documentActivated(TEditFrm *doc);
    // A document window was made (NewDocumentWindow), before any text is in it.
    void documentCreated(TEditFrm *doc);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QString m_programDir;
    QStringList m_arguments;
    Subsystems m_subsystems;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<Processes> m_processes = std::make_unique<DesktopProcesses>();
    ErrorGuard m_guard;
    std::unique_ptr<SettingsStore> m_settings;
    RunSettings m_run;
    ActionList *m_actions = nullptr;
    HighlighterRegistry *m_highlighters = nullptr;
    std::unique_ptr<DocumentFiles> m_files;
    DiskWatch *m_diskWatch = nullptr;
    AutoCompleteCache m_autoCompleteLists;
    std::function<void()> m_terminate;
    std::function<QString(const QString &)> m_translateMessage;
    bool m_shown = false;
    bool m_exiting = false; // "Exit" has asked its question and is ending the run
    std::optional<QRect> m_pendingOuter;

    QWidget *CoolBar = nullptr;
    QToolBar *MainBar = nullptr;
    QTabWidget *pcTag = nullptr;
    DocTabs *m_docs = nullptr;
    DocumentIndicators *m_indicators = nullptr;
    QMdiArea *m_mdi = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *m_validatorPane = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QStatusBar *StatusBar2 = nullptr;
    QList<StatusPanel *> m_panels1;
    QList<QLabel *> m_panels2;
    QLabel *m_formatPanel = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *ASTimer = nullptr;
    QHash<QString, QMenu *> m_menus;
    MenuContributions m_contributions;
    QList<MenuSpec> m_ownMenus; // in the order they were defined
    QHash<QString, QToolBar *> m_toolBars;
    mutable QSet<QString> m_unfilledBars; // tag pages not yet shown: no buttons made
    bool m_menusBuilt = false;

    void buildFrame();
    QWidget *barWidget(Bar bar) const;
    void buildStatusBars();
    void buildMenus();
    void buildToolBars();
    void buildToolBar(const MenuSpec &spec);
    void fillToolBar(const QString &name) const;
    const MenuSpec *layoutOf(const QString &name) const;
    void attachDropDowns();
    void registerOwnCommands();
    void startUp();
    void firstShow();
    void loadStartupTemplate(TEditFrm *doc);
    void removeTemporaryFiles();
    void closeAllDocumentsNow();
    void terminate();
};
