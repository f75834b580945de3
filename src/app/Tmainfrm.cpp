// Main window: frame, start-up and shut-down, documents, status bars.
#include "Tmainfrm.h"

#include "DeferredStyleIcons.h"
#include "DiskWatch.h"
#include "DocTabs.h"
#include "DocumentFiles.h"
#include "DocumentIndicators.h"
#include "Editor.h"
#include "HighlighterUse.h"
#include "KeyboardLocks.h"
#include "LastDocuments.h"
#include "LazyIcon.h"
#include "MainSettings.h"
#include "MenuLayout.h"
#include "StatusPanel.h"
#include "TEditFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace {

// Begun on other threads while the first window is made, which would
// otherwise wait for them:
// - on an X server, the session bus connection, which the first widget that
//   tells the accessibility bridge about itself makes (the bus may first have
//   to be started);
// - the image format plugins and their libraries, which the first question
//   to the clipboard and the first icon read from an image file load.
void prepareMeanwhile() {
    // The flag belongs to the process, not to a window, so a second Tmainfrm starts neither task
    // again.
    static bool begun = false;
    if (begun) return;
    begun = true;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QThreadPool::globalInstance()->start([] { QDBusConnection::sessionBus(); });
    // The returned list is thrown away: the call is made for its side effect of loading the
    // plugins.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

// Names on the command line are relative to the working directory at
// start-up; the caption and the history keep them whole.
QStringList absolutePaths(QStringList arguments) {
    // The number of arguments stays the same, which matters because firstShow and showEvent test
    // for exactly one. Started in /home/u, "a.html" becomes "/home/u/a.html"; an empty argument
    // stays empty.
    for (QString &a : arguments)
        if (!a.isEmpty()) a = QFileInfo(a).absoluteFilePath();
    return arguments;
}

} // namespace

// The log path of m_guard is built from m_programDir, so that member has to be declared before
// m_guard in the class. The body then goes from what others need to what needs it: settings,
// action list and highlighters, frame, commands, menus, and start-up last.
Tmainfrm::Tmainfrm(const QString &programDir, const QStringList &arguments, Subsystems subsystems,
                   std::unique_ptr<Dialogs> dialogs)
    : m_programDir(QDir(programDir).absolutePath()), m_arguments(absolutePaths(arguments)),
      m_subsystems(std::move(subsystems)), m_dialogs(std::move(dialogs)),
      m_guard(m_programDir + QStringLiteral("/errors.log")), m_terminate([] { QCoreApplication::quit(); }) {
    prepareMeanwhile();
    DeferredIconStyle::install();
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(LazyIconEngine::make(QStringLiteral(":/icons/app.svg")));
    setAcceptDrops(true);
    m_settings = std::make_unique<SettingsStore>(programFile(QStringLiteral("settings.ini")));
    m_actions = new ActionList(m_guard, this);
    m_highlighters = createHighlighters(*this);
    m_files = std::make_unique<DocumentFiles>(*this);
    buildFrame();
    m_diskWatch = new DiskWatch(*this);
    resize(704, 420);
    move(195, 127);
    // All commands have to be registered before buildMenus: fillBar looks each entry up by name
    // and leaves out a name it does not find, and attachDropDowns goes through the actions that
    // exist at that time.
    registerOwnCommands();
    for (Subsystems::Step registerCommands : m_subsystems.registerCommands) registerCommands(*this);
    buildMenus();
    m_guard.run([this] { startUp(); });
}

// The body runs before the members are destroyed and before QObject deletes the child widgets, so
// m_docs and m_mdi still exist while the documents are removed.
Tmainfrm::~Tmainfrm() {
    // Documents go before the highlighters they use.
    closeAllDocumentsNow();
}

// As m_programDir was made absolute in the constructor, the result does not change with a later
// change of the working directory.
QString Tmainfrm::programFile(const QString &relative) const { return m_programDir + QLatin1Char('/') + relative; }

// ---- frame ---------------------------------------------------------------

