// Reading template and snippet files, and what a document takes from them.
#include "AddonFiles.h"

#include "AddonFile.h"

namespace AddonFiles {

std::optional<QByteArray> read(const QString &path) {
    if (path.isEmpty()) return std::nullopt;
    return AddonFile::read(path, AddonFile::kAnySize);
}

FileText templateText(const QByteArray &bytes) {
    FileText t = decodeFile(bytes, false);
    const qsizetype nul = t.text.indexOf(QChar(0));
    if (nul >= 0) {
        t.text.truncate(nul);
        t.endsWithBreak = false;
        const qsizetype lines = t.text.count(QLatin1Char('\n'));
        t.otherBreaks.removeIf([lines](const LineBreakAt &b) { return b.line >= lines; });
    }
    return t;
}

std::optional<QString> snippetLine(const QByteArray &bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    const QString text = decodeFile(bytes, false).text;
    // Without a line break indexOf gives -1, and left(-1) returns the whole text.
    return text.left(text.indexOf(QLatin1Char('\n')));
}

} // namespace AddonFiles
