// Every conversion over a 50 MB selection, once per run: the timings show
// whether each one stays linear on large documents.
#include "convert/core/CaseTools.h"
#include "convert/core/Cp1251.h"
#include "convert/core/HtmlText.h"
#include "convert/core/LineTools.h"
#include "convert/core/Numbers.h"
#include "convert/core/TransferCoders.h"
#include "convert/core/Translit.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <functional>

namespace {

// Registers and times text conversions and byte coders on large generated inputs. The prose and
// line texts are built on first use and kept in function-local statics, so benchmarks that share
// one pay for it once. The registration functions pair a name with a callable, which usually picks
// its input later and passes it with the conversion to runText or runBytes, where the timed loop
// runs. Registration has to be finished before main starts the run, because the library runs what
// it knows by then.
constexpr qsizetype kTextSize = 50 * 1024 * 1024;

// The division rounds down, so one more copy covers the remainder and left() trims the excess: a
// ten-character piece for 52428800 characters gives 5242881 copies, 10 characters too many. The
// cut may fall inside a piece. The piece must not be empty, since its length is the divisor.
QString repeatedTo(const QString &piece, qsizetype size) { return piece.repeated(size / piece.size() + 1).left(size); }

// Russian and Latin prose with HTML markup, references and line breaks.
const QString &htmlText() {
    static const QString text = repeatedTo(
        u"<p class=MsoNormal>Съешь же ещё этих мягких французских булок, да выпей чаю. "
        u"The quick brown fox -- jumps  over the <b>lazy</b> dog &amp; &#1040;&lt;&nbsp;.<o:p></o:p></p>\r\n"_qs,
        kTextSize);
    return text;
}

const QString &latinText() {
    static const QString text = repeatedTo(u"Shchuka i yozh, ghbdtn vbh! Chto eto? Xleb.\r\n"_qs, kTextSize);
    return text;
}

const QString &lineText() {
    static const QString text = [] {
        QString out;
        // The loop ends on a whole line instead of cutting the text. A line has at most 21
        // characters, so the overshoot fits in the 64 spare ones and the buffer need not grow.
        out.reserve(kTextSize + 64);
        quint32 seed = 1;
        while (out.size() < kTextSize) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed start value gives the same
            // lines on each run. The first step yields 1103527590, whose remainder by 1000003 is
            // 524281, the number in the first line.
            seed = seed * 1103515245u + 12345u;
            out += u"строка "_qs + QString::number(seed % 1000003) + u" line\r\n"_qs;
        }
        return out;
    }();
    return text;
}

const QByteArray &bytes() {
    static const QByteArray data = Cp1251::encode(htmlText());
    return data;
}

// The input is ready before the loop starts, so building it is not timed. A conversion that throws
// a std::exception still counts as an iteration, timed up to the throw.
void runText(benchmark::State &state, const QString &input, const std::function<QString(QStringView)> &convert) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(convert(input));
        } catch (const std::exception &) {
            // An error on the whole text is a result too: it must come fast.
        }
    }
    // size() counts UTF-16 units, so the rate is in characters, not in the bytes they take in
    // memory. The full length counts even if the conversion threw early.
    state.SetBytesProcessed(state.iterations() * input.size());
}

// Unlike runText this has no catch: an exception from a coder leaves the benchmark.
void runBytes(benchmark::State &state, const QByteArray &input,
              const std::function<QByteArray(const QByteArray &)> &code) {
    for (auto _ : state) benchmark::DoNotOptimize(code(input));
    state.SetBytesProcessed(state.iterations() * input.size());
}

template <typename Run> void add(const char *name, Run run) {
    // The fixed count stops the library from choosing its own number of repetitions.
    benchmark::RegisterBenchmark(name, run)->Iterations(1)->Unit(benchmark::kMillisecond);
}

// Takes the function that returns the text, so the text is built when the benchmark runs, not at
// registration. The lambda keeps its own copy of the conversion, as it is called after this
// function has returned.
void addTextBenchmark(const char *name, const QString &(*input)(), std::function<QString(QStringView)> convert) {
    add(name, [input, convert](benchmark::State &state) { runText(state, input(), convert); });
}

