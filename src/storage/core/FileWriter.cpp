// The file writer on plain system calls: open, write, fsync, rename, fchown,
// fchmod, each one checked.
#include "FileWriter.h"

#include "NativePath.h"

#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;
// A large file's data is handed to the disk in steps of this size while it is
// written, so that the sync at the end waits for little more than the last step.
constexpr qint64 kWriteOutStep = 8 << 20;

int s_testError = 0;
qint64 s_testLimit = -1;

// Writes all of `data` at the descriptor's position; returns 0 or the error
// number. `written` counts the bytes this file has taken so far.
int writeAll(int fd, const char *data, qsizetype size, qint64 &written) {
    while (size > 0) {
        qsizetype chunk = size;
        if (s_testLimit >= 0) {
            if (written >= s_testLimit) return s_testError;
            chunk = qsizetype(std::min<qint64>(chunk, s_testLimit - written));
        }
        const ssize_t n = ::write(fd, data, size_t(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        data += n;
        size -= n;
        written += n;
    }
    return 0;
}

// Errors that say no file can be made in a folder (as opposed to a full disk).
bool isFolderProblem(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR;
}

// The file a write goes to: a symbolic link is resolved, so the link stays.
// A link to a file not there yet is followed link by link (as the system
// does, at most 40 of them) to the name the new file gets.
QByteArray resolveLinks(const QByteArray &path) {
    struct stat info {};
    if (lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.constData(), resolved)) return QByteArray(resolved);
    QByteArray current = path;
    for (int hop = 0; hop < 40 && lstat(current.constData(), &info) == 0 && S_ISLNK(info.st_mode); ++hop) {
        const ssize_t size = readlink(current.constData(), resolved, sizeof resolved);
        if (size <= 0 || size_t(size) >= sizeof resolved) break;
        const QByteArray next(resolved, size);
        current = next.startsWith('/') ? next : NativePath::folderOf(current) + '/' + next;
    }
    return current;
}

// Creates a new file with a short random name in `folder`; returns the
// descriptor or -1 with errno set.
int createUniqueFile(const QByteArray &folder, mode_t mode, QByteArray *name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = folder + "/.velmora-";
        for (int i = 0; i < 6; ++i) candidate += letters[QRandomGenerator::global()->bounded(36)];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // best effort: the rename is done either way
    ::close(fd);
}

} // namespace

FileWriteError::FileWriteError(const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason).toStdString()), m_path(path),
      m_reason(reason) {}

FileWriter::FileWriter(QString path) : m_path(std::move(path)) {}

FileWriter::~FileWriter() { discard(); }

void FileWriter::failWritesForTesting(int error, qint64 limit) {
    s_testError = error;
    s_testLimit = limit;
}

void FileWriter::writeWhole(const QString &path, QByteArrayView bytes) {
    FileWriter writer(path);
    if (!writer.open(QIODevice::WriteOnly) || writer.write(bytes.data(), bytes.size()) != bytes.size()
        || !writer.commit())
        throw FileWriteError(path, writer.errorString());
}

namespace {

// Runs work(0) to work(count - 1) on several threads: the disk takes the
// writes of concurrent syncs together.
void onThreads(size_t count, const std::function<void(size_t)> &work) {
    std::atomic<size_t> next = 0;
    const auto run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) work(i);
    };
    constexpr size_t MaxThreads = 16;
    std::vector<std::thread> threads;
    for (size_t i = 1; i < std::min(MaxThreads, count); ++i) threads.emplace_back(run);
    run();
    for (std::thread &thread : threads) thread.join();
}

} // namespace

void FileWriter::syncFolders(std::vector<QByteArray> folders) {
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    // Best effort, as for a single file: the renames are done either way.
    onThreads(folders.size(), [&](size_t i) {
        if (!folders[i].isEmpty()) syncFolder(folders[i]);
    });
}

bool FileWriter::fail(const QString &reason) {
    m_reason = reason;
    setErrorString(reason);
    return false;
}

bool FileWriter::failErrno(int error) { return fail(NativePath::reason(error)); }

bool FileWriter::open(OpenMode mode) {
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly))
        return fail(tr("The file writer opens for writing only."));
    m_reason.clear();
    m_written = 0;
    m_handedToDisk = 0;
    if (!prepareTarget() || !createTemporary()) {
        discard();
        return false;
    }
    return QIODevice::open(mode);
}

