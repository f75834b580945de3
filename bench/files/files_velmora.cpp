// Our side of the file benchmark: a main window over a temporary program
// folder opens a file through the document operations (read, detect, repair,
// display) and saves it again as single-byte text.
// Usage: files_velmora FILE OUTPUT   prints load_ms, save_ms and memory.
#include "common/PaintWatch.h"

#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "program/ProgramSubsystems.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: files_velmora FILE OUTPUT\n";
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir programDir;
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *answers = dialogs.get();
    Tmainfrm main(programDir.path(), {}, programSubsystems(), std::move(dialogs));
    main.setTerminate([] {});
    main.show();
    QCoreApplication::processEvents();
    const long baseKiB = currentRssKiB();

    QElapsedTimer clock;
    clock.start();
    TEditFrm *doc = main.NewDocumentWindow(input);
    PaintWatch watch(doc->Edit->viewport());
    main.files().LoadFileAnsi(input);
    const bool painted = watch.waitForPaint();
    const qint64 loadMs = clock.elapsed();

    clock.restart();
    main.files().SaveFileAnsi(output);
    const qint64 saveMs = clock.elapsed();

    QTextStream out(stdout);
    out << "load_ms=" << loadMs << " save_ms=" << saveMs << " peak_rss_kib=" << peakRssKiB()
        << " base_rss_kib=" << baseKiB << " lines=" << doc->Edit->lineCount() << " painted=" << (painted ? 1 : 0)
        << " messages=" << answers->messages.size() << "\n";
    return painted && answers->messages.isEmpty() ? 0 : 1;
}