void Tmainfrm::buildFrame() {
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CoolBar = new QWidget(central);
    CoolBar->setObjectName(QStringLiteral("CoolBar"));
    auto *coolLayout = new QVBoxLayout(CoolBar);
    coolLayout->setContentsMargins(2, 1, 2, 1);
    coolLayout->setSpacing(1);
    MainBar = new QToolBar(CoolBar);
    MainBar->setObjectName(QStringLiteral("MainBar"));
    MainBar->setIconSize(QSize(16, 16));
    MainBar->setFixedHeight(24);
    pcTag = new QTabWidget(CoolBar);
    pcTag->setObjectName(QStringLiteral("pcTag"));
    pcTag->setFixedHeight(54);
    pcTag->setVisible(false); // shown once tag tool bars exist
    coolLayout->addWidget(MainBar);
    coolLayout->addWidget(pcTag);
    layout->addWidget(CoolBar);

    m_docs = new DocTabs(central);
    layout->addWidget(m_docs);
    connect(m_docs, &DocTabs::documentSelected, this, [this](TEditFrm *w) {
        m_guard.run([&] {
            // A minimised window is restored first, so that choosing its tab brings its text into
            // view and not only its title bar.
            if (w->isMinimized()) w->showNormal();
            m_mdi->setActiveSubWindow(w);
        });
    });

    Splitter1 = new QSplitter(Qt::Vertical, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_mdi = new QMdiArea(Splitter1);
    m_mdi->setObjectName(QStringLiteral("documentArea"));
    // The area steps through its windows, and picks the next one after a close, in the order they
    // were created; documents() lists them in the same order.
    m_mdi->setActivationOrder(QMdiArea::CreationOrder);
    // The cast gives null when no window is active any more, so receivers of documentActivated
    // must accept a null document.
    connect(m_mdi, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *w) { emit documentActivated(qobject_cast<TEditFrm *>(w)); });
    m_validatorPane = new QWidget(Splitter1);
    m_validatorPane->setObjectName(QStringLiteral("ValidatorPane"));
    m_validatorPane->setLayout(new QVBoxLayout);
    m_validatorPane->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(m_mdi);
    Splitter1->addWidget(m_validatorPane);
    // When the window grows, the document area takes the extra height and the validator pane keeps
    // its own.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setSizes({1, 0}); // the validator pane starts 0 pixels high
    layout->addWidget(Splitter1, 1);
    m_indicators = new DocumentIndicators(*this);

    buildStatusBars();
    layout->addWidget(StatusBar1);
    layout->addWidget(StatusBar2);
    setCentralWidget(central);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { m_guard.run([this] { statusTimerTick(); }); });
    Timer1->start();
    ASTimer = new QTimer(this);
    ASTimer->setObjectName(QStringLiteral("ASTimer"));
    // A preset of five minutes. Unlike Timer1, this timer is not started here.
    ASTimer->setInterval(300000);
    connect(ASTimer, &QTimer::timeout, this, [this] { m_actions->execute(QStringLiteral("actSave")); });
}

void Tmainfrm::buildStatusBars() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Indexes 0 to 5 are the ones setStatusPanel and statusPanel take; statusTimerTick fills 3, 4
    // and 5.
    for (int i = 0; i < 6; ++i) {
        auto *panel = new StatusPanel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setIndent(4);
        // The panels follow the window's width and never hold it wider.
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        panel->setMinimumWidth(0);
        // The equal stretch shares the width evenly among the six panels, and resizeEvent caps
        // each at a sixth of the frame.
        StatusBar1->addWidget(panel, 1);
        m_panels1 << panel;
    }
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    // The positions are fixed: statusTimerTick writes Caps Lock to 0, Scroll Lock to 1 and Num
    // Lock to 2.
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(StatusBar2);
        panel->setObjectName(QStringLiteral("StatusBar2Panel%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(200);
        StatusBar2->addWidget(panel);
        m_panels2 << panel;
    }
    // How the active document is written to its file: encoding and breaks.
    m_formatPanel = new QLabel(StatusBar2);
    m_formatPanel->setObjectName(QStringLiteral("FormatPanel"));
    m_formatPanel->setToolTip(tr("Encoding and line breaks the document is saved with"));
    StatusBar2->addPermanentWidget(m_formatPanel);
}

