/*
 * Keeps a recovery copy on disk for modified documents and at start-up offers the copies left over
 * from before. Edits and state changes mark a document dirty and start one shared timer; when it
 * fires, writeAll writes the copies that are missing or behind. A copy is removed when its
 * document turns unmodified, closes or is destroyed. The record in m_docs drives this: its number
 * picks the file, dirty says the copy is behind, written says there is one. A document must be
 * tracked before write is called for it.
 */
#include "RecoveryKeeper.h"

#include "DocumentFiles.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "storage/core/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("VELMORA");

int intervalMs(Tmainfrm &main) {
    const qint64 seconds = main.settings().readInteger(kSection, QStringLiteral("RecoveryInterval"), 15);
    // Clamped before the multiplication, so the result fits an int: 0 gives 1000 ms, 15 gives
    // 15000 and 7200 gives 3600000.
    return int(std::clamp<qint64>(seconds, 1, 3600) * 1000);
}

} // namespace

RecoveryKeeper::RecoveryKeeper(Tmainfrm &main)
    : QObject(&main), m_main(main), m_session(main.programFile(QStringLiteral("recovery"))) {
    setObjectName(QStringLiteral("recoveryKeeper"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs(main));
    connect(&m_timer, &QTimer::timeout, this, [this] { m_main.guard().run([this] { writeAll(); }); });
    connect(&main, &Tmainfrm::documentCreated, this, &RecoveryKeeper::track);
    // Documents opened before the keeper existed sent their documentCreated signal too early for
    // it.
    for (TEditFrm *doc : main.documents()) track(doc);
}

RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::writeAllNow(Tmainfrm &main) {
    if (auto *keeper = main.findChild<RecoveryKeeper *>(QStringLiteral("recoveryKeeper"), Qt::FindDirectChildrenOnly))
        keeper->writeAll();
}

void RecoveryKeeper::track(TEditFrm *doc) {
    // A second call, as recover may make, must not connect the signals again or replace the
    // record.
    if (m_docs.contains(doc)) return;
    // The number only goes up, so a later document does not get the file of a closed one.
    m_docs.insert(doc, Kept{++m_next});
    connect(doc->Edit, &QsciScintilla::textChanged, this, [this, doc] { changed(doc); });
    // Saved, or its changes given up (reload, revert): the copy goes. A
    // new name while modified goes into the next copy's header.
    connect(doc, &TEditFrm::stateChanged, this, [this, doc] {
        if (doc->Edit->modified())
            changed(doc);
        else
            remove(doc);
    });
    connect(doc, &TEditFrm::closing, this, [this, doc] {
        remove(doc);
        m_docs.remove(doc);
    });
    // The document is already being destroyed here: its pointer serves only as a key and must not
    // be dereferenced. After closing, the record is gone and both calls do nothing.
    connect(doc, &QObject::destroyed, this, [this, doc] {
        remove(doc);
        m_docs.remove(doc);
    });
    // A document modified before it was tracked would otherwise get no copy until its next change.
    if (doc->Edit->modified()) changed(doc);
}

void RecoveryKeeper::changed(TEditFrm *doc) {
    const auto it = m_docs.find(doc);
    if (it == m_docs.end()) return;
    it->dirty = true;
    // A running timer is not restarted, so steady typing cannot put the copy off: with 15 seconds,
    // edits at 0 and 10 are both written at 15.
    if (!m_timer.isActive()) m_timer.start();
}

void RecoveryKeeper::writeAll() {
    m_timer.stop();
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        TEditFrm *doc = it.key();
        if (!doc->Edit->modified())
            remove(doc);
        else if (it->dirty || !it->written)
            m_main.guard().run([&] { write(doc); }); // one failed copy keeps the others
    }
}

