// The program's modules (velmora-NAME.so), shared objects loaded on first use
// so that start-up does not load what only one feature needs.
#pragma once

#include <QString>

namespace ProgramModule {

// The file of the module `name` ("velmora-browser") that has `symbol`:
// beside the executable, and in the build tree also in the build's program
// folder, for the test programs that live elsewhere. Empty when neither
// place has it. Its symbols are then resolved with QLibrary::resolve(file, …);
// a module once loaded stays loaded.
QString find(const QString &name, const char *symbol);

} // namespace ProgramModule
