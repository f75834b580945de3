// The "Extended search" window and the progress window of its runs.
#include "TFR_Form.h"

#include "app/ErrorGuard.h"
#include "app/Tmainfrm.h"
#include "app/core/ErrorLog.h"
#include "controls/KestrinControls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

// Lets the user gather a list of files and search or replace text in them. The list box is the
// shared state: Button3Click() refills it from a folder, Button1Click() adds picked files, and
// files() hands its contents to the search and the replacement. Each run makes a FileRunProgress
// and passes its callback to the engine, which calls it at every step and stops when it returns
// false. Button clicks and timer ticks run inside the main window's guard, so an exception leaving
// a handler arrives there.
constexpr int kPanelWidth = 300;
// How often a long run lets the windows repaint and take the Cancel click.
constexpr int kEventsEveryMs = 30;

QLabel *addPanel(QStatusBar *bar) {
    auto *panel = new QLabel(bar);
    panel->setFixedWidth(kPanelWidth);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
    return panel;
}

QString changedFilesText(qsizetype count) { return QStringLiteral("Count of changed files: %1").arg(count); }

} // namespace

// ---- FileRunProgress ------------------------------------------------------

FileRunProgress::FileRunProgress(QWidget *parent, const QString &title)
    : m_dialog(std::make_unique<QProgressDialog>(parent)) {
    m_dialog->setObjectName(QStringLiteral("FileRunProgress"));
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setCancelButtonText(QObject::tr("Cancel"));
    // With auto-close and auto-reset on, the dialog would reset and hide itself as soon as the
    // value reaches the maximum. Here the window stays until the FileRunProgress object is
    // destroyed at the end of the handler.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(420);
    // Shown by step() itself: the dialog's own timing needs a known total.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->hide();
    m_started.start();
    m_lastEvents.start();
}

FileRunProgress::~FileRunProgress() = default;

// The callback keeps a bare pointer to this object, so the object must outlive the engine call.
// The handlers ensure it by making the progress object a local declared before the call.
Search::FileProgress FileRunProgress::callback() {
    return [this](qsizetype done, qsizetype total, const QString &path) { return step(done, total, path); };
}

// Called by the engine before each step, in the thread that runs the windows. The answer is false
// once Cancel has been pressed, which tells the engine to stop.
bool FileRunProgress::step(qsizetype done, qsizetype total, const QString &path) {
    if (total < 0) {
        // An unknown total (-1) gives the range 0 to 0, which Qt draws as a busy bar without a
        // percentage.
        m_dialog->setRange(0, 0);
    } else {
        // The dialog counts in int, so total and done are both cut to the largest int; beyond it
        // the bar simply stands at its end.
        m_dialog->setRange(0, int(std::min<qsizetype>(total, std::numeric_limits<int>::max())));
        m_dialog->setValue(int(std::min<qsizetype>(done, std::numeric_limits<int>::max())));
    }
    // Handling events at every step would slow down a run over many small files, so label, showing
    // and events share one 30 ms gate. A run of 250 ms handles events several times but never
    // shows the window, as 400 ms have not passed. Everything here depends on the engine calling
    // back: during one long step nothing is repainted and no Cancel click is taken.
    if (m_lastEvents.elapsed() >= kEventsEveryMs) {
        // Elided in the middle, so that a long path keeps both its beginning and the file name.
        m_dialog->setLabelText(m_dialog->fontMetrics().elidedText(path, Qt::ElideMiddle, 400));
        // Shown before the events are processed, so that the window can paint in the same step.
        if (!m_dialog->isVisible() && m_started.elapsed() >= ShowAfterMs) m_dialog->show();
        QCoreApplication::processEvents();
        m_lastEvents.restart();
    }
    return !m_dialog->wasCanceled();
}

// ---- TFR_Form -------------------------------------------------------------

TFR_Form::TFR_Form(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("TFR_Form"));
    setWindowTitle(tr("Extended search"));
    // A fixed frame without title-bar buttons: only "Close" closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_addFilesDialog.filter = QString::fromLatin1(kFileFilter);
    m_addFilesDialog.defaultExt = QStringLiteral("HTML");
    m_addFilesDialog.title = tr("Add files to list");
    // Must come before the timer and panel calls below: Timer1Timer() and setPanel() use the list
    // and the panels made here.
    buildLayout();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // The tick keeps the file count right whatever changed the list. Handlers also call
    // Timer1Timer() directly so that their own change shows without waiting up to a second.
    connect(Timer1, &QTimer::timeout, this, [this] { m_main.guard().run([this] { Timer1Timer(); }); });
    Timer1->start();
    Timer1Timer();
    setPanel(1, changedFilesText(0));
}

TFR_Form::~TFR_Form() = default;

