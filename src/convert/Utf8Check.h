// Recognises UTF-8 file content, so UTF-8 files are not mistaken for a
// single-byte code table.
#pragma once

#include <QByteArray>
#include <QString>

namespace Utf8Check {

// True when the bytes begin with the UTF-8 byte-order mark EF BB BF.
bool hasBom(const QByteArray &bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF) and hold at least one multi-byte
// sequence. Pure ASCII gives false: it reads the same either way.
bool isMultibyteUtf8(const QByteArray &bytes);

// The file is to be read as UTF-8: well-formed UTF-8 behind the mark, or
// well-formed UTF-8 with a multi-byte sequence. A mark before malformed
// bytes does not count: reading those as UTF-8 would lose them.
bool isUtf8File(const QByteArray &bytes);

// UTF-8 to a string, keeping a leading U+FEFF as a character: in a
// document's text it is content, not a mark to drop.
QString toString(QByteArrayView utf8);

} // namespace Utf8Check
