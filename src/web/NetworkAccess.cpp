// Finding the network module.
#include "NetworkAccess.h"

#include "app/ProgramModule.h"

#include <QLibrary>

namespace NetModule {

const Functions &functions() {
    // Runs once for the process, and an empty result is kept as well: a module that appears later
    // is not looked for again.
    static const Functions loaded = [] {
        const QString file = ProgramModule::find(QStringLiteral("velmora-net"), "velmoraCreateLinkProbe");
        if (file.isEmpty()) return Functions{};
        // A name that cannot be resolved gives a null pointer, so callers test each function
        // before use.
        return Functions{reinterpret_cast<CreateProbeFn>(QLibrary::resolve(file, "velmoraCreateLinkProbe")),
                         reinterpret_cast<CreateServerFn>(QLibrary::resolve(file, "velmoraCreatePreviewServer"))};
    }();
    return loaded;
}

QString missingReason() { return QStringLiteral("The network module (velmora-net.so) is missing."); }

} // namespace NetModule
