// Finding the network module.
#include "NetworkAccess.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

namespace NetModule {

const Functions &functions() {
    static const Functions loaded = [] {
        const QStringList places = {QCoreApplication::applicationDirPath(), QStringLiteral(VELMORA_MODULE_DIR)};
        for (const QString &dir : places) {
            QLibrary library(dir + QStringLiteral("/velmora-net"));
            Functions f{reinterpret_cast<CreateProbeFn>(library.resolve("velmoraCreateLinkProbe")),
                        reinterpret_cast<CreateServerFn>(library.resolve("velmoraCreatePreviewServer"))};
            if (f.loaded()) return f;
        }
        return Functions{};
    }();
    return loaded;
}

QString missingReason() { return QStringLiteral("The network module (velmora-net.so) is missing."); }

} // namespace NetModule
