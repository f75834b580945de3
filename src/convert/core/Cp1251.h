// Windows-1251 <-> Unicode: the byte-for-byte mapping between the editor's
// Unicode text and the single-byte form of files and conversions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Cp1251 {

// The character of one byte. All 256 values map to distinct characters; the
// one byte Windows-1251 leaves unassigned (0x98) maps to U+0098, so every byte
// survives a round trip.
QChar toUnicode(unsigned char byte);

// The byte of one character, or -1 when Windows-1251 has none for it.
int fromUnicode(QChar ch);

QString decode(const QByteArray &bytes);

// Encodes the text; characters without a byte become '?'. When `lossless` is
// given it tells whether every character had a byte.
QByteArray encode(QStringView text, bool *lossless = nullptr);

// True when every character of the text has a Windows-1251 byte.
bool canEncode(QStringView text);

// The editor's UTF-8 text (LF breaks) as the bytes conversions take, every
// LF written as CR LF, in one pass; `lossless` as for encode(), a malformed
// byte counting as a character without a byte.
QByteArray encodeUtf8CrLf(QByteArrayView utf8, bool *lossless);

// Bytes as the editor's UTF-8 text: CR LF and a lone CR become LF.
QByteArray decodeToUtf8Lf(QByteArrayView bytes);

} // namespace Cp1251
