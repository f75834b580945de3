// Document window: creation, caret panel, the Browser tab preview, closing.
#include "TEditFrm.h"

#include "Editor.h"
#include "Tmainfrm.h"
#include "web/BrowserView.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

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

    setWindowIcon(main.windowIcon());

    Edit->setModifiedFlag(false);
    // A list that cannot be read is logged; the window starts without one.
    main.guard().run([&] { Edit->setAutoCompleteList(main.autoCompleteLists().list(main.run().ACFile)); });
    Edit->setCommandShortcutTest([this](const QKeySequence &seq) { return m_main.isCommandShortcut(seq); });
    // The caret panel follows every move of the caret, whatever moved it.
    connect(Edit, &Editor::mousePressedOrReleased, this, &TEditFrm::writeCaretPanel);
    connect(Edit, &QsciScintilla::cursorPositionChanged, this, &TEditFrm::writeCaretPanel);
    connect(Edit, &QsciScintilla::modificationChanged, this, &TEditFrm::queueMarkCheck);
    connect(Edit, &QsciScintilla::textChanged, this, &TEditFrm::queueMarkCheck);
    connect(pagec, &QTabWidget::currentChanged, this,
            [this](int index) { m_main.guard().run([&] { pagecChange(index); }); });
}

TEditFrm::~TEditFrm() = default;

void TEditFrm::setCaption(const QString &path) {
    m_caption = path;
    updateTitle();
}

QString TEditFrm::fileName() const { return m_caption.isEmpty() ? QString() : QFileInfo(m_caption).fileName(); }

void TEditFrm::setUntitledNumber(int number) {
    m_untitledNumber = number;
    updateTitle();
}

void TEditFrm::setUntitledName(const QString &name) {
    m_untitledName = name;
    m_untitledNumber = 0; // leaves its number to the next untitled document
    updateTitle();
}

QString TEditFrm::displayName() const {
    if (!m_caption.isEmpty()) return fileName();
    if (!m_untitledName.isEmpty()) return m_untitledName;
    return m_untitledNumber > 1 ? tr("Untitled %1").arg(m_untitledNumber) : tr("Untitled");
}

QString TEditFrm::markedName() const {
    return m_shownModified ? displayName() + QLatin1String(kModifiedMark) : displayName();
}

// The modified flag is read at once and again when the current step is
// over: a load changes it in several moves, and only where it ends counts.
void TEditFrm::queueMarkCheck() {
    if (Edit->modified() != m_shownModified) updateTitle();
    if (m_markCheckQueued) return;
    m_markCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_markCheckQueued = false;
            if (Edit->modified() != m_shownModified) updateTitle();
        },
        Qt::QueuedConnection);
}

void TEditFrm::updateTitle() {
    m_shownModified = Edit->modified();
    const QString name = m_caption.isEmpty() ? displayName() : m_caption;
    setWindowTitle(m_shownModified ? name + QLatin1String(kModifiedMark) : name);
    emit stateChanged(this);
}

QWidget *TEditFrm::browser() {
    if (!m_browser) {
        m_browser = BrowserView::create(TabSheet2);
        TabSheet2->layout()->addWidget(m_browser);
    }
    return m_browser;
}

void TEditFrm::writeCaretPanel() {
    if (m_main.activeDocument() != this) return;
    const int line = Edit->caretLine(), column = Edit->caretColumn();
    m_main.setStatusPanel(0, QStringLiteral("Line: %1  Col: %2").arg(line).arg(column),
                          QStringLiteral("Ln %1, Col %2").arg(line).arg(column));
}

QString TEditFrm::previewFile() const { return m_preview ? m_preview->fileName() : QString(); }

// Every switch between the tabs shows the current text in the browser. An
// untitled document is written to "Test.html" in the program folder; a
// document with a file is shown without touching that file, which changes
// only when the user saves.
void TEditFrm::pagecChange(int) {
    m_preview.reset();
    if (m_caption.isEmpty()) {
        const QString target = m_main.programFile(QStringLiteral("Test.html"));
        Edit->writeLinesToFile(target);
        BrowserView::navigate(browser(), QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
        return;
    }
    if (pagec->currentWidget() == TabSheet2) showPreview();
}

// The text goes to the browser from memory with the document's own address,
// so its relative links and images resolve. A text too large for that is
// written to a temporary file beside the document, removed again when the
// Editor tab comes back or the window closes.
void TEditFrm::showPreview() {
    const QString address = QFileInfo(m_caption).absoluteFilePath();
    if (BrowserView::showText(browser(), Edit->textWithLf(), QUrl::fromLocalFile(address))) return;
    const QFileInfo document(address);
    // Hidden, with the document's extension, so the browser takes it as the same kind of file.
    QString name = QStringLiteral(".%1.preview-XXXXXX").arg(document.completeBaseName());
    if (!document.suffix().isEmpty()) name += QLatin1Char('.') + document.suffix();
    auto preview = std::make_unique<QTemporaryFile>(document.absoluteDir().filePath(name));
    // UTF-8 with a mark: the browser takes the text as the editor shows it,
    // whatever charset the page declares.
    const Editor::FileFormat format{TextEncoding::Utf8Bom, LineBreak::Lf, false};
    if (!preview->open() || !Edit->writeText(*preview, format) || !preview->flush())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(preview->fileName(), preview->errorString())
                                     .toStdString());
    m_preview = std::move(preview);
    BrowserView::navigate(browser(), QUrl::fromLocalFile(m_preview->fileName()));
}

void TEditFrm::showPage(const QUrl &url) {
    {
        const QSignalBlocker quiet(pagec); // no preview of the text
        pagec->setCurrentWidget(TabSheet2);
    }
    BrowserView::navigate(browser(), url);
}

void TEditFrm::showEvent(QShowEvent *e) {
    QMdiSubWindow::showEvent(e);
    Edit->setFocus();
}

void TEditFrm::closeWithoutAsking() {
    m_askedBeforeClose = true;
    close();
    m_askedBeforeClose = false;
}

// The close box and the window menu's Close ask about unsaved text the way
// "Close Current Window" does; Cancel, or a save that fails, keeps the window.
void TEditFrm::closeEvent(QCloseEvent *e) {
    if (!m_askedBeforeClose && !m_main.confirmUnsavedDocuments({this})) {
        e->ignore();
        return;
    }
    emit closing(this);
    QMdiSubWindow::closeEvent(e);
    e->accept();
}
