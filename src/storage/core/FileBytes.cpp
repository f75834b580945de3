// A large file is read into anonymous memory whose pages go back to the
// system as the decoder moves past them. Read again, the same range maps the
// file itself: its pages come from the system's file cache when touched and
// can be dropped at any time, since the file still holds them.
#include "FileBytes.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

// A file that shrinks while its mapping is read raises SIGBUS at the first
// page past its new end. While a mapping is read, that signal puts zero pages
// in place of the whole mapping and notes it; the reader then finds the
// bytes not intact and reads the file anew. Any other SIGBUS goes on to the
// handler that was there before. One mapping at a time: files are read on
// the user-interface thread only.
struct BusGuard {
    char *begin = nullptr;
    size_t size = 0;
    volatile sig_atomic_t hit = 0;
    struct sigaction previous {};
};
BusGuard g_guard;

void onBusError(int signal, siginfo_t *info, void *context) {
    char *const at = static_cast<char *>(info->si_addr);
    if (g_guard.begin && at >= g_guard.begin && at < g_guard.begin + g_guard.size) {
        mmap(g_guard.begin, g_guard.size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        g_guard.hit = 1;
        return; // the read is made again, on a zero page
    }
    const struct sigaction &previous = g_guard.previous;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    sigaction(SIGBUS, &previous, nullptr); // the read is made again and ends the program as before
}

void guard(char *begin, size_t size) {
    g_guard.begin = begin;
    g_guard.size = size;
    g_guard.hit = 0;
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_guard.previous);
}

void unguard() {
    if (!g_guard.begin) return;
    sigaction(SIGBUS, &g_guard.previous, nullptr);
    g_guard.begin = nullptr;
    g_guard.size = 0;
}

} // namespace
#endif

FileBytes::~FileBytes() { unmap(); }

bool FileBytes::read(QFile &f) {
#ifdef Q_OS_UNIX
    const qint64 size = f.size();
    if (!f.isSequential() && size >= kLarge && map(size)) {
        if (m_readAgain) {
            m_fd = fcntl(f.handle(), F_DUPFD_CLOEXEC, 0);
            m_stamp = stampNow();
        }
        qint64 got = 0;
        for (qint64 n = 0; got < size && (n = f.read(m_map + got, size - got)) > 0;) got += n;
        if (f.error() != QFileDevice::NoError) return false;
        m_size = got;
        if (got < size || f.atEnd()) return true;
        // The file grew while it was read: take it as it is now.
        m_small = QByteArray(m_map, got) + f.readAll();
        unmap();
        return f.error() == QFileDevice::NoError;
    }
#endif
    m_small = f.readAll();
    return f.error() == QFileDevice::NoError;
}

void FileBytes::release([[maybe_unused]] qsizetype end) {
#ifdef Q_OS_UNIX
    if (!m_map) return;
    static const qsizetype page = sysconf(_SC_PAGESIZE);
    const qsizetype upTo = std::min(end, m_size) / page * page;
    if (upTo <= m_released) return;
    madvise(m_map + m_released, upTo - m_released, MADV_DONTNEED);
    m_released = upTo;
#endif
}

void FileBytes::releaseAll() {
#ifdef Q_OS_UNIX
    if (!m_map || m_fd < 0 || m_fromFile || stampNow() != m_stamp) return;
    // The same range maps the file: the view reads the same bytes.
    void *p = mmap(m_map, size_t(m_mapped), PROT_READ, MAP_PRIVATE | MAP_FIXED, m_fd, 0);
    if (p == MAP_FAILED) {
        // The range may be gone: fresh memory and the file read into it again.
        p = mmap(m_map, size_t(m_mapped), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (p == MAP_FAILED) qFatal("FileBytes: cannot map memory again");
        qsizetype got = 0;
        for (ssize_t n = 0; got < m_size && (n = pread(m_fd, m_map + got, size_t(m_size - got), got)) > 0;) got += n;
        std::fill(m_map + got, m_map + m_size, '\0');
        m_changed = got < m_size || stampNow() != m_stamp;
        return;
    }
    m_fromFile = true;
    m_released = 0;
    guard(m_map, size_t(m_mapped));
#endif
}

bool FileBytes::intact() const {
#ifdef Q_OS_UNIX
    if (m_fromFile) return !g_guard.hit && stampNow() == m_stamp;
#endif
    return !m_changed;
}

QByteArray FileBytes::stampNow() const {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (m_fd < 0 || fstat(m_fd, &info) != 0) return QByteArray();
    const qint64 fields[] = {qint64(info.st_size),        qint64(info.st_mtim.tv_sec),  qint64(info.st_mtim.tv_nsec),
                             qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec), qint64(info.st_ino),
                             qint64(info.st_dev)};
    return QByteArray(reinterpret_cast<const char *>(fields), sizeof fields);
#else
    return QByteArray();
#endif
}

bool FileBytes::map([[maybe_unused]] qint64 size) {
#ifdef Q_OS_UNIX
    void *p = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    m_map = static_cast<char *>(p);
    m_mapped = size;
    return true;
#else
    return false;
#endif
}

void FileBytes::unmap() {
#ifdef Q_OS_UNIX
    if (m_fromFile) unguard();
    if (m_map) munmap(m_map, size_t(m_mapped));
    if (m_fd >= 0) ::close(m_fd);
#endif
    m_map = nullptr;
    m_fd = -1;
    m_fromFile = false;
    m_size = m_mapped = m_released = 0;
}
