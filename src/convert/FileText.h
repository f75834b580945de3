// The document file codec: a file's bytes to the editor's text and back, with
// the encoding and line-break form the file had.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

enum class TextEncoding { Cp1251, Utf8, Utf8Bom, Utf16Le };
enum class LineBreak { CrLf, Lf, Cr };

// A file's content as the editor holds it.
struct FileText {
    QString text; // lines joined by "\n", without the final break; NUL characters kept
    TextEncoding encoding = TextEncoding::Cp1251;
    LineBreak lineBreak = LineBreak::CrLf;
    bool endsWithBreak = false;
};

// Reads file bytes. With `useUnicode` they are UTF-16 little-endian without a
// byte-order mark (a mark present becomes the first character; an odd final
// byte is dropped), repaired from KOI8-R or DOS-866 when every character is a
// Windows-1251 one. Otherwise valid UTF-8 holding a multi-byte sequence, or
// behind the UTF-8 mark, is read as UTF-8 and left alone, and anything else is
// Windows-1251 after RepairCodeTable.
//
// CR LF, CR and LF all end a line. The break form is Cr when only lone CRs
// occur, Lf when only lone LFs occur, and CrLf otherwise (mixed forms are
// written back as CR LF). A text without breaks takes the platform's form for
// UTF-8 (Lf) and CR LF for the other encodings.
FileText decodeFile(const QByteArray &bytes, bool useUnicode);

// Writes a document back in its encoding with its break form, ending with a
// break when `endsWithBreak` is set. A Cp1251 text holding characters that
// Windows-1251 lacks is written as UTF-8 without a mark instead, and
// `*fellBackToUtf8` tells the caller so (the document should then remember
// TextEncoding::Utf8).
QByteArray encodeFile(const FileText &doc, bool *fellBackToUtf8 = nullptr);

// Takes a document's text piece by piece as UTF-8 with LF breaks, so a large
// file needs no whole-text copy between its bytes and the editor.
class Utf8Sink {
public:
    virtual ~Utf8Sink() = default;
    // Called once before the first piece with the size of the whole text.
    virtual void reserve(qsizetype bytes) = 0;
    // The next piece; the input bytes before `consumed` are not read again.
    virtual void append(QByteArrayView utf8, qsizetype consumed) = 0;
};

// Reads file bytes exactly as decodeFile does, but hands the text to `sink`
// as UTF-8 instead of building it; the returned text is empty.
FileText decodeFileToUtf8(QByteArrayView bytes, bool useUnicode, Utf8Sink &sink);

// Writes a text held as UTF-8 with LF breaks (without the final one) exactly
// as encodeFile writes the same text, piece by piece through `write`, which
// returns false when writing failed; that stops the encoding and the result
// is false. The Cp1251 fallback to UTF-8 is decided before anything is
// written and reported through `fellBackToUtf8`.
bool encodeUtf8Text(QByteArrayView utf8, TextEncoding encoding, LineBreak lineBreak, bool endsWithBreak,
                    const std::function<bool(QByteArrayView)> &write, bool *fellBackToUtf8 = nullptr);
