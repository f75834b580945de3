// The programs of "externals.cfg" and the program a compilation leaves.
#pragma once

#include "app/core/FolderEntries.h"

#include <QList>
#include <QString>

// One entry per line, in file order: the text before the first "=" is the
// caption and the text after it the target; a line without "=" is both; a
// line "-" is a separator (an entry with `separator` set). Lines end at LF,
// CR LF or CR.
QList<MenuEntry> externalProgramEntries(const QString &text);

// The program a compiler leaves beside the document `path`: the document's
// name without its extension when that file is executable, else the name
// with its extension replaced by ".exe" when that file exists; empty when
// neither is there yet.
QString compiledProgramOf(const QString &path);
