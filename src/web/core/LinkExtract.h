// The links and anchors of an HTML text, found the quick way the link
// checker needs: no parser, only the attribute forms it knows.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace LinkExtract {

// The values of every `href="` in the order of the text, then of every
// `src="`; each value runs to the next double quote. Attribute names are
// compared without regard to case (ASCII letters only: no other letter folds
// to them). Duplicates stay; empty values are left out. Values in single
// quotes or without quotes, and blanks around "=", are not found; a marker
// without a closing quote ends that pass.
QStringList links(const QString &text);

// The names a fragment of a link may point at in this text: the value of
// every `id` attribute and of the `name` attribute of `<a>` elements, quoted
// or not, as written (compared with fragments exactly).
QSet<QString> anchors(const QString &text);

} // namespace LinkExtract
