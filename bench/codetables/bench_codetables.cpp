// Throughput of DetectCodeTable plus RepairCodeTable, and of the file codec,
// on 50 MB of Russian text.
#include "convert/core/CodeChanger.h"
#include "convert/core/Cp1251.h"
#include "convert/core/FileText.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kSize = 50 * 1024 * 1024;

// Windows-1251 prose with CR LF line breaks, repeated to the wanted size.
QByteArray windowsText() {
    const QByteArray line =
        Cp1251::encode(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. 1234567890\r\n"));
    QByteArray text;
    text.reserve(kSize + line.size());
    while (text.size() < kSize) text += line;
    text.truncate(kSize);
    return text;
}

QByteArray koi8Text() {
    TCodeChanger changer;
    changer.setSourceCode(ctWin1251);
    changer.setDestCode(ctKoi8R);
    QByteArray text = windowsText();
    changer.Change(text);
    return text;
}

QByteArray dosText() {
    TCodeChanger changer;
    changer.setSourceCode(ctWin1251);
    changer.setDestCode(ctOem);
    QByteArray text = windowsText();
    changer.Change(text);
    return text;
}

void BM_Detect(benchmark::State &state) {
    const QByteArray text = koi8Text();
    for (auto _ : state) benchmark::DoNotOptimize(DetectCodeTable(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

// The repair runs the detector and then maps the bytes: what opening a file costs.
void runRepair(benchmark::State &state, const QByteArray &text, int verdict) {
    if (DetectCodeTable(text) != verdict) state.SkipWithError("unexpected verdict");
    for (auto _ : state) {
        const QByteArray repaired = RepairCodeTable(text);
        benchmark::DoNotOptimize(repaired.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_RepairKoi8(benchmark::State &state) { runRepair(state, koi8Text(), 1); }
void BM_RepairDos(benchmark::State &state) { runRepair(state, dosText(), 2); }
void BM_RepairWindows(benchmark::State &state) { runRepair(state, windowsText(), 0); }

// A file's bytes handed over by move are repaired in place, without a new
// 50 MB buffer; making the copy to hand over is not timed.
void BM_RepairKoi8InPlace(benchmark::State &state) {
    const QByteArray text = koi8Text();
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray bytes(text.constData(), text.size());
        state.ResumeTiming();
        bytes = RepairCodeTable(std::move(bytes));
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// A separate detector call before the repair, as the code-page commands do.
void BM_DetectThenRepairKoi8(benchmark::State &state) {
    const QByteArray text = koi8Text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DetectCodeTable(text));
        const QByteArray repaired = RepairCodeTable(text);
        benchmark::DoNotOptimize(repaired.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_DecodeFile(benchmark::State &state) {
    const QByteArray bytes = koi8Text();
    for (auto _ : state) {
        FileText doc = decodeFile(bytes, false);
        benchmark::DoNotOptimize(doc.text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_EncodeFile(benchmark::State &state) {
    const FileText doc = decodeFile(windowsText(), false);
    for (auto _ : state) {
        QByteArray bytes = encodeFile(doc);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * doc.text.size());
}

} // namespace

BENCHMARK(BM_Detect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairKoi8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairKoi8InPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairDos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectThenRepairKoi8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
