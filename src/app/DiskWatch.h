// Files changed on disk by other programs: the watcher remembers each
// document's file as it was loaded or saved, asks whether to reload when the
// user comes back to the application or to the document's window and finds
// the file changed or gone, and asks before a save overwrites such a change.
#pragma once

#include "core/FileStamp.h"

#include <QHash>
#include <QObject>
#include <QString>

class Tmainfrm;
class TEditFrm;

class DiskWatch : public QObject {
    Q_OBJECT
public:
    // Watches the documents of `main`, whose document area must exist.
    explicit DiskWatch(Tmainfrm &main);

    // The document now holds what its file `path` holds (after a load or a save).
    void remember(TEditFrm *doc, const QString &path);
    // Compares the document's file with what was remembered and, when another
    // program changed or removed it since, tells the user once per change.
    void check(TEditFrm *doc);
    // Before `doc` is saved to `path`: true when the save may go on, that is
    // when the file is as remembered or the user agrees to overwrite it.
    bool confirmSave(TEditFrm *doc, const QString &path);

private:
    struct Known {
        QString path;
        FileStamp saved; // the file as last loaded or saved
        FileStamp told;  // the changed file the user was last told about
    };

    Tmainfrm &m_main;
    QHash<TEditFrm *, Known> m_known;
    bool m_asking = false;
    bool m_checkQueued = false;

    // Checks the active document once the current event is done.
    void checkActiveSoon();
    void tellRemoved(TEditFrm *doc, const QString &path);
    void offerReload(TEditFrm *doc, const QString &path);
};
