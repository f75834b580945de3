// Regular-file checks, checked appends and the folder lock, on plain system
// calls so that the byte names of NativePath are used as they are.
#include "FileAccess.h"

#include "NativePath.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileAccess {

namespace {

QString notRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) return QObject::tr("It is a folder.");
    return QObject::tr("It is not a regular file (a pipe, a device or a socket).");
}

} // namespace

int openRegularFile(const QString &path, QString *reason) {
    // O_NONBLOCK: opening a pipe without a writer would wait for one.
    const int fd = ::open(NativePath::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *reason = NativePath::reason(errno);
        return -1;
    }
    struct stat info {};
    QString why;
    if (fstat(fd, &info) != 0)
        why = NativePath::reason(errno);
    else if (!S_ISREG(info.st_mode))
        why = notRegularReason(info.st_mode);
    if (!why.isEmpty()) {
        ::close(fd);
        *reason = why;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool isRegularFileOrAbsent(const QString &path, QString *reason) {
    struct stat info {};
    QString why;
    if (::stat(NativePath::encode(path).constData(), &info) != 0) {
        if (errno == ENOENT) return true;
        why = NativePath::reason(errno);
    } else if (S_ISREG(info.st_mode)) {
        return true;
    } else {
        why = notRegularReason(info.st_mode);
    }
    if (reason) *reason = why;
    return false;
}

QString appendToFile(const QString &path, QByteArrayView bytes) {
    const int fd =
        ::open(NativePath::encode(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return NativePath::reason(errno);
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = errno;
        else
            done += n;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? QString() : NativePath::reason(error);
}

FolderLock::FolderLock(const QString &folder, int timeoutMs) {
    const QByteArray name = NativePath::encode(folder) + "/velmora.lock";
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (m_fd < 0) return;
    for (int waited = 0;; waited += 5) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= timeoutMs) return;
        QThread::msleep(5);
    }
}

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd); // closing releases the lock
}

namespace {

[[noreturn]] void failRead(const QString &text) { throw std::runtime_error(text.toStdString()); }

bool pathExists(const QString &path) {
    struct stat st {};
    // A name that leads nowhere (a dangling link too) is no file; any other
    // failure is left to the open, which reports it.
    return ::stat(NativePath::encode(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize) {
    if (!pathExists(path)) return std::nullopt;
    QString reason;
    const int fd = openRegularFile(path, &reason);
    if (fd < 0) failRead(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failRead(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    }
    const bool bounded = maxSize != kAnySize;
    if (bounded && f.size() > maxSize)
        failRead(QStringLiteral("The file \"%1\" is too large (%2 bytes; at most %3 are read).")
                     .arg(path)
                     .arg(f.size())
                     .arg(maxSize));
    // Read one byte more than allowed: a file that grows while it is read is refused too.
    QByteArray bytes = bounded ? f.read(maxSize + 1) : f.readAll();
    if (f.error() != QFileDevice::NoError)
        failRead(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
    if (bounded && bytes.size() > maxSize) failRead(QStringLiteral("The file \"%1\" is too large.").arg(path));
    return bytes;
}

} // namespace FileAccess