bool FileWriter::prepareTarget() {
    m_target = resolveLinks(NativePath::encode(m_path));
    struct stat info {};
    if (::stat(m_target.constData(), &info) != 0) return errno == ENOENT || failErrno(errno);
    if (S_ISDIR(info.st_mode)) return fail(tr("It is a folder."));
    if (!S_ISREG(info.st_mode)) return fail(tr("It is not a regular file (a pipe, a device or a socket)."));
    // O_NONBLOCK: should it have become a pipe meanwhile, opening must not wait.
    m_targetFd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_targetFd < 0) return failErrno(errno);
    if (fstat(m_targetFd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(tr("It is not a regular file (a pipe, a device or a socket)."));
    fcntl(m_targetFd, F_SETFL, fcntl(m_targetFd, F_GETFL) & ~O_NONBLOCK);
    m_mode = info.st_mode & 07777;
    m_owner = info.st_uid;
    m_group = info.st_gid;
    m_inPlace = info.st_nlink > 1; // a rename would part the other names from the content
    return true;
}

bool FileWriter::createTemporary() {
    const bool existing = m_targetFd >= 0;
    const QByteArray folder = NativePath::folderOf(m_target);
    // A new file is created with the usual permissions (the umask applies);
    // a replacement takes the old file's below.
    m_temporaryFd = createUniqueFile(folder, existing ? 0600 : 0666, &m_temporary);
    if (m_temporaryFd < 0) {
        const int error = errno;
        if (!isFolderProblem(error)) return failErrno(error);
        if (!existing)
            return fail(tr("No file can be created in the folder \"%1\": %2.")
                            .arg(NativePath::decode(folder), NativePath::reason(error)));
        // The file itself is writable: keep a complete copy in the temporary
        // folder, then rewrite the file in place.
        m_temporaryFd = createUniqueFile(NativePath::encode(QDir::tempPath()), 0600, &m_temporary);
        if (m_temporaryFd < 0)
            return fail(tr("No file can be created in the folder \"%1\" nor in \"%2\": %3.")
                            .arg(NativePath::decode(folder), QDir::tempPath(), NativePath::reason(errno)));
        m_inPlace = true;
        return true;
    }
    // Owner first: a change of owner may clear the set-id bits.
    if (existing && !m_inPlace && (fchown(m_temporaryFd, m_owner, m_group) != 0 || fchmod(m_temporaryFd, m_mode) != 0))
        m_inPlace = true; // the owner cannot be kept on a new file: keep the file itself
    return true;
}

qint64 FileWriter::writeData(const char *data, qint64 size) {
    if (!m_reason.isEmpty()) return -1;
    if (m_buffer.size() + size > kBufferSize && !flushBuffer()) return -1;
    if (size < kBufferSize) {
        m_buffer.append(data, qsizetype(size));
        return size;
    }
    const int error = writeAll(m_temporaryFd, data, qsizetype(size), m_written);
    if (error != 0) return failErrno(error), -1;
    handToDisk();
    return size;
}

bool FileWriter::flushBuffer() {
    const int error = writeAll(m_temporaryFd, m_buffer.constData(), m_buffer.size(), m_written);
    m_buffer.clear();
    if (error != 0) return failErrno(error);
    handToDisk();
    return true;
}

// Begins the write-out of what was written since the last step, without
// waiting for it; the sync before the rename still waits for all of it and
// reports any error.
void FileWriter::handToDisk() {
    if (m_written - m_handedToDisk < kWriteOutStep) return;
    sync_file_range(m_temporaryFd, m_handedToDisk, m_written - m_handedToDisk, SYNC_FILE_RANGE_WRITE);
    m_handedToDisk = m_written;
}

bool FileWriter::prepare() {
    if (!isOpen() || !m_reason.isEmpty() || !flushBuffer()) return false;
    // A new file: syncing its data syncs its size too.
    if (fdatasync(m_temporaryFd) != 0) return failErrno(errno);
    m_prepared = true;
    return true;
}

bool FileWriter::commit() { return commit(FolderSync::Now); }

bool FileWriter::commit(FolderSync folderSync) {
    m_folderToSync.clear();
    if ((m_prepared || prepare()) && replaceTarget(folderSync)) return true;
    discard();
    return false;
}

// The complete, synced temporary file takes the target's place.
bool FileWriter::replaceTarget(FolderSync folderSync) {
    bool ok = true;
    const int fd = std::exchange(m_temporaryFd, -1);
    if (::close(fd) != 0) ok = failErrno(errno);
    if (ok) ok = m_inPlace ? rewriteInPlace() : replaceByRename(folderSync);
    discard();
    return ok;
}

bool FileWriter::replaceByRename(FolderSync folderSync) {
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const int error = errno;
        // A file mounted on its own cannot be renamed over: rewrite it.
        if ((error == EBUSY || error == EXDEV) && m_targetFd >= 0) return rewriteInPlace();
        return failErrno(error);
    }
    m_temporary.clear(); // it is the target now
    if (folderSync == FolderSync::Now)
        syncFolder(NativePath::folderOf(m_target));
    else
        m_folderToSync = NativePath::folderOf(m_target);
    return true;
}

bool FileWriter::rewriteInPlace() {
    const int source = ::open(m_temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return failErrno(errno);
    int error = ftruncate(m_targetFd, 0) == 0 ? 0 : errno;
    const bool truncated = error == 0;
    qint64 written = 0;
    char chunk[kBufferSize];
    while (error == 0) {
        const ssize_t n = ::read(source, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        error = writeAll(m_targetFd, chunk, n, written);
    }
    if (error == 0 && fsync(m_targetFd) != 0) error = errno;
    ::close(source);
    const int target = std::exchange(m_targetFd, -1);
    if (::close(target) != 0 && error == 0) error = errno;
    if (error == 0) return true; // discard() removes the copy
    if (!truncated) return failErrno(error);
    // The old content is gone: the complete new one stays where it is.
    const QString kept = NativePath::decode(m_temporary);
    m_temporary.clear();
    return fail(tr("%1. The new content is kept in \"%2\".").arg(NativePath::reason(error), kept));
}

void FileWriter::discard() {
    m_prepared = false;
    if (m_temporaryFd >= 0) ::close(std::exchange(m_temporaryFd, -1));
    if (m_targetFd >= 0) ::close(std::exchange(m_targetFd, -1));
    if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_buffer.clear();
    if (isOpen()) QIODevice::close();
    if (!m_reason.isEmpty()) setErrorString(m_reason); // closing clears it
}

void FileWriter::close() { discard(); }
