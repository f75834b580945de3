// A small file system for tests of full disks and read-only folders: a tmpfs
// of a few KiB mounted in a mount namespace of the test's own (as root, or
// as a mapped root in a user namespace), gone when the test ends. Where no
// mount is possible, full-disk tests fall back to the writer's fault seam.
#pragma once

#include "storage/core/FileWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace SmallDisk {

inline bool writeText(const char *path, const QByteArray &text) {
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Enters a private mount namespace once; true when mounts are possible.
// Call it before the process starts threads (a user namespace needs that).
inline bool mountsPossible() {
    static const bool possible = [] {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        bool entered = false;
        if (uid == 0) {
            entered = unshare(CLONE_NEWNS) == 0;
        } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            entered = writeText("/proc/self/setgroups", "deny")
                      && writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
                      && writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1");
        }
        // Mounts made here stay in this process.
        return entered && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return possible;
}

// A tmpfs of `kib` KiB over `folder` for the guard's lifetime. The folder
// goes with it when it is empty underneath (a temporary folder whose owner
// could not remove the mount point).
class Mount {
public:
    Mount(const QString &folder, int kib) : m_folder(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        m_mounted = mountsPossible() && mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~Mount() {
        if (m_mounted && umount2(m_folder.constData(), MNT_DETACH) == 0) ::rmdir(m_folder.constData());
    }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;

    bool mounted() const { return m_mounted; }
    // Remounts read-only.
    bool makeReadOnly() {
        return m_mounted && mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Fills the file system of `folder` to the last byte with a file "filler";
// without a small disk, makes every file write fail as a full disk does.
class Full {
public:
    Full(const QString &folder, bool smallDisk) : m_seam(!smallDisk) {
        if (m_seam) {
            FileWriter::failWritesForTesting(ENOSPC, 0);
            return;
        }
        const int fd = ::open(QFile::encodeName(folder + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
        const QByteArray block(4096, 'f');
        for (int size = 4096; size > 0; size /= 2)
            while (::write(fd, block.constData(), size_t(size)) == size) {}
        ::close(fd);
    }
    ~Full() {
        if (m_seam) FileWriter::failWritesForTesting(0, -1);
    }
    Full(const Full &) = delete;
    Full &operator=(const Full &) = delete;

private:
    bool m_seam;
};

} // namespace SmallDisk