QString Tmainfrm::formatPanel() const { return m_formatPanel->text(); }

void Tmainfrm::clearStatusPanels() {
    // The lock panels of StatusBar2 are left alone, as they describe the keyboard and not a
    // document. With no active document statusTimerTick returns early, so it does not fill the
    // cleared panels again.
    for (int i = 0; i < 6; ++i) setStatusPanel(i, QString());
    m_formatPanel->clear();
}

namespace {

// What the opening did (or the encoding a save switched to) and the breaks.
QString describeFormat(const Editor::FileFormat &f, bool ownBreaks) {
    // As long as the encoding is the one the file was read with, the text tells how it was
    // decided; after a change it is only the new name. A file set to Lf that has line breaks of
    // its own ends in "  LF, mixed".
    const QString encoding = f.encoding == f.read.encoding ? describeDecision(f.read) : encodingName(f.encoding);
    const char *breaks = f.lineBreak == LineBreak::CrLf ? "CR LF" : f.lineBreak == LineBreak::Lf ? "LF" : "CR";
    return encoding + QStringLiteral("  ") + QLatin1String(breaks)
           + (ownBreaks ? QStringLiteral(", mixed") : QString());
}

} // namespace

void Tmainfrm::setStatusPanel(int index, const QString &text, const QString &compact) {
    // An index outside the panels is ignored here, and statusPanel answers it with an empty
    // string, so callers need no check.
    if (index >= 0 && index < m_panels1.size()) m_panels1[index]->setPanelText(text, compact);
}

QString Tmainfrm::statusPanel(int index) const {
    return index >= 0 && index < m_panels1.size() ? m_panels1[index]->text() : QString();
}

QMenu *Tmainfrm::menu(const QString &name) const { return m_menus.value(name); }

QMenu *Tmainfrm::createMenu(const QString &name, const QString &caption) {
    // The window owns the menu, and m_menus is where fillBar finds it by name. A name already in
    // the table would be replaced, which is why buildMenus checks for it first.
    auto *m = new QMenu(caption, this);
    m->setObjectName(name);
    m_menus.insert(name, m);
    return m;
}

namespace {
void fillBar(QWidget *bar, const QStringList &items, ActionList &actions, const QHash<QString, QMenu *> &menus);
void clearBar(QWidget *bar);
} // namespace

const MenuSpec *Tmainfrm::layoutOf(const QString &name) const {
    // The fixed layouts are searched before the menus added by defineMenu. A pointer into
    // m_ownMenus holds only until that list grows, so use the result at once and do not store it.
    for (const auto *layout : {&menuBarLayout(), &subMenuLayout(), &toolBarLayout()})
        for (const MenuSpec &spec : *layout)
            if (spec.name == name) return &spec;
    for (const MenuSpec &spec : m_ownMenus)
        if (spec.name == name) return &spec;
    return nullptr;
}

void Tmainfrm::contribute(const QString &menu, const QString &group, const QStringList &items) {
    // The items are recorded in every case. Before the menus are built that is enough, since
    // buildMenus merges them in; afterwards the menu or tool bar concerned is emptied and filled
    // again from the merged list. For a name without a layout the record is kept and nothing on
    // screen changes.
    m_contributions.add(menu, group, items);
    if (!m_menusBuilt) return;
    const MenuSpec *spec = layoutOf(menu);
    if (!spec) return;
    if (QMenu *m = m_menus.value(menu)) {
        clearBar(m);
        fillBar(m, m_contributions.merged(*spec), *m_actions, m_menus);
    } else if (std::any_of(toolBarLayout().begin(), toolBarLayout().end(),
                           [&menu](const MenuSpec &bar) { return bar.name == menu; })) {
        buildToolBar(*spec);
    }
}

void Tmainfrm::defineMenu(const MenuSpec &spec) {
    const auto inLayout = [&spec](const std::vector<MenuSpec> &layout) {
        return std::any_of(layout.begin(), layout.end(), [&spec](const MenuSpec &m) { return m.name == spec.name; });
    };
    // For a name from the fixed layouts only the items are taken over; the caption given in spec
    // is not used.
    if (inLayout(menuBarLayout()) || inLayout(subMenuLayout()) || inLayout(toolBarLayout())) {
        contribute(spec.name, QString(), spec.items);
        return;
    }
    // The new entry is stored without items, because they go in through contribute below. A second
    // definition of the same name therefore adds its items, and the first caption stays.
    if (!layoutOf(spec.name)) m_ownMenus << MenuSpec{spec.name, spec.caption, {}};
    contribute(spec.name, QString(), spec.items);
}

