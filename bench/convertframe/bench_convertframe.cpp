// Conversion commands on a 50 MB selection, frame included, against copying
// the same text out of the editor and back in. Goal: every command within
// 3 times that copy ("x_copy" counter below 3).
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "program/ProgramSubsystems.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

constexpr qsizetype kTextSize = 50 * 1024 * 1024;

// Russian and Latin prose with HTML markup, references and line breaks.
QString htmlText() {
    const QString piece = QString::fromUtf8(
        "<p class=MsoNormal>Съешь же ещё этих мягких французских булок, да выпей чаю. "
        "The quick brown fox -- jumps  over the <b>lazy</b> dog &amp; &#1040;&lt;&nbsp;.<o:p></o:p></p>\n");
    return piece.repeated(kTextSize / piece.size() + 1).left(kTextSize);
}

struct Window {
    QTemporaryDir dir;
    Tmainfrm main{dir.path(), {}, programSubsystems()};
    QString text = htmlText();

    Window() {
        QFile::copy(QStringLiteral(VELMORA_OPTIMIZE_LIST), dir.filePath(QStringLiteral("optim.lst")));
        QDir(dir.path()).mkpath(QStringLiteral("combos"));
        QFile::rename(dir.filePath(QStringLiteral("optim.lst")), dir.filePath(QStringLiteral("combos/optim.lst")));
        main.setTerminate({});
        main.show();
        QCoreApplication::processEvents();
        // Wrapping lays out every line of a 50 MB text and would dominate
        // both sides of the comparison; without it the frame's own cost shows.
        edit().setWordWrap(false);
    }
    Editor &edit() { return *main.activeDocument()->Edit; }

    // A fresh document with everything selected, outside the timing.
    void reset() {
        edit().loadText(text);
        edit().selectAll();
    }
};

Window &window() {
    static Window w;
    return w;
}

double seconds(const std::function<void()> &step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e9;
}

// The best of three runs of `step`, each on a fresh document.
double bestOfThree(const std::function<void()> &step) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        window().reset();
        best = std::min(best, seconds(step));
    }
    return best;
}

double selectionCopySeconds() {
    static const double s = bestOfThree([] {
        Editor &e = window().edit();
        e.replaceSelection(e.selectedTextCrLf());
    });
    return s;
}

double wholeTextCopySeconds() {
    static const double s = bestOfThree([] {
        Editor &e = window().edit();
        e.replaceWholeText(e.wholeText());
    });
    return s;
}

void runCommand(benchmark::State &state, const QString &name, double (*baseline)()) {
    const double copy = baseline();
    double total = 0;
    for (auto _ : state) {
        window().reset();
        const double s = seconds([&] { window().main.actions().execute(name); });
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["copy_ms"] = copy * 1000;
    state.counters["x_copy"] = total / state.iterations() / copy;
}

void BM_CopySelection(benchmark::State &state) {
    for (auto _ : state) state.SetIterationTime(selectionCopySeconds());
}

void BM_CopyWholeText(benchmark::State &state) {
    for (auto _ : state) state.SetIterationTime(wholeTextCopySeconds());
}

void registerCommands() {
    const char *selectionCommands[] = {"Uppercase1",    "RandomCase1",   "EveryWordFirstUp1", "Convert1",
                                       "actTranslit",   "actDetranslit", "actWinKoi8R",       "actKoi8RWin",
                                       "actTextToHTML", "actHTMLToText", "actUpperTags",      "actTextToCod",
                                       "actCodToText",  "actDelSpace1",  "actReplaceTire",    "actSortA",
                                       "actMIMEEnc",    "actQPEnc",      "actUUEEnc"};
    for (const char *name : selectionCommands)
        benchmark::RegisterBenchmark(
            name, [name](benchmark::State &s) { runCommand(s, QString::fromLatin1(name), selectionCopySeconds); })
            ->Iterations(2)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (const char *name : {"actOptimize", "actAutoCod"})
        benchmark::RegisterBenchmark(
            name, [name](benchmark::State &s) { runCommand(s, QString::fromLatin1(name), wholeTextCopySeconds); })
            ->Iterations(2)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CopySelection)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWholeText)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCommands();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
