/*
 * Builds menu entries by splitting text, and finds a compiled program by trying candidate names on
 * disk; neither function keeps state between calls.
 */
#include "ExternalPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QList<MenuEntry> externalProgramEntries(const QString &text) {
    QList<MenuEntry> entries;
    if (text.isEmpty()) return entries;
    // CR LF comes first in the pattern, so the pair counts as one break and leaves no empty line
    // between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty()) lines.removeLast(); // the final break ends the last line
    entries.reserve(lines.size());
    for (const QString &line : lines) {
        if (line == QLatin1String("-")) {
            entries.push_back({.separator = true});
            continue;
        }
        // Only the first "=" divides: "a=b=c" gives the caption "a" and the target "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            entries.push_back({line, line});
        else
            entries.push_back({line.left(eq), line.mid(eq + 1)});
    }
    return entries;
}

QString compiledProgramOf(const QString &path) {
    if (path.isEmpty()) return {};
    const QFileInfo document(path);
    const QString stem = document.dir().filePath(document.completeBaseName());
    const QFileInfo plain(stem);
    // A document without an extension is its own stem, so an executable script "run" must not be
    // returned as its own program.
    if (plain.isFile() && plain.isExecutable() && plain.absoluteFilePath() != document.absoluteFilePath()) return stem;
    const QString exe = stem + QLatin1String(".exe");
    return QFileInfo(exe).isFile() ? exe : QString();
}
