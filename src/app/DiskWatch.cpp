// Changed-on-disk checks on activation and before saves.
#include "DiskWatch.h"

#include "DocumentFiles.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

QString absolute(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

DiskWatch::DiskWatch(Tmainfrm &main) : QObject(&main), m_main(main) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) checkActiveSoon();
    });
    connect(&main, &Tmainfrm::documentActivated, this, [this] { checkActiveSoon(); });
}

void DiskWatch::remember(TEditFrm *doc, const QString &path) {
    if (!doc) return;
    if (!m_known.contains(doc)) connect(doc, &QObject::destroyed, this, [this, doc] { m_known.remove(doc); });
    const FileStamp now = FileStamp::of(path);
    m_known.insert(doc, Known{absolute(path), now, now});
}

void DiskWatch::checkActiveSoon() {
    // Asking from inside an activation would interrupt the click or the
    // key that caused it.
    if (m_checkQueued) return;
    m_checkQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_checkQueued = false;
        m_main.guard().run([this] { check(m_main.activeDocument()); });
    });
}

void DiskWatch::check(TEditFrm *doc) {
    if (m_asking || !doc) return;
    auto it = m_known.find(doc);
    if (it == m_known.end()) return;
    const FileStamp now = FileStamp::of(it->path);
    if (now == it->saved || now == it->told) return;
    it->told = now;
    const QString path = it->path;
    QScopedValueRollback asking(m_asking, true);
    if (now.exists)
        offerReload(doc, path);
    else
        tellRemoved(doc, path);
}

void DiskWatch::tellRemoved(TEditFrm *doc, const QString &path) {
    // The text now exists only in the editor: closing it asks about saving.
    doc->Edit->setModifiedFlag(true);
    m_main.showMessage(tr("The file \"%1\" has been deleted or moved by another program.\n\n"
                          "The text stays open here; save it to write the file again.")
                           .arg(path),
                       Dialogs::Icon::Warning);
}

void DiskWatch::offerReload(TEditFrm *doc, const QString &path) {
    const bool modified = doc->Edit->modified();
    const QString question = modified ? tr("The file \"%1\" has been changed by another program.\n\n"
                                           "Reload it and lose your changes? (No keeps your version.)")
                                      : tr("The file \"%1\" has been changed by another program.\n\nReload it?");
    // The question comes unasked, on returning to the window: Enter pressed
    // in passing must not throw the user's changes away. Without changes,
    // the message box's own default (reload) stands.
    const int defaultButton = modified ? Dialogs::No : 0;
    if (m_main.dialogs().message(&m_main, QString::fromLatin1(Tmainfrm::kTitle), question.arg(path),
                                 Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No, defaultButton)
        == Dialogs::Yes) {
        m_main.activateDocument(doc);
        m_main.files().loadFile(path);
        return;
    }
    // The editor's text is no longer what the file holds: closing it asks.
    doc->Edit->setModifiedFlag(true);
}

bool DiskWatch::confirmSave(TEditFrm *doc, const QString &path) {
    const auto it = m_known.find(doc);
    if (it == m_known.end() || it->path != absolute(path)) return true;
    const FileStamp now = FileStamp::of(it->path);
    // A file that is gone is simply written again.
    if (!now.exists || now == it->saved) return true;
    it->told = now; // this question tells of the change: coming back asks no more
    QScopedValueRollback asking(m_asking, true);
    // Enter keeps both texts: the other program's file and this document.
    return m_main.showMessage(tr("The file \"%1\" has been changed by another program since it was "
                                 "opened or saved here.\n\nOverwrite it with this document?")
                                  .arg(path),
                              Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No, Dialogs::No)
           == Dialogs::Yes;
}
