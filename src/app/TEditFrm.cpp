// Document window: creation, caret panel, the Browser tab preview, closing.
#include "TEditFrm.h"

#include "Editor.h"
#include "Tmainfrm.h"
#include "web/BrowserView.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

TEditFrm::TEditFrm(Tmainfrm &main) : m_main(main) {
    setAttribute(Qt::WA_DeleteOnClose);
    pagec = new QTabWidget(this);
    pagec->setObjectName(QStringLiteral("pagec"));
    pagec->setTabPosition(QTabWidget::South);
    pagec->setDocumentMode(true);
    TabSheet1 = new QWidget(pagec);
    TabSheet2 = new QWidget(pagec);
    auto *editorLayout = new QVBoxLayout(TabSheet1);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    Edit = new Editor(TabSheet1);
    Edit->setObjectName(QStringLiteral("Edit"));
    editorLayout->addWidget(Edit);
    auto *browserLayout = new QVBoxLayout(TabSheet2);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    pagec->addTab(TabSheet1, tr("Editor"));
    pagec->addTab(TabSheet2, tr("Browser"));
    setWidget(pagec);
    setCaption(QString());
    // The window menu's own keys (Ctrl+F4, Ctrl+W) belong to commands here.
    for (QAction *a : systemMenu()->actions()) a->setShortcuts({});

    Edit->setModifiedFlag(false);
    // A list that cannot be read is logged; the window starts without one.
    main.guard().run([&] { Edit->setAutoCompleteList(main.autoCompleteLists().list(main.run().ACFile)); });
    Edit->setCommandShortcutTest([this](const QKeySequence &seq) { return m_main.isCommandShortcut(seq); });
    connect(Edit, &Editor::mousePressedOrReleased, this, &TEditFrm::writeCaretPanel);
    connect(pagec, &QTabWidget::currentChanged, this, [this](int index) {
        m_main.guard().run([&] { pagecChange(index); });
    });
}

TEditFrm::~TEditFrm() = default;

void TEditFrm::setCaption(const QString &path) {
    m_caption = path;
    setWindowTitle(path.isEmpty() ? tr("Untitled") : path);
}

QString TEditFrm::fileName() const { return m_caption.isEmpty() ? QString() : QFileInfo(m_caption).fileName(); }

QWidget *TEditFrm::browser() {
    if (!m_browser) {
        m_browser = BrowserView::create(TabSheet2);
        TabSheet2->layout()->addWidget(m_browser);
    }
    return m_browser;
}

void TEditFrm::writeCaretPanel() {
    m_main.setStatusPanel(0, QStringLiteral("Line: %1  Col: %2").arg(Edit->caretLine()).arg(Edit->caretColumn()));
}

// Every switch between the tabs writes the text to the document's file (or
// "Test.html" for an untitled one) and shows that file in the browser.
void TEditFrm::pagecChange(int) {
    const QString target = m_caption.isEmpty() ? m_main.programFile(QStringLiteral("Test.html")) : m_caption;
    Edit->writeLinesToFile(target);
    BrowserView::navigate(browser(), QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}

void TEditFrm::showEvent(QShowEvent *e) {
    QMdiSubWindow::showEvent(e);
    Edit->setFocus();
}

void TEditFrm::closeEvent(QCloseEvent *e) {
    emit closing(this);
    QMdiSubWindow::closeEvent(e);
    e->accept();
}