void addTextBenchmarks() {
    // Static because the lambda below uses it without a capture, long after this function has
    // returned.
    static CaseTools::RandomCaseGenerator generator;
    const std::pair<const char *, std::function<QString(QStringView)>> onHtml[] = {
        {"upperCase", CaseTools::upperCase},
        {"lowerCase", CaseTools::lowerCase},
        {"invertCase", CaseTools::invertCase},
        {"randomCase", [](QStringView t) { return CaseTools::randomCase(t, generator); }},
        {"fromFirstUp", CaseTools::fromFirstUp},
        {"everyWordFirstUp", CaseTools::everyWordFirstUp},
        {"everyFrazeFirstUp", CaseTools::everyFrazeFirstUp},
        {"deleteSpaces", LineTools::deleteSpaces},
        {"deleteNonSingleSpaces", LineTools::deleteNonSingleSpaces},
        {"deleteEnters", LineTools::deleteEnters},
        {"replaceTire", LineTools::replaceTire},
        {"changeString",
         [](QStringView t) {
             return LineTools::changeString(t, {u"<li>"_qs, u"</li>"_qs});
         }},
        {"translit", Translit::translit},
        {"russianToLatin", Translit::russianToLatin},
        {"latinToRussian", Translit::latinToRussian},
        {"convertLayout", Translit::convertLayout},
        {"textToHtml", HtmlText::textToHtml},
        {"htmlToText", HtmlText::htmlToText},
        {"tagsToUpperCase", HtmlText::tagsToUpperCase},
        {"tagsToLowerCase", HtmlText::tagsToLowerCase},
        {"textToCodes", HtmlText::textToCodes},
        {"codesToText", HtmlText::codesToText},
        {"hexToColor", HtmlText::hexToColor},
        {"romanToArabic", Numbers::romanToArabic},
        {"decimalToBinary", Numbers::decimalToBinary},
    };
    for (const auto &[name, convert] : onHtml) addTextBenchmark(name, htmlText, convert);

    addTextBenchmark("detranslit", latinText, Translit::detranslit);
    addTextBenchmark("sortAscending", lineText, LineTools::sortAscending);
    addTextBenchmark("sortDescending", lineText, LineTools::sortDescending);

    static const auto digits = [] { return repeatedTo(u"1234567890"_qs, kTextSize); };
    static const auto binary = [] { return repeatedTo(u"1011"_qs, kTextSize); };
    // A hexadecimal digit stands for four binary ones, so a quarter of the length, 13107200
    // digits, corresponds to 52428800 bits.
    static const auto hex = [] { return repeatedTo(u"00c0ffee"_qs, kTextSize / 4); };
    static const auto numeral = [] { return repeatedTo(u"I"_qs, kTextSize); };
    add("numToUsa", [](benchmark::State &s) { runText(s, digits(), Numbers::numToUsa); });
    add("binaryToHexadecimal", [](benchmark::State &s) { runText(s, binary(), Numbers::binaryToHexadecimal); });
    add("hexadecimalToBinary", [](benchmark::State &s) { runText(s, hex(), Numbers::hexadecimalToBinary); });
    add("romanToArabic/letters", [](benchmark::State &s) { runText(s, numeral(), Numbers::romanToArabic); });
    // The input is just ten characters, the largest signed 32-bit value, so read the time here and
    // not the throughput.
    add("arabicToRoman/max", [](benchmark::State &s) { runText(s, u"2147483647"_qs, Numbers::arabicToRoman); });

    add("optimize/default list", [](benchmark::State &state) {
        // Reading and parsing the list happens before the timed loop. If the file can't be opened,
        // the benchmark still runs, with an empty list.
        QFile file(QStringLiteral(VELMORA_OPTIMIZE_LIST));
        const QStringList entries = file.open(QIODevice::ReadOnly)
                                        ? LineTools::parseOptimizeList(Cp1251::decode(file.readAll()))
                                        : QStringList();
        runText(state, htmlText(), [&entries](QStringView t) { return LineTools::optimize(t.toString(), entries); });
    });
}

void addCoderBenchmarks() {
    using namespace TransferCoders;
    // These statics are filled during registration, so the prose and its encoded forms are made
    // before any benchmark starts, whichever ones are run. Each decoder below gets the output of
    // its matching encoder.
    static const QByteArray base64 = base64Encode(bytes());
    static const QByteArray uu = uuEncode(bytes());
    static const QByteArray xx = xxEncode(bytes());
    static const QByteArray qp = quotedPrintableEncode(bytes());
    add("base64Encode", [](benchmark::State &s) { runBytes(s, bytes(), base64Encode); });
    add("base64Decode", [](benchmark::State &s) { runBytes(s, base64, base64Decode); });
    add("uuEncode", [](benchmark::State &s) { runBytes(s, bytes(), uuEncode); });
    add("uuDecode", [](benchmark::State &s) { runBytes(s, uu, uuDecode); });
    add("xxEncode", [](benchmark::State &s) { runBytes(s, bytes(), xxEncode); });
    add("xxDecode", [](benchmark::State &s) { runBytes(s, xx, xxDecode); });
    add("quotedPrintableEncode", [](benchmark::State &s) { runBytes(s, bytes(), quotedPrintableEncode); });
    add("quotedPrintableDecode", [](benchmark::State &s) { runBytes(s, qp, quotedPrintableDecode); });
    // Has its own loop because the input is text, while runBytes passes a byte array.
    add("selectionBytes", [](benchmark::State &state) {
        for (auto _ : state) benchmark::DoNotOptimize(selectionBytes(htmlText()));
        state.SetBytesProcessed(state.iterations() * htmlText().size());
    });
}

} // namespace

int main(int argc, char **argv) {
    addTextBenchmarks();
    addCoderBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
