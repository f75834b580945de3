// Conversion commands on a 50 MB selection, frame included, against copying
// the same text out of the editor and back in. Goal: every command within
// 3 times that copy ("x_copy" counter below 3). At the end, rows for the
// table: MIME Encode's conversion, and the long line it makes shown.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "common/PaintWatch.h"
#include "convert/core/Cp1251.h"
#include "convert/core/TransferCoders.h"
#include "program/ProgramSubsystems.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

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

// Made on first use and freed before the application object goes: a window
// left to the static destructors would outlive it.
std::unique_ptr<Window> &windowSlot() {
    static std::unique_ptr<Window> w;
    return w;
}

Window &window() {
    if (!windowSlot()) windowSlot() = std::make_unique<Window>();
    return *windowSlot();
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
    const char *selectionCommands[] = {
        "Uppercase1",   "RandomCase1",  "EveryWordFirstUp1", "Convert1",      "actTranslit",  "actDetranslit",
        "actWinKoi8R",  "actKoi8RWin",  "actTextToHTML",     "actHTMLToText", "actUpperTags", "actTextToCod",
        "actCodToText", "actDelSpace1", "actReplaceTire",    "actSortA",      "actQPEnc",     "actUUEEnc"};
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

// ---- MIME Encode: its conversion, then the one long line it makes -------

// What "MIME Encode" does to a plain selection before the view follows the
// caret: the bytes, their Base64, and the replacement.
QByteArray base64OfSelection(QByteArrayView utf8) {
    return Cp1251::decodeToUtf8Lf(TransferCoders::base64Encode(TransferCoders::selectionBytesOfUtf8(utf8)));
}

double paintSeconds(Editor &e, const std::function<void()> &step) {
    PaintWatch watch(e.viewport());
    return seconds([&] {
        step();
        e.viewport()->update();
        watch.waitForPaint(600000);
    });
}

void printRow(const char *work, double ours, double reference, const char *goal) {
    std::printf("@row\t%s\t%.0f ms\tselection copy %.0f ms\t%.2f\t%s\n", work, ours * 1000, reference * 1000,
                ours / reference, goal);
}

void printLimitRow(const char *work, double ours) {
    std::printf("@row\t%s\t%.0f ms\tlimit 1000 ms\t%.2f\t<= 1\n", work, ours * 1000, ours);
}

// Rows for the table of run-all.sh: the conversion on 50 MB against the
// selection copy; showing the caret, painting and a keystroke on the line of
// about 10 MB that MIME Encode makes of 7.5 MB.
void printMimeRows() {
    Editor &e = window().edit();
    const double copy = selectionCopySeconds(); // first: it leaves its own text behind
    const double conversion = bestOfThree([&] { e.replaceSelectionUtf8(base64OfSelection); });
    printRow("50 MB selection: MIME Encode, conversion", conversion, copy, "<= 3");
    // And back, from the one line of Base64 the last run left.
    e.selectAll();
    const double decode = seconds([&] {
        e.replaceSelectionUtf8([](QByteArrayView utf8) {
            return Cp1251::decodeToUtf8Lf(TransferCoders::base64Decode(TransferCoders::selectionBytesOfUtf8(utf8)));
        });
    });
    printRow("50 MB selection: MIME Decode, conversion", decode, copy, "<= 3");
    e.loadText(window().text.left(7864320));
    e.selectAll();
    e.replaceSelectionUtf8(base64OfSelection);
    printLimitRow("MIME Encode's 10 MB line: caret shown", paintSeconds(e, [&] { e.showCaret(); }));
    printLimitRow("MIME Encode's 10 MB line: a keystroke", paintSeconds(e, [&] {
                      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                      QCoreApplication::sendEvent(&e, &press);
                  }));
    std::fflush(stdout);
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
    printMimeRows();
    windowSlot().reset();
    benchmark::Shutdown();
    return 0;
}