namespace {

// Empties a menu or a tool bar; the separators and entries it made go with it.
void clearBar(QWidget *bar) {
    // actions() returns a list of its own, so taking actions out of the bar does not disturb the
    // loop.
    for (QAction *a : bar->actions()) {
        bar->removeAction(a);
        // Only what the bar itself owns is deleted, such as the separators from fillBar. Commands
        // and the entries of submenus have another parent and may stand in other bars too, so they
        // are only taken out.
        if (a->parent() == bar) delete a;
    }
}

// Fills a menu or a tool bar. Separators stand only between entries: a
// leading, trailing or doubled one is left out.
void fillBar(QWidget *bar, const QStringList &items, ActionList &actions, const QHash<QString, QMenu *> &menus) {
    bool pendingSeparator = false;
    for (const QString &item : items) {
        if (item == QLatin1String("-")) {
            // A separator is only noted here and made when a real entry follows. From "-", "a",
            // "-", "-", "b", "-" come a, one separator and b: the first finds the bar empty, the
            // doubled one sets the same flag again, and the last has no entry after it. This
            // relies on the bar being empty at the start, hence clearBar before each refill.
            pendingSeparator = !bar->actions().isEmpty();
            continue;
        }
        QAction *entry = nullptr;
        if (item.startsWith(QLatin1Char('>')) || item.startsWith(QLatin1Char('@'))) {
            // ">x" and "@x" both stand for the menu named x; a menu not yet in the table is left
            // out.
            QMenu *sub = menus.value(item.mid(1));
            if (!sub) continue;
            // A placeholder menu of its own subsystem goes in as a submenu
            // once that subsystem has titled it.
            if (item.startsWith(QLatin1Char('@')) && sub->title().isEmpty()) continue;
            entry = sub->menuAction();
        } else {
            entry = actions.action(item);
        }
        // An unknown command is skipped before the flag is reset, so a separator noted ahead of it
        // still comes before the next entry that exists.
        if (!entry) continue;
        if (pendingSeparator) {
            auto *separator = new QAction(bar);
            separator->setSeparator(true);
            bar->addAction(separator);
        }
        pendingSeparator = false;
        bar->addAction(entry);
    }
}

} // namespace

void Tmainfrm::buildMenus() {
    // Submenus first, so that the menus holding them find them.
    QList<MenuSpec> subMenus(subMenuLayout().begin(), subMenuLayout().end());
    subMenus << m_ownMenus;
    for (const MenuSpec &spec : std::as_const(subMenus)) {
        // A subsystem may have created its menu while registering its commands. That menu is kept
        // and only gets a title, and an empty caption leaves the title it has.
        if (!m_menus.contains(spec.name))
            createMenu(spec.name, spec.caption);
        else if (!spec.caption.isEmpty())
            m_menus[spec.name]->setTitle(spec.caption);
    }
    // Filling needs a pass of its own, because submenus can hold one another: in a single pass, a
    // menu listed before the submenu it contains would not find it, and fillBar would drop the
    // entry.
    for (const MenuSpec &spec : std::as_const(subMenus))
        fillBar(m_menus[spec.name], m_contributions.merged(spec), *m_actions, m_menus);
    for (const MenuSpec &spec : menuBarLayout()) {
        QMenu *m = menuBar()->addMenu(spec.caption);
        m->setObjectName(spec.name);
        m_menus.insert(spec.name, m);
        fillBar(m, m_contributions.merged(spec), *m_actions, m_menus);
    }
    attachDropDowns();
    buildToolBars();
    if (QMenu *winMenu = m_menus.value(QStringLiteral("mipWin"))) {
        connect(winMenu, &QMenu::aboutToShow, this, [this, winMenu] {
            // The open document windows follow the fixed entries.
            for (QAction *a : winMenu->actions())
                if (a->property("windowEntry").toBool()) delete a;
            const auto docs = documents();
            if (!docs.isEmpty()) winMenu->addSeparator()->setProperty("windowEntry", true);
            for (int i = 0; i < docs.size(); ++i) {
                TEditFrm *doc = docs[i];
                QString title = doc->windowTitle();
                // Doubling "&" keeps it from marking a shortcut letter in the title: as second
                // document, "R&D.html" becomes "&2 R&&D.html" and is shown as "2 R&D.html". The
                // title is put in by the last arg(), so a "%1" inside it is not replaced.
                QAction *a = winMenu->addAction(
                    QStringLiteral("&%1 %2").arg(i + 1).arg(title.replace(QLatin1Char('&'), QLatin1String("&&"))));
                a->setProperty("windowEntry", true);
                a->setCheckable(true);
                a->setChecked(doc == activeDocument());
                connect(a, &QAction::triggered, this, [this, doc] { m_mdi->setActiveSubWindow(doc); });
            }
        });
    }
    connect(m_docs, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int i = m_docs->tabAt(pos);
        // The tab under the pointer becomes current before the menu opens. Beside the tabs tabAt
        // gives -1: the current tab stays and the menu still opens.
        if (i >= 0) m_docs->setCurrentIndex(i);
        if (QMenu *m = menu(QStringLiteral("tabmenu"))) m->popup(m_docs->mapToGlobal(pos));
    });
}

