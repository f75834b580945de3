// The PDF of a highlighted document: A4, 1-inch margins, the text laid out
// page by page, and the outline "Pages of NAME.pdf" with one entry per page.
#pragma once

#include <QString>

class QsciScintilla;

namespace PdfExport {

// The chosen name with its extension replaced by ".pdf" (added when it has none).
QString outputName(const QString &chosen);

// Writes the editor's text with its highlighter's colours to `pdfPath`
// through the file writer; throws when that fails. Writes nothing and
// returns false when the editor has no highlighter or no text.
bool write(QsciScintilla &editor, const QString &pdfPath);

} // namespace PdfExport
