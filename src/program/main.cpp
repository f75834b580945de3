// Program entry: the application, the main window over the program folder
// (the folder of the executable), and the message loop.
#include "ProgramSubsystems.h"
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "storage/core/NativePath.h"

int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    app.setApplicationName(QString::fromLatin1(Tmainfrm::kTitle));
    // No display name: the desktop would add it to every window title,
    // which already names the program.
    const QString programDir = QCoreApplication::applicationDirPath();
    app.setErrorLog(programDir + QStringLiteral("/errors.log"));
    // The arguments as their bytes say (Qt's own decoding would lose a file
    // name that is not UTF-8); the application has taken out its own options.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << NativePath::decode(argv[i]);
    auto *window = new Tmainfrm(programDir, arguments, programSubsystems());
    window->show();
    const int code = app.exec();
    delete window; // the destroy steps run after every way of ending
    return code;
}
