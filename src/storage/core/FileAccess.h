// Reading files safely, appending to a log, and the lock that serialises the
// program's read-modify-write of its own files between instances.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace FileAccess {

// Opens an existing regular file for reading and returns its descriptor
// (close-on-exec), or -1 with `*reason` set: the system's reason, "It is a
// folder." or "It is not a regular file (a pipe, a device or a socket)."
// A pipe or device is never waited on and never read: opening does not block.
// `path` is encoded with NativePath::encode.
int openRegularFile(const QString &path, QString *reason);

// For readRegularFile: no bound on the size.
constexpr qint64 kAnySize = -1;

// The whole of a regular file, or nothing when there is no file at `path` (a
// dangling link included). Throws std::runtime_error ('Cannot open file "%s".
// %s', or that it is too large) for a folder, a pipe or device, a file larger
// than `maxSize` (unless it is kAnySize) or a failed read.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize = kAnySize);

// True when `path` names a regular file or nothing at all; false with
// `*reason` set (as above) for a folder, pipe, device or socket, or when the
// path cannot be examined. For files that a setting names: check before
// reading them.
bool isRegularFileOrAbsent(const QString &path, QString *reason = nullptr);

// Appends `bytes` to the file, creating it; every write is checked. Returns
// an empty string on success, otherwise the system's reason.
QString appendToFile(const QString &path, QByteArrayView bytes);

// Holds the lock file "velmora.lock" in `folder` (an advisory lock on it, so
// a process that dies releases it) from construction to destruction. Every
// instance takes it around a read-modify-write of the program's own files.
// Waits up to `timeoutMs` for another holder; after that, or when the lock
// file cannot be created (a read-only folder), it goes on without the lock.
// Not re-entrant: a second lock of the same folder in one process waits for
// the first like any other holder.
class FolderLock {
public:
    explicit FolderLock(const QString &folder, int timeoutMs = 10000);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace FileAccess
