// Recognises UTF-8 file content, so UTF-8 files are not mistaken for a
// single-byte code table, and reads UTF-8 that may hold malformed bytes.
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

// Well-formed multi-byte sequences and malformed bytes. A byte that does not
// start a well-formed sequence counts as one malformed byte and the scan goes
// on at the next byte, as the editor control reads its buffer.
struct Stats {
    qsizetype multibyte = 0;
    qsizetype invalid = 0;
};
Stats scan(QByteArrayView bytes);

constexpr char32_t kInvalid = 0xFFFFFFFF;
// The code point at `p`, moving past it; kInvalid and one byte for a
// malformed byte. With `surrogates`, the 3-byte generalised form of a
// surrogate code unit (ED A0..BF xx) reads as that unit: the editor holds an
// unpaired surrogate of a UTF-16 file so.
char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end, bool surrogates);

// UTF-8 to a string, keeping a leading U+FEFF as a character: in a
// document's text it is content, not a mark to drop. Each malformed byte
// becomes one U+FFFD, so lengths agree with the editor control's count;
// with `surrogates` a generalised surrogate becomes its code unit instead.
QString toString(QByteArrayView utf8, bool surrogates = false);

// The editor's UTF-8 form of a string: unpaired surrogates in their 3-byte
// generalised form, everything else as UTF-8.
QByteArray fromString(QStringView text);

} // namespace Utf8Check
