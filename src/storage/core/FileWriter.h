// The one file writer: every file the program writes goes through it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <stdexcept>
#include <sys/types.h>
#include <vector>

// A write that failed: ‘Cannot create file "%1". %2’ with the path and the
// reason (the system's, e.g. "No space left on device").
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString &path, const QString &reason);
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// Writes a whole file so that a failure never damages the old one.
//
// open(WriteOnly) checks the target and creates a temporary file with a short
// name (".velmora-" and six characters) in the target's folder, so a target
// name of up to 255 bytes still saves. write() collects the content; every
// system write is checked. commit() flushes and syncs the temporary file and
// only then replaces the target:
//   - normally by renaming the temporary file over it; it takes the target's
//     permissions, owner and group first;
//   - in place, when the target has several hard links, when its owner or
//     group cannot be kept, or when it is a mount point: the target is
//     truncated, rewritten from the complete temporary copy and synced, so
//     every name (and the owner) stays. Should that rewrite fail, the copy is
//     kept and the error names it.
//   - a writable file in a folder where no file can be created is rewritten in
//     place from a complete copy made in the system's temporary folder.
// A symbolic link is followed: the link stays, its target is written (and
// created, when the link names a file not there yet).
//
// Refused at open(): a folder, a pipe, a device or a socket as target (never
// replaced by a regular file), an existing file that cannot be written, and a
// new file in a folder where none can be created (the reason names the
// folder). After any failure errorString() holds the reason and the old file
// is whole; without commit() the destructor removes the temporary file.
//
// Paths are encoded with NativePath::encode.
class FileWriter : public QIODevice {
public:
    explicit FileWriter(QString path);
    ~FileWriter() override;
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // Only QIODevice::WriteOnly.
    bool open(OpenMode mode) override;
    bool commit();
    // Gives up: the temporary file goes, the target stays as it was.
    void close() override;
    bool isSequential() const override { return true; }

    const QString &path() const { return m_path; }

    // Writes `bytes` as the whole content of `path`; throws FileWriteError.
    static void writeWhole(const QString &path, QByteArrayView bytes);

    // Writes out the content and syncs the temporary file to disk; the target
    // stays as it was until commit(). Files prepared on several threads at
    // once share the disk's work.
    bool prepare();

    // For many files written at once: commit(FolderSync::Later) leaves the
    // sync of the target's folder (which makes the rename durable) to the
    // caller, who syncs the folders of all the files once with syncFolders().
    enum class FolderSync { Now, Later };
    bool commit(FolderSync folderSync);
    // The folder commit(FolderSync::Later) left to sync; empty when none is due.
    const QByteArray &folderToSync() const { return m_folderToSync; }
    // Syncs each folder once, several at a time.
    static void syncFolders(std::vector<QByteArray> folders);

    // Tests only: every file write fails with `error` once `limit` bytes of
    // the file have been written (as on a full disk); a negative limit ends it.
    static void failWritesForTesting(int error, qint64 limit);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    QString m_path;
    QByteArray m_target;    // the file replaced, links resolved
    QByteArray m_temporary; // the complete new content before it replaces the target
    QByteArray m_buffer;
    QString m_reason; // why the write failed; empty while it goes well
    qint64 m_written = 0;
    qint64 m_handedToDisk = 0; // the bytes whose write-out has begun
    int m_targetFd = -1;       // an existing target, opened for writing
    int m_temporaryFd = -1;
    mode_t m_mode = 0; // permissions, owner and group of an existing target
    uid_t m_owner = 0;
    gid_t m_group = 0;
    bool m_inPlace = false;
    bool m_prepared = false; // the temporary file is complete and on the disk
    QByteArray m_folderToSync;

    bool fail(const QString &reason);
    void handToDisk();
    bool replaceTarget(FolderSync folderSync);
    bool failErrno(int error);
    bool prepareTarget();
    bool createTemporary();
    bool flushBuffer();
    bool replaceByRename(FolderSync folderSync);
    bool rewriteInPlace();
    void discard();
};
