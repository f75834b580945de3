// How a file's bytes are read when it is opened: the encoding, whether a
// single-byte text is repaired to Windows-1251, and what the user is told.
// One function decides for every reader of files (documents, search in files).
#pragma once

#include "CodePages.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

enum class TextEncoding {
    Cp1251,     // Windows-1251, byte for byte
    Utf8,       // UTF-8 without a mark
    Utf8Bom,    // UTF-8 behind the mark EF BB BF
    Utf16Le,    // UTF-16 little-endian without a mark (the UseUnicode form)
    Utf16LeBom, // UTF-16 little-endian behind the mark FF FE
    Utf16Be,    // UTF-16 big-endian without a mark
    Utf16BeBom, // UTF-16 big-endian behind the mark FE FF
    Koi8R,      // KOI8-R, kept in its own code page
    Cp866,      // DOS-866, kept in its own code page
    Iso88595,   // ISO 8859-5, kept in its own code page
    MacCyrillic // the Macintosh Cyrillic code page, kept in it
};

// A single-byte text converted to Windows-1251 before it is read (the
// automatic repair of KOI8-R and DOS-866 text).
enum class Repair { None, FromKoi8R, FromDos866 };

struct EncodingDecision {
    TextEncoding encoding = TextEncoding::Cp1251; // read and written back in this
    Repair repair = Repair::None;                 // with Cp1251 only
    bool invalidUtf8 = false;                     // UTF-8 holding malformed bytes, which stay as read
    bool binary = false;                          // NUL- or control-rich: bytes kept, nothing repaired
    bool declared = false;                        // named by the document's own charset declaration
    bool chosen = false;                          // named by the user
    bool operator==(const EncodingDecision &) const = default;
};

// Looks at a file's bytes and decides how to read them, in this order: a
// byte-order mark (UTF-8; UTF-16 when the length is even); the charset an
// HTML or XML document declares in its first 4 KB, when the bytes allow it
// (a single-byte declaration yields to valid UTF-8, a UTF-8 one needs mostly
// valid UTF-8); strictly valid UTF-8 with a multi-byte sequence; binary
// content (Windows-1251 byte for byte, no repair); mostly valid UTF-8 (its
// malformed bytes kept); otherwise single-byte text judged by guessSingleByte.
EncodingDecision guessEncoding(QByteArrayView bytes);

// Single-byte text: scores it as Russian under Windows-1251, KOI8-R, DOS-866,
// ISO 8859-5 and Mac Cyrillic with a case-folded letter-pair model and keeps
// Windows-1251 unless another table clearly beats it with enough Russian
// letters. KOI8-R and DOS-866 are then repaired to Windows-1251; ISO 8859-5
// and Mac Cyrillic are kept in their own code page.
EncodingDecision guessSingleByte(QByteArrayView bytes);

// The encoding a document declares (`<meta charset>`, the http-equiv content,
// `<?xml encoding?>`) in its first 4 KB, when it is one of ours.
std::optional<TextEncoding> declaredEncoding(QByteArrayView bytes);

// Reading as the user chose: a mark the bytes begin with is taken as the
// mark of that encoding (UTF-8 and UTF-16), and nothing is repaired.
EncodingDecision chosenEncoding(TextEncoding encoding, QByteArrayView bytes);

// The code page of a single-byte encoding; none for UTF-8 and UTF-16.
std::optional<CodePage> codePageOf(TextEncoding encoding);
// Bytes of the byte-order mark that the encoding reads and writes.
qsizetype markSize(TextEncoding encoding);

// "Windows-1251", "UTF-8", "UTF-16 LE", "KOI8-R", "Mac Cyrillic", ...
QString encodingName(TextEncoding encoding);
// What happened on opening: "KOI8-R → Windows-1251", "UTF-8, invalid bytes
// kept", "Binary, bytes kept", "KOI8-R (declared)", ...
QString describeDecision(const EncodingDecision &decision);

// The letter-pair model the single-byte guess scores with (generated).
namespace RussianModel {
constexpr int kClasses = 36;
extern const int kLowerToUpper;
extern const int kMidSentenceCapital;
extern const signed char kPairLogP[kClasses][kClasses];
struct CharLogP {
    char16_t ch;
    signed char logP;
};
extern const CharLogP kCharLogP[];
extern const int kCharLogPCount;
} // namespace RussianModel
