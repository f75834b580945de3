// The selection and whole-text frames of the conversion commands.
#include "TransformFrame.h"

#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "core/Cp1251.h"

#include <stdexcept>

namespace TransformFrame {

void TransformSelection(Tmainfrm &main, const Conversion &conversion) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    Editor &edit = *doc->Edit;
    const QString selected = edit.selectedTextCrLf();
    const std::optional<QString> result = conversion(selected);
    // An empty optional is a refusal and ends here, while an empty string is a valid result that
    // replaces a non-empty selection with nothing.
    if (!result) return;
    // Writing nothing over nothing would only add an empty undo step.
    if (selected.isEmpty() && result->isEmpty()) return;
    edit.replaceSelection(*result);
}

void TransformSelection(Tmainfrm &main, const Conversion &conversion, const Utf8Conversion &utf8) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    // False from replaceSelectionUtf8 sends the work through the text form, so `utf8` and
    // `conversion` must give the same text for the same selection.
    if (doc->Edit->replaceSelectionUtf8(utf8))
        doc->Edit->showCaret();
    else
        TransformSelection(main, conversion);
}

void TransformWholeText(Tmainfrm &main, const Conversion &conversion) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    // The conversion finishes before the editor is touched, so a refusal or an exception leaves
    // the text in place.
    const std::optional<QString> result = conversion(doc->Edit->wholeText());
    if (!result) return;
    doc->Edit->replaceWholeText(*result);
}

SingleByteText::SingleByteText(const QString &text) {
    m_size = text.size();
    bool lossless = true;
    m_bytes = Cp1251::encode(text, &lossless);
    if (lossless) return;
    const QChar *chars = text.constData();
    // Positions count UTF-16 units, so the two halves of a surrogate pair are stored as two
    // entries.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (Cp1251::fromUnicode(chars[i]) < 0) m_foreign.emplace_back(i, chars[i]);
}

QString SingleByteText::toText() const {
    QString text = Cp1251::decode(m_bytes);
    if (m_foreign.empty()) return text;
    // The stored positions fit only a text of the old length: with one byte dropped before
    // position 5, the character kept for 5 would overwrite its right-hand neighbour.
    if (text.size() != m_size)
        throw std::runtime_error("A code-table conversion changed the length of a text "
                                 "that holds characters outside Windows-1251.");
    QChar *chars = text.data();
    for (const auto &[position, ch] : m_foreign) chars[position] = ch;
    return text;
}

} // namespace TransformFrame