// Drop-down commands get their menus before the tool bars make their
// buttons, so that each button gets its arrow.
void Tmainfrm::attachDropDowns() {
    for (QAction *a : m_actions->actions()) {
        const QString menuName = a->property("dropDownMenu").toString();
        // Commands without the property, or naming a menu that does not exist, stay plain buttons.
        if (QMenu *m = menuName.isEmpty() ? nullptr : menu(menuName)) a->setMenu(m);
    }
}

void Tmainfrm::buildToolBars() {
    for (const MenuSpec &spec : toolBarLayout()) buildToolBar(spec);
    // Only the current tag page is on screen: the others make their buttons
    // when they are first shown.
    connect(pcTag, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget *page = pcTag->widget(index)) fillToolBar(page->objectName());
    });
    // From here on contribute changes what is on screen at once; until now it only recorded the
    // items.
    m_menusBuilt = true;
}

void Tmainfrm::buildToolBar(const MenuSpec &spec) {
    // MainBar was made by buildFrame and never gets a page of its own; the other bars are found in
    // m_toolBars once their page exists.
    QToolBar *bar = spec.name == MainBar->objectName() ? MainBar : m_toolBars.value(spec.name);
    if (!bar) {
        // When a later contribution brings the first entries, contribute calls this method again
        // and the page is made then.
        if (m_contributions.merged(spec).isEmpty()) return; // no page until the bar has entries
        // The pages stand in the layout's order.
        int page = 0;
        // Only bars that already have a page are counted. With a layout of MainBar, A, B, C and
        // pages for A and C, a late B gets page 1, between them.
        for (const MenuSpec &other : toolBarLayout()) {
            if (other.name == spec.name) break;
            if (m_toolBars.contains(other.name) && m_toolBars[other.name] != MainBar) ++page;
        }
        bar = new QToolBar(pcTag);
        bar->setObjectName(spec.name);
        bar->setIconSize(QSize(16, 16));
        // A new page gets its buttons when it is first shown, at once if
        // it is the current page.
        m_toolBars.insert(spec.name, bar);
        m_unfilledBars.insert(spec.name);
        // The bar has to be in both tables by now: the first page inserted becomes current at
        // once, and the currentChanged handler, if connected, looks the bar up by name. The
        // fillToolBar call below then finds nothing left to do.
        pcTag->insertTab(page, bar, spec.caption);
        if (pcTag->currentWidget() == bar) fillToolBar(spec.name);
        return;
    }
    m_toolBars.insert(spec.name, bar);
    // A page not yet shown takes the entries when it is; a bar with buttons
    // is made again.
    if (m_unfilledBars.contains(spec.name)) return;
    // fillToolBar does nothing for a bar that is not marked as unfilled, so the mark is set again
    // to have the buttons remade.
    m_unfilledBars.insert(spec.name);
    fillToolBar(spec.name);
}

