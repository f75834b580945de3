// The own highlighters over hostile input: random bytes and lines of every length with
// every line-break form must be styled to the end, each step advancing, in bounded time.
#include "app/highlighters/GeneralLexer.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "app/highlighters/LexScan.h"
#include "app/highlighters/OwnLexer.h"
#include "app/highlighters/OwnLexers.h"

#include <QElapsedTimer>

#include <QRandomGenerator>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Sci = QsciScintillaBase;

// Ends the test program when a run takes longer than its bound, so that a lexer caught
// in a loop fails the test instead of blocking it.
class Watchdog {
public:
    Watchdog(QByteArray what, std::chrono::seconds bound)
        : m_thread([this, what = std::move(what), bound] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, bound, [this] { return m_finished; }))
                  qFatal("%s did not finish within %lld s", what.constData(), static_cast<long long>(bound.count()));
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

constexpr std::chrono::seconds bound{60};

QByteArray randomBytes(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes) b = char(random.bounded(256));
    return bytes;
}

// Characters that open, continue or end the lexers' constructs, and a UTF-8 letter.
QByteArray lexerAlphabet() { return QByteArray(" \t\"'`/\\*#;%$@.,:-+=!&|(){}[]<>~0123456789xXeEabcAZ_") + "\xD0\x96"; }

// Lines of every length from 0 to 100 characters, each ended by the break.
QByteArray linesOfEveryLength(const QByteArray &lineBreak, quint32 seed) {
    QRandomGenerator random(seed);
    const QByteArray alphabet = lexerAlphabet();
    QByteArray text;
    for (int length = 0; length <= 100; ++length) {
        for (int i = 0; i < length; ++i) text += alphabet.at(random.bounded(int(alphabet.size())));
        text += lineBreak;
    }
    return text;
}

// Every configuration of a lexer worth running: the general one in each comment form.
QList<std::function<void()>> configurationsOf(OwnLexer *lexer) {
    auto *general = qobject_cast<GeneralLexer *>(lexer);
    if (!general) return {[] {}};
    QList<std::function<void()>> result;
    for (int code : {-1, 0, 1, 2, 3, 5})
        result.append([general, code] {
            general->setCommentForm(GeneralLexer::commentFormForCode(code));
            general->setDetectPreprocessor(code % 2 == 0);
            general->setStringDelimiter(code % 2 ? '"' : '\'');
            general->setKeywords({"begin", "end if"});
        });
    return result;
}

} // namespace

class TestLexerRobustness : public QObject {
    Q_OBJECT

private slots:
    void everyOwnLexerStylesHostileText_data();
    void everyOwnLexerStylesHostileText();
    void cobolEightyColumnFileOpensAtOnce();
};

void TestLexerRobustness::everyOwnLexerStylesHostileText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("1 MB of random bytes") << randomBytes(1 << 20, 1);
    QTest::newRow("lines 0-100, CR LF") << linesOfEveryLength("\r\n", 2);
    QTest::newRow("lines 0-100, LF") << linesOfEveryLength("\n", 3);
    QTest::newRow("lines 0-100, CR") << linesOfEveryLength("\r", 4);
}

void TestLexerRobustness::everyOwnLexerStylesHostileText() {
    QFETCH(QByteArray, text);
    HighlighterRegistry registry;
    QStringList styled;
    for (const HighlighterEntry &entry : registry.highlighterList()) {
        auto *lexer = qobject_cast<OwnLexer *>(entry.lexer);
        if (!lexer) continue;
        styled.append(entry.name);
        for (const auto &configure : configurationsOf(lexer)) {
            configure();
            QsciScintilla editor;
            editor.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(text.size()), text.constData());
            LexScan::stalledSteps = 0;
            {
                // Setting the lexer already styles the text.
                const Watchdog watchdog("Styling with " + entry.name.toUtf8(), bound);
                registry.applyHighlighter(&editor, lexer);
                editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
            }
            QVERIFY2(LexScan::stalledSteps == 0, qPrintable(entry.name));
            QCOMPARE(editor.SendScintilla(Sci::SCI_GETENDSTYLED), long(text.size()));
        }
    }
    QCOMPARE(styled, QStringList({"AWK", "Borland Forms", "COBOL", "General", "INI File", "MS-DOS Batch", "Ruby",
                                  "Tcl/Tk", "TeX", "UNIX Shell Script", "URI", "Vrml97", "x86 Assembly"}));
}

// Every line of a standard source file fills 80 columns: sequence numbers in 1-6, the
// indicator in 7, the code in 8-72 and the identification area in 73-80.
void TestLexerRobustness::cobolEightyColumnFileOpensAtOnce() {
    const QByteArray code = " PROCEDURE DIVISION.    MOVE 'A' TO WS-NAME OF WS-CUSTOMER-AREA-1.";
    QCOMPARE(code.size(), 72 - 6);
    QByteArray text;
    for (int line = 1; line <= 5000; ++line)
        text += QByteArray::number(line * 10).rightJustified(6, '0') + code + "PROG"
                + QByteArray::number(line % 10000).rightJustified(4, '0') + "\r\n";
    HighlighterRegistry registry;
    QsciLexer *cobol = registry.highlighterForExtension(".cbl");
    QCOMPARE(cobol, registry.cobol());

    QsciScintilla editor;
    editor.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    LexScan::stalledSteps = 0;
    QElapsedTimer timer;
    timer.start();
    {
        const Watchdog watchdog("Opening an 80-column COBOL file", bound);
        registry.applyHighlighter(&editor, cobol);
        editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    }
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(LexScan::stalledSteps.load(), 0L);

    const auto styleAt = [&](long position) { return int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, position)); };
    const long lineLength = 82;
    for (long line : {0L, 2499L, 4999L}) {
        const long start = line * lineLength;
        for (long column = 0; column < 6; ++column) QCOMPARE(styleAt(start + column), int(CobolLexer::SequenceNumber));
        QCOMPARE(styleAt(start + 7), int(CobolLexer::ReservedWord));
        QCOMPARE(styleAt(start + 71), int(CobolLexer::Symbol));
        for (long column = 72; column < 80; ++column)
            QCOMPARE(styleAt(start + column), int(CobolLexer::IdentificationArea));
        QCOMPARE(styleAt(start + 80), int(CobolLexer::Space));
        QCOMPARE(styleAt(start + 81), int(CobolLexer::Space));
    }
}

QTEST_MAIN(TestLexerRobustness)
#include "tst_lexerrobustness.moc"
