// Recording the open documents at the end of a run and opening them again.
#include "LastDocuments.h"

#include "DocumentFiles.h"
#include "Editor.h"
#include "MainSettings.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "core/LastDocumentsList.h"
#include "storage/core/NativePath.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

const QString VELMORA = QStringLiteral("VELMORA");
const QString LASTDOCUMENTS = QStringLiteral("LASTDOCUMENTS");

LastDocument recordOf(TEditFrm *doc) {
    LastDocument d{doc->caption(), doc->Edit->caretLine(), doc->Edit->caretColumn(), {}};
    // Bookmark numbers run from 0 to 9; a number for which the editor reports no bookmark is left
    // out of the record.
    for (int n = 0; n <= 9; ++n) {
        int line = 0, column = 0;
        if (doc->Edit->bookmark(n, &line, &column)) d.bookmarks << LastDocument::Bookmark{n, line, column};
    }
    return d;
}

// Nothing by that name any more (a file that is there but cannot be read
// is opened, and fails, as any other).
bool hasVanished(const QString &path) {
    struct stat st;
    // ENOTDIR covers a path whose parent folder has since been replaced by a file.
    return ::stat(NativePath::encode(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

void restore(TEditFrm *doc, const LastDocument &d) {
    for (const auto &b : d.bookmarks)
        if (b.line <= doc->Edit->lineCount()) doc->Edit->setBookmark(b.number, b.line, b.column);
    doc->Edit->setCaret(d.line, d.column);
}

} // namespace

bool reopensLastDocuments(Tmainfrm &main) {
    const auto &row = mainSettingRow(VELMORA, QStringLiteral("ReopenLastDocuments"));
    return std::get<bool>(readSetting(main.settings(), row, main));
}

void rememberLastDocuments(Tmainfrm &main) {
    SettingsStore &store = main.settings();
    if (!reopensLastDocuments(main)) {
        // The keys are looked up first, so that with the option off and no old list nothing is
        // erased.
        if (!store.keys(LASTDOCUMENTS).isEmpty()) store.eraseSection(LASTDOCUMENTS);
        return;
    }
    LastDocuments last;
    for (TEditFrm *doc : main.documents()) {
        if (doc->caption().isEmpty()) continue; // an untitled document has nothing to reopen
        // The index counts recorded documents only and is taken before the append: with an
        // untitled window, a.html and an active b.html, it becomes 1.
        if (doc == main.activeDocument()) last.active = int(last.documents.size());
        last.documents << recordOf(doc);
    }
    store.replaceSection(LASTDOCUMENTS, lastDocumentsSection(last));
}

void reopenLastDocuments(Tmainfrm &main, bool firstWindowFree) {
    if (!reopensLastDocuments(main)) return;
    const LastDocuments last = parseLastDocuments(main.settings().readSection(LASTDOCUMENTS));
    const QList<TEditFrm *> before = main.documents();
    TEditFrm *free = nullptr;
    if (firstWindowFree && before.size() == 1 && before.first()->caption().isEmpty()
        && !before.first()->Edit->modified())
        free = before.first();
    TEditFrm *commandLineDocument = firstWindowFree || before.isEmpty() ? nullptr : before.first();
    TEditFrm *active = nullptr;
    for (int i = 0; i < last.documents.size(); ++i) {
        const LastDocument &d = last.documents[i];
        if (hasVanished(d.path)) continue;
        TEditFrm *doc = nullptr;
        // One document that cannot be read does not keep the others away.
        main.guard().run([&] {
            // std::exchange clears `free` before the call starts, so the first document tried gets
            // the free window and later ones get nullptr, even if that first open throws.
            doc = main.files().openDocument(d.path, FileForm::BySetting, std::exchange(free, nullptr));
            restore(doc, d);
        });
        // `i` counts vanished entries too, as last.active does: if entry 0 of three is gone and
        // active is 2, the third still matches. A failed open leaves doc null.
        if (doc && i == last.active) active = doc;
    }
    if (commandLineDocument) active = commandLineDocument;
    if (active) main.activateDocument(active);
}
