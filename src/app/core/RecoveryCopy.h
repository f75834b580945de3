// Recovery copies: the text of a document with unsaved changes, kept in the
// "recovery" folder of the program folder so that a crash or a kill loses
// nothing. Each run owns a session (a lock file in the folder); a copy is
// "<session>-<n>.rec": a short header, then the text as UTF-8 with LF breaks.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace RecoveryCopy {

// Copies larger than this are not read back (they are listed as too large
// and left where they are).
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

struct Header {
    QString id;   // the file's name without ".rec"
    QString path; // the document's file, empty for an untitled one
    QString name; // what the document window was called ("Untitled 2", a file name)
    QDateTime written;
};

// The whole file for a copy; `written` is stamped into the header.
QByteArray format(const Header &header, const QString &textWithLf);

enum class Problem { None, Damaged, TooLarge };

struct Found {
    QString file; // the copy's full path
    Header header;
    Problem problem = Problem::None;
};

// The copies of the folder left by sessions that no longer run, by name;
// copies of a running session (its lock is held) are not listed.
QList<Found> leftOver(const QString &folder);

// The text of a copy, checked against its header's length and checksum;
// nothing when the file is damaged, too large or unreadable.
std::optional<QString> readText(const QString &file);

// The lock of one run's session, held while the session has copies: the
// program folder holds nothing of it (no open file either) until then.
class Session {
public:
    explicit Session(const QString &folder);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const QString &folder() const { return m_folder; }
    const QString &id() const { return m_id; }
    // The full path of the copy `n` of this session.
    QString fileOf(int n) const;
    // Takes the lock (making the folder) before a copy is written; gives it
    // up when the session's last copy has gone.
    void hold();
    void release();

private:
    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace RecoveryCopy
