// The link checker window.
#include "TFrmCheckLink.h"

#include "LinkCheckRun.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "convert/core/FileText.h"
#include "core/LinkExtract.h"
#include "storage/core/FileAccess.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Shows the links of the active document's file and checks them on request. The constructor builds
// the widgets, then FormCreate() fills LinkList once from disk through readDocumentFile(). Each
// accepted press of CheckBtn copies that list into a new LinkCheckRun, whose signals drive the
// progress bar, the invalid list and the buttons; done() cancels the run before the window closes.
QByteArray readDocumentFile(const QString &path) {
    std::optional<QByteArray> bytes = FileAccess::readRegularFile(path);
    if (!bytes)
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". There is no such file.").arg(path).toStdString());
    return *std::move(bytes);
}

QListWidget *makeList(const QString &name) {
    auto *list = new QListWidget;
    list->setObjectName(name);
    list->setUniformItemSizes(true); // pages with thousands of links
    list->setMinimumSize(420, 160);
    return list;
}

} // namespace

TFrmCheckLink::TFrmCheckLink(Tmainfrm &main, LinkProbe &probe) : QDialog(&main), m_probe(probe) {
    setObjectName(QStringLiteral("FrmCheckLink"));
    setWindowTitle(tr("Link Checker"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    LinkList = makeList(QStringLiteral("LinkList"));
    iLinkList = makeList(QStringLiteral("iLinkList"));
    Progress = new QProgressBar;
    Progress->setObjectName(QStringLiteral("Progress"));
    // A range of 0 to 0 would make the bar show a busy animation, so an idle bar gets 0 to 1.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    CheckBtn = new QPushButton(tr("Check links"));
    CheckBtn->setObjectName(QStringLiteral("CheckBtn"));
    CancelBtn = new QPushButton(tr("Cancel"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setEnabled(false);
    OKBtn = new QPushButton(tr("OK"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("All links")));
    layout->addWidget(LinkList);
    layout->addWidget(new QLabel(tr("Invalid links")));
    layout->addWidget(iLinkList);
    layout->addWidget(Progress);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CheckBtn, &QPushButton::clicked, this, &TFrmCheckLink::CheckBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        // m_run is null until the first check starts.
        if (m_run) m_run->cancel();
    });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Must come after the widgets are made, since it fills LinkList. An exception from reading the
    // file leaves the constructor here, so no window results.
    FormCreate(main);
}

// Defined here because unique_ptr needs the complete LinkCheckRun to delete it; the header only
// declares that class.
TFrmCheckLink::~TFrmCheckLink() = default;

bool TFrmCheckLink::checking() const { return m_run && m_run->running(); }

// The links of the document's file on disk, not of the editor's text.
void TFrmCheckLink::FormCreate(Tmainfrm &main) {
    const TEditFrm *doc = main.activeDocument();
    // A document with no file on disk leaves both the list and m_documentPath empty.
    if (!doc || doc->caption().isEmpty() || !QFileInfo(doc->caption()).isFile()) return;
    m_documentPath = QFileInfo(doc->caption()).absoluteFilePath();
    const QString text = decodeFile(readDocumentFile(m_documentPath), main.run().UseUnicode).text;
    LinkList->addItems(LinkExtract::links(text));
}

void TFrmCheckLink::CheckBtnClick() {
    // Replacing m_run would destroy a run still at work. The method is public, so the disabled
    // button alone does not prevent a second call.
    if (checking()) return;
    QStringList links;
    links.reserve(LinkList->count());
    for (int i = 0; i < LinkList->count(); ++i) links << LinkList->item(i)->text();
    m_run = std::make_unique<LinkCheckRun>(m_probe, m_documentPath, links);
    connect(m_run.get(), &LinkCheckRun::progress, this, [this](int done, int total) {
        // With no links total is 0; the lower bound of 1 keeps the bar out of its busy state.
        Progress->setRange(0, qMax(total, 1));
        Progress->setValue(done);
    });
    connect(m_run.get(), &LinkCheckRun::invalidLink, this, [this](const QString &link, const QString &reason) {
        // Constructing the item with the list as parent appends it and gives the list ownership.
        auto *item = new QListWidgetItem(link, iLinkList);
        item->setToolTip(reason);
    });
    connect(m_run.get(), &LinkCheckRun::finished, this, &TFrmCheckLink::runFinished);
    // Signals are connected and buttons switched before start(), so a run that finishes inside
    // start() still ends with CheckBtn enabled.
    CheckBtn->setEnabled(false);
    CancelBtn->setEnabled(true);
    m_run->start();
}

// Leaves m_run in place, as it is the sender of the signal being handled; the next check replaces
// it.
void TFrmCheckLink::runFinished() {
    CheckBtn->setEnabled(true);
    CancelBtn->setEnabled(false);
}

// Closing the window (OK, Escape) stops a run first.
void TFrmCheckLink::done(int result) {
    if (m_run) m_run->cancel();
    QDialog::done(result);
}
