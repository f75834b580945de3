// The JavaScript maker dialog.
#include "TJSFrm.h"

#include "SmallWizards.h"
#include "app/Tmainfrm.h"
#include "app/core/FolderEntries.h"
#include "core/SpecialTexts.h"

#include "controls/OkButtonRow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Lists the "*.jst" files of the program's scripts folder and inserts the text of the
// double-clicked one into the active document. FormCreate stores the path of each file in its list
// item under this role, and the double click reads it back. The text is loaded only then, so
// changes made to a script while the dialog is open are picked up.
constexpr int kPathRole = Qt::UserRole;
}

TJSFrm::TJSFrm(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("TJSFrm"));
    setWindowTitle(tr("JavaScript Maker"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("JavaScript examples"), this);
    cbjsex = new QListWidget(this);
    cbjsex->setObjectName(QStringLiteral("cbjsex"));
    label->setBuddy(cbjsex);
    layout->addWidget(label);
    layout->addWidget(cbjsex);
    addOkButtonRow(*this, *layout);
    connect(cbjsex, &QListWidget::itemDoubleClicked, this,
            [this] { m_main.guard().run([this] { cbjsexDblClick(); }); });
    resize(300, 320);
    FormCreate();
}

QString TJSFrm::scriptsFolder() const { return m_main.programFile(QStringLiteral("scripts")); }

void TJSFrm::FormCreate() {
    const auto scripts = folderEntries(scriptsFolder(), QStringLiteral("*.jst"));
    // With no entries to read, the list stays empty and the dialog still opens.
    if (!scripts) return;
    for (const MenuEntry &script : *scripts) {
        auto *item = new QListWidgetItem(script.caption, cbjsex);
        item->setData(kPathRole, script.data);
    }
    if (cbjsex->count() > 0) cbjsex->setCurrentRow(0);
}

void TJSFrm::cbjsexDblClick() {
    const QListWidgetItem *item = cbjsex->currentItem();
    // The folder is tested again because it may have gone since the list was filled.
    if (!item || !QFileInfo(scriptsFolder()).isDir() || !m_main.activeDocument()) return;
    // The listed file itself: its extension may differ in letter case.
    const auto lines = SpecialTexts::readLines(item->data(kPathRole).toString());
    // A script that could not be read inserts nothing and leaves the selection alone.
    if (lines) SmallWizards::insertText(m_main, SpecialTexts::scriptText(*lines));
}
