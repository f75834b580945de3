// What a file on disk looked like at one moment (size, modification time to
// the nanosecond, inode), to tell whether another program changed it since.
#pragma once

#include <QString>

struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    // The file as it is now; `exists` is false when it cannot be found.
    static FileStamp of(const QString &path);

    bool operator==(const FileStamp &) const = default;
};
