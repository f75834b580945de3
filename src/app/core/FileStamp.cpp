// File stamps from stat(2).
#include "FileStamp.h"

#include "storage/core/NativePath.h"

#include <sys/stat.h>

FileStamp FileStamp::of(const QString &path) {
    FileStamp s;
    struct stat st {};
    // On failure the default stamp is returned, so two stamps of a missing file compare equal.
    if (path.isEmpty() || ::stat(NativePath::encode(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    // Widened before multiplying; 2 s and 5 ns give 2000000005.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}
