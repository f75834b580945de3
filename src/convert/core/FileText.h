// The document file codec: a file's bytes to the editor's text and back, with
// the encoding and line breaks the file had.
#pragma once

#include "EncodingGuess.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

enum class LineBreak { CrLf, Lf, Cr };

// A line (0-based) whose break is not the document's main form; for the last
// line it is the form of the final break.
struct LineBreakAt {
    qsizetype line = 0;
    LineBreak form = LineBreak::CrLf;
    bool operator==(const LineBreakAt &) const = default;
};

// A file's content as the editor holds it.
struct FileText {
    QString text; // lines joined by "\n", without the final break; NUL characters kept
    TextEncoding encoding = TextEncoding::Cp1251;
    LineBreak lineBreak = LineBreak::CrLf; // the main form
    bool endsWithBreak = false;
    QList<LineBreakAt> otherBreaks; // ascending by line
    EncodingDecision decision;      // how the bytes were read
};

// How the bytes are read. With `useUnicode` they are UTF-16 little-endian
// (behind a mark FF FE or FE FF, that mark and byte order; without one, no
// mark and little-endian, repaired from KOI8-R or DOS-866 when every
// character is a Windows-1251 one and the single-byte guess says so).
// Otherwise, and for bytes of odd length, guessEncoding decides.
EncodingDecision decisionFor(QByteArrayView bytes, bool useUnicode);

// Reads file bytes as decided. CR LF, CR and LF all end a line. The main
// break form is the most frequent one (ties: CR LF, then LF, then CR); every
// other line's own form is listed in `otherBreaks`, so a save gives each
// line back its break. A text without breaks takes LF for UTF-8 and CR LF for
// the other encodings. The text is as the editor's text reads it: a
// malformed UTF-8 byte is one U+FFFD (the editor itself keeps the byte); an
// unpaired surrogate of UTF-16 stays.
FileText decodeFile(const QByteArray &bytes, bool useUnicode);
FileText decodeFileAs(const QByteArray &bytes, const EncodingDecision &decision);

// Writes a document back in its encoding and breaks, ending with a break
// when `endsWithBreak` is set. A single-byte text holding characters its code
// page lacks is written as UTF-8 without a mark instead, and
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
// as the editor holds it: UTF-8, malformed bytes of a UTF-8 file kept as they
// are, unpaired surrogates of a UTF-16 file in their 3-byte generalised
// form. The returned text is empty.
FileText decodeFileToUtf8(QByteArrayView bytes, bool useUnicode, Utf8Sink &sink);
FileText decodeFileToUtf8(QByteArrayView bytes, const EncodingDecision &decision, Utf8Sink &sink);

// Writes a text held as the editor holds it (UTF-8 with LF breaks, without the
// final one) exactly as encodeFile writes the same text, piece by piece
// through `write`, which returns false when writing failed; that stops the
// encoding and the result is false. UTF-8 is written byte for byte, malformed
// bytes included; into UTF-16 a generalised surrogate becomes its code unit
// and a malformed byte U+FFFD. The single-byte fallback to UTF-8 is decided
// before anything is written and reported through `fellBackToUtf8`.
bool encodeUtf8Text(QByteArrayView utf8, TextEncoding encoding, LineBreak lineBreak, bool endsWithBreak,
                    const std::function<bool(QByteArrayView)> &write, bool *fellBackToUtf8 = nullptr,
                    const QList<LineBreakAt> &otherBreaks = {});
