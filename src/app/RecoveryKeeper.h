// Keeps a recovery copy of every document with unsaved changes (written
// through the file writer to the "recovery" folder at most every
// RecoveryInterval seconds after a change, setting VELMORA.RecoveryInterval,
// 15 by default), removes it when the document is saved, closed or its
// changes discarded, and offers the copies a crashed or killed run left.
#pragma once

#include "core/RecoveryCopy.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TEditFrm;
class Tmainfrm;

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    explicit RecoveryKeeper(Tmainfrm &main);
    ~RecoveryKeeper() override;

    // Writes the copies of all modified documents now (before a plugin
    // runs: a crash inside it then loses nothing). Does nothing when the
    // keeper is not running.
    static void writeAllNow(Tmainfrm &main);
    void writeAll();

    // Asks about each copy a finished run left: recover, discard or later.
    void offerLeftOvers();

    // The file of a document's copy (for tests); empty when it has none.
    QString copyOf(TEditFrm *doc) const;

private:
    struct Kept {
        int n = 0;
        bool dirty = true; // changed since its copy was written
        bool written = false;
    };
    Tmainfrm &m_main;
    RecoveryCopy::Session m_session;
    QTimer m_timer;
    QHash<TEditFrm *, Kept> m_docs;
    int m_next = 0;

    void track(TEditFrm *doc);
    void changed(TEditFrm *doc);
    void write(TEditFrm *doc);
    void remove(TEditFrm *doc);
    void recover(const RecoveryCopy::Found &copy);
};

// The start-up step: starts keeping, and offers the left-over copies once
// the message loop runs.
void startRecovery(Tmainfrm &main);
