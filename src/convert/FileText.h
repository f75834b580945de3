// The document file codec: a file's bytes to the editor's text and back, with
// the encoding and line-break form the file had.
#pragma once

#include <QByteArray>
#include <QString>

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
