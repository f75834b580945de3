// The two frames the conversion commands run in (the selection and the whole
// text of the active editor) and the Windows-1251 form
// of editor text for conversions that work on bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Tmainfrm;

namespace TransformFrame {

// A conversion of text taken from the editor (lines joined by CR LF). No
// result means the command declines, and the editor is left untouched. Plain
// QString(QStringView) functions convert to this type directly.
using Conversion = std::function<std::optional<QString>(const QString &)>;

// Replaces the selection of the active editor with its conversion as one
// undoable step; the caret ends behind the inserted text. Does nothing
// without a document window. An exception from the conversion leaves the
// document, its selection and its undo history as they were.
void TransformSelection(Tmainfrm &main, const Conversion &conversion);

// A conversion of the editor's own UTF-8 form of a selection, LF breaks in
// and out: it gives the same text as its Conversion would, without the
// passes that make and take back the text form of a large selection.
using Utf8Conversion = std::function<QByteArray(QByteArrayView)>;

// TransformSelection through `utf8` when the selection is one range (not a
// column or an empty one), through `conversion` otherwise.
void TransformSelection(Tmainfrm &main, const Conversion &conversion, const Utf8Conversion &utf8);

// Replaces the whole text of the active editor with its conversion. That
// empties undo and redo and puts the caret at line 1, column 1.
void TransformWholeText(Tmainfrm &main, const Conversion &conversion);

// The Windows-1251 bytes of a text for the table conversions, which map byte
// to byte. Characters Windows-1251 lacks stand as '?' in the bytes and are
// put back in their places by toText(), so they survive unchanged.
class SingleByteText {
public:
    explicit SingleByteText(const QString &text);

    QByteArray &bytes() { return m_bytes; }
    // The bytes decoded, with the characters that have no byte restored.
    // Throws std::runtime_error when the conversion changed the length.
    QString toText() const;

private:
    QByteArray m_bytes;
    qsizetype m_size = 0;
    // Positions (UTF-16 units) and characters without a byte.
    std::vector<std::pair<qsizetype, QChar>> m_foreign;
};

} // namespace TransformFrame
