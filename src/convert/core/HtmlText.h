// Moving text between plain text and HTML source: escaping, tag stripping,
// tag case, character references and '#RRGGBB' colours.
#pragma once

#include <QString>
#include <QStringView>

namespace HtmlText {

// Escapes "&", "<" and ">" and puts "<br />" in front of every CR.
QString textToHtml(QStringView text);

// Deletes every tag: each "<" through the first ">" after it. From a "<"
// without a ">" after it the rest of the text is kept as it is.
QString htmlToText(QStringView text);

// Converts the ASCII letters inside every tag, attribute values included;
// comments "<!-- ... -->" and the text between tags stay.
QString tagsToUpperCase(QStringView text);
QString tagsToLowerCase(QStringView text);

// Russian letters to "&#NNNN;" and twelve symbols (the space among them) to
// their named references.
QString textToCodes(QStringView text);

// The references textToCodes writes, and "&amp;", back to their characters.
// The result equals replacing each reference over the whole text in turn:
// capitals, named references, "&amp;", then small letters, so "&amp;lt;"
// gives "&lt;" while "&amp;#1072;" gives а. Other references stay.
QString codesToText(QStringView text);

// '#RRGGBB' to the platform colour number (blue in the high byte) in
// decimal; "0" for any other text.
QString hexToColor(QStringView text);

} // namespace HtmlText
