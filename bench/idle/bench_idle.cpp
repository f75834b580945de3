// One status-timer tick plus one round of enabling rules with a 50 MB
// document open (goal: under 1 ms together).
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "program/ProgramSubsystems.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString bigText() {
    const QString line = QString::fromUtf8("Съешь же ещё этих мягких французских булок, да выпей чаю. 0123456789\n");
    QString text;
    const qsizetype target = 50 * 1024 * 1024;
    text.reserve(target + line.size());
    while (text.size() < target) text += line;
    return text;
}

struct Window {
    QTemporaryDir dir;
    Tmainfrm main{dir.path(), {}, programSubsystems()};
    Window() {
        main.setTerminate({});
        main.show();
        QCoreApplication::processEvents();
        main.activeDocument()->Edit->loadText(bigText());
        main.activeDocument()->Edit->selectAll();
        QCoreApplication::processEvents();
    }
};

// Made by the first run and closed before the application ends: a window
// left to the exit handlers outlives the application it belongs to.
std::unique_ptr<Window> window;

void BM_StatusTickAndEnablingRules(benchmark::State &state) {
    if (!window) window = std::make_unique<Window>();
    for (auto _ : state) {
        window->main.statusTimerTick();
        window->main.actions().updateAll();
    }
}
BENCHMARK(BM_StatusTickAndEnablingRules)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