QToolBar *Tmainfrm::toolBar(const QString &name) const {
    // A caller gets the bar with its buttons even if its page was never shown. The result is null
    // for a bar that does not exist yet.
    fillToolBar(name);
    return m_toolBars.value(name);
}

void Tmainfrm::fillToolBar(const QString &name) const {
    // remove() tells whether the name was marked, so each mark leads to one filling and further
    // calls return here.
    if (!m_unfilledBars.remove(name)) return;
    const MenuSpec *spec = layoutOf(name);
    QToolBar *bar = m_toolBars.value(name);
    if (!spec || !bar) return;
    clearBar(bar);
    fillBar(bar, m_contributions.merged(*spec), *m_actions, m_menus);
    for (QAction *a : bar->actions()) {
        const QString button = a->property("dropDownButton").toString();
        // The button widget exists only once the action is in the bar, so its object name can be
        // set only after fillBar.
        if (QWidget *w = button.isEmpty() ? nullptr : bar->widgetForAction(a)) w->setObjectName(button);
    }
}

QRect Tmainfrm::outerGeometry() const { return frameGeometry(); }

void Tmainfrm::setOuterGeometry(const QRect &r) {
    const QRect frame = frameGeometry(), inner = geometry();
    // resize() takes the size without the frame, while r includes it. If the frame is 820 by 640
    // around 800 by 600, a request for 1000 by 700 resizes to 980 by 660. move() places the frame
    // of a top-level window, so the position needs no correction.
    const int extraW = frame.width() - inner.width(), extraH = frame.height() - inner.height();
    resize(std::max(1, r.width() - extraW), std::max(1, r.height() - extraH));
    move(r.topLeft());
}

void Tmainfrm::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(tips);
    // A frame 900 pixels wide caps each panel at 150, so a long text cannot take room from the
    // others.
    const int width = frameGeometry().width() / 6;
    for (QLabel *panel : std::as_const(m_panels1)) panel->setMaximumWidth(width);
}

// ---- commands of the main window itself -----------------------------------

void Tmainfrm::registerOwnCommands() {
    // startUp and closeEvent run these two commands by name, so a new name has to be changed there
    // as well.
    m_actions->add({.name = QStringLiteral("actLoadSettings"),
                    .caption = tr("Load Settings"),
                    .category = QStringLiteral("Settings"),
                    .execute = [this] { loadSettings(*this); }});
    m_actions->add({.name = QStringLiteral("actSaveSettings"),
                    .caption = tr("Save Settings"),
                    .category = QStringLiteral("Settings"),
                    .execute = [this] { saveSettings(*this); }});
}

// ---- start-up and shut-down -----------------------------------------------

void Tmainfrm::startUp() {
    // The settings are loaded first, so that the start-up steps find the stored values. The first
    // document comes later, in firstShow.
    m_actions->runHandler(QStringLiteral("actLoadSettings"));
    for (Subsystems::Step step : m_subsystems.startupSteps) step(*this);
}

void Tmainfrm::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    // A window gets a show event each time it is shown again, but what follows is meant for the
    // first time only.
    if (m_shown) return;
    m_shown = true;
    // A requested outer size has to wait until now, because the width of the frame is not known
    // before the window is shown.
    if (m_pendingOuter) setOuterGeometry(*m_pendingOuter);
    m_guard.run([this] { firstShow(); });
    // A guarded call of its own, so that an error in firstShow does not prevent the reopening.
    m_guard.run([this] { reopenLastDocuments(*this, m_arguments.size() != 1); });
}

void Tmainfrm::firstShow() {
    // Start-up always makes one document window. Exactly one argument is opened into that window;
    // with none or several, the template is tried instead.
    TEditFrm *doc = NewDocumentWindow(QString());
    if (m_arguments.size() == 1)
        m_files->openDocument(m_arguments.first(), FileForm::BySetting, doc);
    else
        loadStartupTemplate(doc);
}