// Connects a click to a member function, run inside the main window's guard. Auto-default is off
// because QDialog would otherwise let Enter, for example in the mask field, press one of these
// buttons.
QPushButton *TFR_Form::addButton(const QString &name, const QString &caption, void (TFR_Form::*handler)()) {
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] { m_main.guard().run([&] { (this->*handler)(); }); });
    return button;
}

void TFR_Form::buildLayout() {
    auto *layout = new QVBoxLayout(this);
    auto *texts = new QGridLayout;
    OldText = new TKestrinMemo(this);
    OldText->setObjectName(QStringLiteral("OldText"));
    NewText = new TKestrinMemo(this);
    NewText->setObjectName(QStringLiteral("NewText"));
    for (TKestrinMemo *memo : {OldText, NewText}) {
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setMinimumHeight(120);
    }
    texts->addWidget(new QLabel(tr("Please type here text to find: "), this), 0, 0);
    texts->addWidget(new QLabel(tr("Please type here replace with:"), this), 0, 1);
    texts->addWidget(OldText, 1, 0);
    texts->addWidget(NewText, 1, 1);
    layout->addLayout(texts);

    list = new TKestrinListBox(this);
    list->setObjectName(QStringLiteral("list"));
    list->setMinimumHeight(160);
    layout->addWidget(list, 1);

    auto *folderRow = new QHBoxLayout;
    mask = new QLineEdit(QStringLiteral("*.html"), this);
    mask->setObjectName(QStringLiteral("mask"));
    mask->setToolTip(tr("Please type here mask for search"));
    mask->setMaximumWidth(160);
    Button3 = addButton(QStringLiteral("Button3"), tr("Search files"), &TFR_Form::Button3Click);
    Button1 = addButton(QStringLiteral("Button1"), tr("Add files to list"), &TFR_Form::Button1Click);
    auto *maskLabel = new QLabel(tr("Mask:"), this);
    maskLabel->setBuddy(mask);
    folderRow->addWidget(maskLabel);
    folderRow->addWidget(mask);
    folderRow->addWidget(Button3);
    folderRow->addWidget(Button1);
    folderRow->addStretch();
    layout->addLayout(folderRow);

    auto *actionRow = new QHBoxLayout;
    Button5 = addButton(QStringLiteral("Button5"), tr("Search text"), &TFR_Form::Button5Click);
    Button2 = addButton(QStringLiteral("Button2"), tr("Replace text"), &TFR_Form::Button2Click);
    Button6 = addButton(QStringLiteral("Button6"), tr("Clear"), &TFR_Form::Button6Click);
    Button4 = addButton(QStringLiteral("Button4"), tr("Close"), &TFR_Form::closeByButton);
    for (QPushButton *button : {Button5, Button2, Button6}) actionRow->addWidget(button);
    actionRow->addStretch();
    actionRow->addWidget(Button4);
    layout->addLayout(actionRow);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The braces evaluate from left to right, so index 0 is the panel added first. Panel 0 shows
    // the number of listed files, panel 1 the result of the last search or replacement.
    m_panels = {addPanel(StatusBar1), addPanel(StatusBar1)};
    layout->addWidget(StatusBar1);
    layout->setContentsMargins(8, 8, 8, 0);
    setFixedSize(QSize(660, 520).expandedTo(sizeHint()));
}

