/*
 * Looks for a module by resolving the symbol from each candidate path, which loads the library;
 * the executable's folder is tried first.
 */
#include "ProgramModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace ProgramModule {

QString find(const QString &name, const char *symbol) {
    for (const QString &dir : {QCoreApplication::applicationDirPath(), QStringLiteral(VELMORA_MODULE_DIR)}) {
        const QString file = dir + QLatin1Char('/') + name;
        if (QLibrary::resolve(file, symbol)) return file;
    }
    return {};
}

} // namespace ProgramModule
