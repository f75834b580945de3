// Start-up to the first shown main window: the program's own start-up
// sequence over a copy of the program folder, ending at the first paint.
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "common/PaintWatch.h"
#include "program/ProgramSubsystems.h"

#include <cstdlib>

int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    const QString programDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    Tmainfrm window(programDir, {}, programSubsystems());
    window.setTerminate({});
    PaintWatch watch(&window);
    window.show();
    // Start-up ends at the first paint; tearing the window down is not part
    // of it, for either program.
    std::_Exit(watch.waitForPaint() ? 0 : 1);
}