void RecoveryKeeper::write(TEditFrm *doc) {
    Kept &kept = m_docs[doc];
    // Called before every write; remove releases the session once no document has a copy left.
    m_session.hold();
    RecoveryCopy::Header header{QFileInfo(m_session.fileOf(kept.n)).completeBaseName(), doc->caption(),
                                doc->displayName(), QDateTime::currentDateTimeUtc()};
    FileWriter::writeWhole(m_session.fileOf(kept.n), RecoveryCopy::format(header, doc->Edit->textWithLf()));
    // Set only after the write: if it throws, the document still counts as dirty and the next
    // writeAll tries again.
    kept.written = true;
    kept.dirty = false;
}

void RecoveryKeeper::remove(TEditFrm *doc) {
    const auto it = m_docs.find(doc);
    if (it == m_docs.end() || !it->written) return;
    QFile::remove(m_session.fileOf(it->n));
    it->written = false;
    it->dirty = true;
    if (std::none_of(m_docs.cbegin(), m_docs.cend(), [](const Kept &k) { return k.written; })) m_session.release();
}

QString RecoveryKeeper::copyOf(TEditFrm *doc) const {
    const auto it = m_docs.find(doc);
    return it != m_docs.end() && it->written ? m_session.fileOf(it->n) : QString();
}

void RecoveryKeeper::offerLeftOvers() {
    QStringList unreadable;
    for (const RecoveryCopy::Found &copy : RecoveryCopy::leftOver(m_session.folder())) {
        if (copy.problem != RecoveryCopy::Problem::None) {
            unreadable << copy.file;
            continue;
        }
        const QString owner = copy.header.path.isEmpty() ? copy.header.name : copy.header.path;
        const QString when = QLocale().toString(copy.header.written.toLocalTime(), QLocale::ShortFormat);
        // Any answer but Yes and No leaves the file in place, which is what makes the question
        // return.
        const int answer = m_main.showMessage(
            tr("Velmora did not end properly. A recovery copy of \"%1\" written %2 holds unsaved text.\n\n"
               "Recover it? (Yes recovers it, No discards it, Cancel asks again at the next start.)")
                .arg(owner, when),
            Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
        if (answer == Dialogs::Yes)
            m_main.guard().run([&] { recover(copy); });
        else if (answer == Dialogs::No)
            QFile::remove(copy.file);
    }
    if (!unreadable.isEmpty())
        m_main.showMessage(tr("These recovery copies are damaged or too large to recover and were left "
                              "as they are:\n\n%1")
                               .arg(unreadable.join(QLatin1Char('\n'))),
                           Dialogs::Icon::Warning);
}

void RecoveryKeeper::recover(const RecoveryCopy::Found &copy) {
    // The text is read only now, so this can fail even for a copy that was listed without a
    // problem.
    std::optional<QString> text = RecoveryCopy::readText(copy.file);
    if (!text) {
        m_main.showMessage(tr("The recovery copy \"%1\" is damaged and was left as it is.").arg(copy.file),
                           Dialogs::Icon::Warning);
        return;
    }
    // The document's file, when it is still there, gives the window its
    // format; the recovered text then replaces what was read.
    const QString &path = copy.header.path;
    TEditFrm *doc = nullptr;
    if (!path.isEmpty() && QFileInfo(path).isFile()) doc = m_main.files().openDocument(path, FileForm::BySetting);
    // Reached with an empty path, a file that is gone, or an open that gave no document.
    if (!doc) doc = m_main.NewDocumentWindow(path);
    doc->Edit->loadText(std::move(*text));
    // Without the flag writeAll would take the text for saved and delete its copy.
    doc->Edit->setModifiedFlag(true);
    // Makes sure the record exists: write would otherwise create one without a number of its own.
    track(doc);
    write(doc); // the text is kept again before the old copy goes
    // Not reached when write throws, so the old copy then stays.
    QFile::remove(copy.file);
}

void startRecovery(Tmainfrm &main) {
    // The main window owns the keeper. As the timer's context object it also cancels the offer if
    // it is destroyed first.
    auto *keeper = new RecoveryKeeper(main);
    // Asked once the message loop runs: after the window and its first
    // document are shown.
    QTimer::singleShot(0, keeper, [keeper, &main] { main.guard().run([keeper] { keeper->offerLeftOvers(); }); });
}