// Returns a copy, so a run works on the list as it stood at the start, even though events are
// handled while it goes on.
QStringList TFR_Form::files() const {
    QStringList names;
    names.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

// An index outside the panels gives an empty string, while setPanel() requires a valid one.
QString TFR_Form::statusPanel(int index) const { return m_panels.value(index) ? m_panels[index]->text() : QString(); }

void TFR_Form::setPanel(int index, const QString &text) { m_panels[index]->setText(text); }

QString TFR_Form::memoText(const TKestrinMemo &memo) {
    // The raw text keeps non-breaking spaces, which the plain-text form
    // turns into ordinary ones.
    QString text = memo.document()->toRawText();
    // The raw text marks the end of a paragraph with U+2029 and a break inside one with U+2028.
    // Both become LF, so the lines "a" and "b" arrive as "a", LF, "b", and the matcher can treat
    // the LF as a line break.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TFR_Form::Timer1Timer() { setPanel(0, QStringLiteral("Count of files: %1").arg(list->count())); }

// Never returns. The catch blocks rely on this: after them the handlers use the result of the run,
// which would still be empty. The rethrown error leaves the handler after the user has seen the
// message.
void TFR_Form::reportFileError(const Search::FileAccessError &error) {
    m_main.dialogs().message(this, QString::fromLatin1(Tmainfrm::kTitle),
                             tr("The file \"%1\" cannot be read or written:\n%2").arg(error.filePath(), error.reason()),
                             Dialogs::Icon::Error, Dialogs::Ok);
    throw error;
}

void TFR_Form::Button3Click() {
    const QString folder = TKestrinBFDialog(m_main.dialogs()).browse(tr("Search files"), this);
    // Checked before the list is cleared, so a browse that returns no folder leaves the list as it
    // was.
    if (folder.isEmpty()) return;
    list->clear();
    FileRunProgress progress(this, tr("Search files"));
    Search::FileCollection found;
    try {
        // When this throws, the list stays empty, as it was cleared above. The cancelled flag is
        // not looked at: whatever the collection returned is listed.
        found = Search::collectFiles(folder, mask->text(), progress.callback());
    } catch (const Search::FileAccessError &error) {
        reportFileError(error);
    }
    list->addItems(found.files);
    Timer1Timer();
    // Folders come first because shortList() shows only the first ten entries. With 7 folders and
    // 8 names the message lists all the folders, 3 names and "... and 5 more".
    const QStringList missed = found.unreadableFolders + found.skippedNames;
    if (!missed.isEmpty()) {
        m_main.dialogs().message(this, QString::fromLatin1(Tmainfrm::kTitle),
                                 tr("These folders or files could not be listed:\n%1").arg(shortList(missed)),
                                 Dialogs::Icon::Warning, Dialogs::Ok);
    }
}

// The first ten lines, and how many more there are.
QString TFR_Form::shortList(const QStringList &lines) {
    constexpr int shown = 10;
    // mid() copes with shorter lists. Exactly ten lines get no tail; 13 lines end in "... and 3
    // more".
    QString text = QStringList(lines.mid(0, shown)).join(QLatin1Char('\n'));
    if (lines.size() > shown) text += tr("\n... and %1 more").arg(lines.size() - shown);
    return text;
}

void TFR_Form::Button1Click() {
    // Adds to the files already listed instead of replacing them, unlike the folder search. When
    // no names come back, the list is left alone.
    if (const auto names = m_main.dialogs().openFiles(this, m_addFilesDialog)) list->addItems(*names);
    Timer1Timer();
}

void TFR_Form::Button5Click() {
    FileRunProgress progress(this, tr("Search text"));
    Search::TextSearchResult result;
    try {
        result = Search::searchTextInFiles(files(), memoText(*OldText), progress.callback());
    } catch (const Search::FileAccessError &error) {
        reportFileError(error);
    }
    // The names are appended below whatever the box already holds, so the results of several
    // searches follow each other.
    for (const QString &name : std::as_const(result.foundFiles)) NewText->appendPlainText(name);
    // Nothing is changed by a search: the panel counts the files that hold the text.
    setPanel(1, changedFilesText(result.foundFiles.size()));
}

void TFR_Form::Button2Click() {
    // Every listed file is rewritten: Enter must not do it by accident.
    if (m_main.dialogs().message(this, tr("Attention"), tr("Want you really make changes?"), Dialogs::Icon::Question,
                                 Dialogs::Yes | Dialogs::No, Dialogs::No)
        != Dialogs::Yes)
        return;
    FileRunProgress progress(this, tr("Replace text"));
    const Search::FileReplaceResult result =
        Search::replaceTextInFiles(files(), memoText(*OldText), memoText(*NewText), progress.callback());
    // Set before any failure is reported, so the panel already shows how many files were changed
    // while the message is open.
    setPanel(1, changedFilesText(result.changedFiles));
    if (!result.failures.isEmpty()) reportFailures(result.failures);
}

// The file the replacement stopped at (and any whose final rename failed)
// goes to the error log; one message names them.
void TFR_Form::reportFailures(const QList<Search::FileFailure> &failures) {
    QStringList lines;
    for (const Search::FileFailure &failure : failures) {
        // The error object is only built for the log and not thrown, so the loop reaches every
        // failure. The log receives all of them, the message at most ten.
        const Search::FileAccessError error(failure.path, failure.reason);
        ErrorLog::write(m_main.guard().logPath(), &error);
        lines.append(QStringLiteral("%1: %2").arg(failure.path, failure.reason));
    }
    m_main.dialogs().message(this, QString::fromLatin1(Tmainfrm::kTitle),
                             tr("The replacement stopped at a file it could not change; that file and the files "
                                "after it keep their content:\n%1")
                                 .arg(shortList(lines)),
                             Dialogs::Icon::Error, Dialogs::Ok);
}

// Empties both texts and the list; the mask and the panel with the changed files keep their
// contents.
void TFR_Form::Button6Click() {
    OldText->clear();
    NewText->clear();
    list->clear();
    Timer1Timer();
}

void TFR_Form::closeByButton() {
    // Set before done(), because closeEvent() refuses any close event while the flag is false.
    // done() is called directly since reject() is overridden to do nothing, which is also why Esc
    // leaves the window open.
    m_closing = true;
    done(Rejected);
}

// Close requests that do not come from the "Close" button, such as the window system's own, are
// ignored.
void TFR_Form::closeEvent(QCloseEvent *e) {
    if (m_closing)
        QDialog::closeEvent(e);
    else
        e->ignore();
}