void Tmainfrm::loadStartupTemplate(TEditFrm *doc) {
    // m_run.Kind is the index into this table, so the order must not change: 2 loads Java.tpl, and
    // 5 has no template.
    static const char *const templates[] = {
        "HTML Strict.tpl", "XHTML Transitional.tpl", "Java.tpl", "Perl.tpl", "My Project.tpl", nullptr, "CPP.tpl",
        "C#.tpl"};
    const QString folder = programFile(QStringLiteral("templates"));
    if (!QFileInfo(folder).isDir()) return;
    // A kind outside 0 to 7, or one without a template, leaves the document as it is. The range is
    // tested before the table is read.
    if (m_run.Kind < 0 || m_run.Kind >= int(std::size(templates)) || !templates[m_run.Kind]) return;
    doc->Edit->readLinesFromFile(folder + QLatin1Char('/') + QString::fromLatin1(templates[m_run.Kind]));
    // A template nobody has edited must not count as unsaved when the window closes.
    doc->Edit->setModifiedFlag(false);
}

bool Tmainfrm::confirmUnsavedDocuments(const QList<TEditFrm *> &windows) {
    // True means that the caller may go on closing: nothing was modified, the answer was No, or
    // every save succeeded. One question covers all modified documents.
    QList<TEditFrm *> modified;
    for (TEditFrm *w : windows)
        if (w->Edit->modified()) modified << w;
    if (modified.isEmpty()) return true;
    QStringList names;
    for (TEditFrm *w : modified) names << (w->caption().isEmpty() ? w->displayName() : w->caption());
    const int answer = showMessage(tr("Save changes to these documents?\n\n%1").arg(names.join(QLatin1Char('\n'))),
                                   Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    if (answer == Dialogs::Cancel) return false;
    if (answer == Dialogs::No) return true;
    for (TEditFrm *w : modified) {
        bool saved = false;
        // saved stays false if the save throws, so an error counts like a cancelled save.
        // Documents saved earlier in the loop remain saved.
        m_guard.run([&] { saved = m_files->saveDocument(w); });
        if (!saved) return false; // a failed or cancelled save keeps everything open
    }
    return true;
}

void Tmainfrm::closeEvent(QCloseEvent *e) {
    // Ending the run closes the windows once more: after "Exit" that close
    // neither asks again nor saves the settings.
    if (m_exiting) {
        e->accept();
        return;
    }
    if (!confirmUnsavedDocuments(documents())) {
        e->ignore();
        return;
    }
    // This has to happen while the documents are still open, that is before closeAllDocumentsNow
    // below.
    m_guard.run([this] { rememberLastDocuments(*this); });
    // A settings file that cannot be written is logged and told, and the
    // application still closes.
    if (!m_actions->runHandler(QStringLiteral("actSaveSettings")))
        showError(tr("The settings could not be saved to \"%1\". %2").arg(m_settings->path(), m_guard.lastErrorHint()));
    removeTemporaryFiles();
    closeAllDocumentsNow();
    e->accept();
    terminate();
}

void Tmainfrm::exitApplication() {
    if (!confirmUnsavedDocuments(documents())) return;
    m_guard.run([this] { rememberLastDocuments(*this); });
    // Set only after the question has been answered: if the user cancels, a later close still asks
    // and saves the settings.
    m_exiting = true;
    terminate();
}

void Tmainfrm::terminate() {
    // The constructor sets this to quit the application; with an empty function the call does
    // nothing.
    if (m_terminate) m_terminate();
}

void Tmainfrm::removeTemporaryFiles() {
    QFile::remove(programFile(QStringLiteral("Test.html")));
    QFile::remove(programFile(QStringLiteral("validator/test.html")));
}

void Tmainfrm::closeAllDocumentsNow() {
    // The list is a copy, needed because deleting a window changes the list the area keeps.
    const auto docs = documents();
    for (TEditFrm *w : docs) {
        // The tab goes before its window, so that the tab bar never refers to a deleted document.
        m_docs->removeDocument(w);
        delete w;
    }
}

// ---- documents ------------------------------------------------------------

TEditFrm *Tmainfrm::activeDocument() const {
    auto *w = qobject_cast<TEditFrm *>(m_mdi->activeSubWindow());
    if (w) return w;
    // Without focus (tests, minimised) the last activated window counts.
    return qobject_cast<TEditFrm *>(m_mdi->currentSubWindow());
}

QList<TEditFrm *> Tmainfrm::documents() const {
    QList<TEditFrm *> out;
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto *doc = qobject_cast<TEditFrm *>(w)) out << doc;
    return out;
}

