// File names as the system stores them: bytes. A name that is not valid UTF-8
// (Windows-1251 bytes from an old archive) survives the trip through QString.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace NativePath {

// Bytes to text: valid UTF-8 is decoded; every byte that is not part of a
// valid sequence becomes the lone code unit U+DC00 + byte (U+DC80..U+DCFF),
// which valid UTF-8 can never produce, so the mapping is reversible.
QString decode(QByteArrayView bytes);

// Text to bytes, the inverse of decode: lone code units U+DC80..U+DCFF turn
// back into their bytes, everything else is UTF-8. Use it for every path
// handed to open(), stat() or rename().
QByteArray encode(const QString &path);

// The folder part of a native path: "." for a bare name, "/" for the root.
QByteArray folderOf(const QByteArray &path);

// The system's reason for an error number ("No space left on device").
QString reason(int error);

} // namespace NativePath
