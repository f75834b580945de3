// Transfer encodings of byte strings: Base64 (MIME), uuencode, xxencode and
// quoted-printable, each with its decoder.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <stdexcept>

namespace TransferCoders {

// A decoder that cannot read its input, or a text that has no single-byte
// form. The message is the one the error log records.
class CoderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Windows-1251 bytes of a selection for the coders. Throws CoderError when
// the text holds a character Windows-1251 lacks, so that nothing is lost.
QByteArray selectionBytes(QStringView text);
// The same from the editor's UTF-8 form of a selection (LF breaks), which
// skips the text form of a large selection.
QByteArray selectionBytesOfUtf8(QByteArrayView utf8);

// One line, no line breaks, "=" padding.
QByteArray base64Encode(const QByteArray &bytes);
// Throws CoderError "Uneven size in DecodeToStream." when the length (line
// breaks included) is no multiple of 4, and on characters outside the
// alphabet; line breaks, spaces and tabs are skipped.
QByteArray base64Decode(const QByteArray &text);

// Lines of at most 45 bytes, each led by its length character, joined by
// CR LF with no break after the last; no "begin" or "end" line. The empty
// input gives the empty text.
QByteArray uuEncode(const QByteArray &bytes);
QByteArray xxEncode(const QByteArray &bytes);
// Read such lines (a "begin" line is skipped, an "end" line or a line of
// length 0 ends the data). Throws CoderError on a character outside the
// alphabet or a line shorter than its length character says.
QByteArray uuDecode(const QByteArray &text);
QByteArray xxDecode(const QByteArray &text);

// Quoted-printable: CR LF stays a line break, lines end in a soft break "="
// before they pass 76 characters, "=XX" in capitals for "=", other bytes
// outside the printable range and a blank before a line end. No final break
// is added.
QByteArray quotedPrintableEncode(const QByteArray &bytes);
// Soft breaks (also a "=" at the very end) are removed, "=XX" (either case)
// becomes its byte, a "=" followed by anything else stays, and blanks at line
// ends are dropped as transport padding. Never fails.
QByteArray quotedPrintableDecode(const QByteArray &text);

} // namespace TransferCoders
