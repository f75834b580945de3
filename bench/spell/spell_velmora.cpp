// Typing in a large document with spelling on and off: a main window over a
// temporary program folder opens the file as the Open command does; with
// spelling on the whole text is checked in idle slices meanwhile. Prints the
// median keystroke in microseconds (to the next paint) while that check runs and after it,
// and how long the whole check took.
// Usage: spell_velmora on|off FILE
#include "large/LargeDocument.h"

#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "program/ProgramSubsystems.h"
#include "spell/DocumentSpeller.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Microseconds from sending a key to the next paint of the text.
qint64 keyUs(QsciScintilla &editor, PaintWatch &watch) {
    watch.arm();
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &release);
    watch.waitForPaint(120000);
    return clock.nsecsElapsed() / 1000;
}

qint64 medianKeyUs(QsciScintilla &editor, PaintWatch &watch) {
    std::vector<qint64> times;
    for (int i = 0; i < 9; ++i) times.push_back(keyUs(editor, watch));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: spell_velmora on|off FILE\n";
        return 2;
    }
    const bool on = QString::fromLocal8Bit(argv[1]) == QLatin1String("on");
    const QString path = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir programDir;
    QDir(programDir.path()).mkpath(QStringLiteral("cfg"));
    Tmainfrm main(programDir.path(), QStringList{}, programSubsystems(), std::make_unique<ScriptedDialogs>());
    main.setTerminate([] {});
    main.show();
    QCoreApplication::processEvents();
    TEditFrm *doc = main.activeDocument();
    Editor &editor = *doc->Edit;
    DocumentSpeller &speller = *DocumentSpeller::of(&editor);
    editor.setFocus();
    PaintWatch watch(editor.viewport());
    doc->setCaption(path);
    main.files().LoadFileAnsi(path);
    speller.setOn(on);
    if (!watch.waitForPaint(120000)) return 1;
    QElapsedTimer clock;
    clock.start();
    QTextStream out(stdout);
    out << "key_busy_us=" << medianKeyUs(editor, watch);
    while (!speller.isFinished() && clock.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    out << " checked_ms=" << clock.elapsed();
    LargeDocument::msUntilIdle();
    out << " key_us=" << medianKeyUs(editor, watch) << "\n";
    return 0;
}