TEditFrm *Tmainfrm::NewDocumentWindow(const QString &path) {
    // The order matters to listeners: documentCreated comes last, when the window has its
    // highlighter, settings and tab and is active. path goes only to setCaption; the highlighter
    // follows newDocumentExtension, not the path.
    auto *doc = new TEditFrm(*this);
    m_mdi->addSubWindow(doc);
    connect(doc, &TEditFrm::closing, this, [this](TEditFrm *w) { m_docs->removeDocument(w); });
    // Without a menu of this name the editor keeps its own context menu.
    if (QMenu *popup = menu(QStringLiteral("popup"))) {
        doc->Edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(doc->Edit, &QWidget::customContextMenuRequested, popup,
                [popup, doc](const QPoint &pos) { popup->popup(doc->Edit->mapToGlobal(pos)); });
    }
    attachHighlighting(*this, doc);
    doc->setCaption(path);
    m_indicators->addDocument(doc);
    applyExtensionHighlighter(doc, newDocumentExtension(*this));
    applyEditorSettings(*this, doc);
    doc->showMaximized();
    m_mdi->setActiveSubWindow(doc);
    const int tab = m_docs->addDocument(doc);
    m_docs->setCurrentIndex(tab);
    emit documentCreated(doc);
    return doc;
}

int Tmainfrm::showMessage(const QString &text, Dialogs::Icon icon, int buttons, int defaultButton) {
    // The text goes through m_translateMessage if one is set. The result is the button chosen,
    // which confirmUnsavedDocuments compares with Yes, No and Cancel.
    return m_dialogs->message(this, QString::fromLatin1(kTitle), m_translateMessage ? m_translateMessage(text) : text,
                              icon, buttons, defaultButton);
}

// ---- status timer ---------------------------------------------------------

void Tmainfrm::statusTimerTick() {
    TEditFrm *doc = activeDocument();
    if (!doc) return;
    // The short forms are shown where the window leaves a panel too narrow.
    const auto selected = doc->Edit->selectionLength(), length = doc->Edit->textLength();
    const auto lines = doc->Edit->lineCount();
    setStatusPanel(3, QStringLiteral("Sel text length: %1").arg(selected), QStringLiteral("Sel: %1").arg(selected));
    setStatusPanel(4, QStringLiteral("All text length: %1").arg(length), QStringLiteral("Length: %1").arg(length));
    setStatusPanel(5, QStringLiteral("Lines count: %1").arg(lines), QStringLiteral("Lines: %1").arg(lines));
    // If the state of the keys cannot be found out, locks is empty and all three panels are blank.
    const auto locks = queryKeyboardLocks();
    m_panels2[0]->setText(locks && locks->caps ? QStringLiteral("CAPS") : QString());
    m_panels2[1]->setText(locks && locks->scroll ? QStringLiteral("SCROLL") : QString());
    m_panels2[2]->setText(locks && locks->num ? QStringLiteral("NUM") : QString());
    // Read again on each tick, so a save that switches the encoding shows here within about a
    // second.
    m_formatPanel->setText(describeFormat(doc->Edit->fileFormat(), doc->Edit->hasOwnLineBreaks()));
    // The panel tells what the opening did; for files it could not read as
    // text it says why nothing was changed.
    const EncodingDecision &read = doc->Edit->fileFormat().read;
    // Binary is tested first, so a file marked both binary and invalid UTF-8 gets the binary text.
    m_formatPanel->setToolTip(
        read.binary ? tr("The file looks binary: its bytes are kept as they are and saved back unchanged.")
        : read.invalidUtf8
            ? tr("The file holds bytes that are not valid UTF-8: they are kept as they are and saved back unchanged.")
            : tr("Encoding and line breaks the document is saved with"));
}
