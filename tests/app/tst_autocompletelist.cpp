// Autocomplete list files: both forms, the token rule, the choice of an
// entry and its expansion; long entries parse in linear time, any bytes give
// a list, and names that are not regular files (devices, FIFOs) or are huge
// are refused unread.
#include "app/core/AutoCompleteList.h"
#include "convert/core/Cp1251.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

// An equals-form list of `lines` text lines, `perEntry` lines to an entry.
QString listOf(int lines, int perEntry) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        if (i % perEntry == 0) text += QStringLiteral("entry%1\n").arg(i);
        text += QStringLiteral("=line %1 of a long entry\n").arg(i);
    }
    return text;
}

// The best of three parses, in nanoseconds; -1 when the list came out wrong.
qint64 bestParseNs(const QString &content, int expectedEntries) {
    // Starts at the largest value so that the first run replaces it. The shortest time is kept
    // because other load on the machine can only lengthen a run.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const AutoCompleteList list = AutoCompleteList::parse(content);
        best = std::min(best, t.nsecsElapsed());
        // Checked after the clock has been read, so the check does not count towards the time.
        if (list.entries().size() != expectedEntries) return -1;
    }
    return best;
}

// The default state means that the load returned normally. The list itself is not kept, because
// the callers only ask whether and how a file was refused.
struct LoadOutcome {
    bool threw = false;
    QString message;
};

// Loads on a thread of its own, so that a read that blocks fails the test
// instead of hanging it; nullopt when the load has not ended in time.
std::optional<LoadOutcome> loadWithin(const QString &path, std::chrono::seconds limit) {
    // Shared with the thread, which may still be running after a timeout has ended this function.
    // The thread therefore holds copies of the pointer and the path and refers to nothing on this
    // stack.
    auto promise = std::make_shared<std::promise<LoadOutcome>>();
    std::future<LoadOutcome> result = promise->get_future();
    // Detached because joining would wait for the very read that may never end. Only runtime_error
    // is caught; an exception of another type leaving the thread would end the program.
    std::thread([promise, path] {
        LoadOutcome outcome;
        try {
            AutoCompleteList::load(path);
        } catch (const std::runtime_error &e) {
            outcome = {true, QString::fromUtf8(e.what())};
        }
        promise->set_value(outcome);
    }).detach();
    if (result.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return result.get();
}

// Entries as "name|description|text", text breaks shown as "\n".
QStringList described(const AutoCompleteList &list) {
    // Only whole CR LF pairs are shortened, so a lone CR in an entry's text would stay and fail
    // the comparison. The replacement is made on a copy, as it changes the string in place.
    QStringList out;
    for (const AutoCompleteList::Entry &e : list.entries())
        out << e.name + u'|' + e.description + u'|'
                   + QString(e.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}

// The number of entries a list has, counted from its lines split by a
// regular expression rather than by the reader's own loop.
qsizetype headerLines(const QString &content) {
    // The pair has to come first among the alternatives; otherwise a CR LF would be split as two
    // breaks.
    QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The first character decides the form for the whole content. With "[" each line beginning
    // that way is an entry; in the other form it is each line that is neither empty nor begins
    // with "=".
    const bool brackets = content.startsWith(u'[');
    return std::count_if(lines.begin(), lines.end(), [brackets](const QString &l) {
        return brackets ? l.startsWith(u'[') : !l.isEmpty() && !l.startsWith(u'=');
    });
}

// An empty path reports failure, since QVERIFY cannot be used in a function that returns a value;
// the caller has to check it.
QString writeTemp(QTemporaryDir &dir, const QByteArray &bytes) {
    const QString path = dir.filePath(QStringLiteral("list.dci"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

} // namespace

// The tables fix each step by itself: parsing, the length of the token before the caret, the
// lookup of that token, and the expansion of the entry found. The random test then runs parsing,
// lookup and expansion together, and the last tests cover load(), which adds the file checks and
// limits.
class TestAutoCompleteList : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("entries");
        // The name ends at the first blank, and the bar with the blanks around it is not part of
        // the description. The break after the last text line is dropped as well.
        QTest::newRow("brackets: name, blanks, bar, description without the final bracket")
            << "[if | if statement]\nif (|) {\n}\n"
            << QStringList{"if|if statement|if (|) {\n}"};
        QTest::newRow("brackets: no description, blanks without a bar")
            << "[for]\nfor\n[tag   some words]\n<x>" << QStringList{"for||for", "tag|some words|<x>"};
        // The first entry's text lines are "", "=x" and "", which joined by breaks give "\n=x\n".
        // In this form an empty line carries meaning, unlike in the equals form.
        QTest::newRow("brackets: empty lines and = lines belong to the text")
            << "[a]\n\n=x\n\n[b]\ny" << QStringList{"a||\n=x\n", "b||y"};
        // A header of a single "[" still makes an entry, with an empty name.
        QTest::newRow("brackets: a tab ends the name, a bare bracket has none")
            << "[na\tme]\n[\nz" << QStringList{"na|me|", "||z"};
        // A header without its closing bracket is taken up to the end of the line, so a file cut
        // off there keeps its last entry.
        QTest::newRow("brackets: half-written last header")
            << "[a]\n1\n[if | if stat" << QStringList{"a||1", "if|if stat|"};
        QTest::newRow("equals: text lines joined, empty lines ignored")
            << "for\n=for i := 0 to | do\n\n=begin\nwhile\n=while\n"
            << QStringList{"for||for i := 0 to | do\nbegin", "while||while"};
        QTest::newRow("equals: text before any name dropped, a name without text")
            << "=orphan\nx\ny\n=1" << QStringList{"x||", "y||1"};
        QTest::newRow("equals: CR, LF and CR LF all end a line") << "a\r=1\r\n=2\n=3\r" << QStringList{"a||1\n2\n3"};
        // Once the first line has chosen the equals form, "[y]" is an ordinary name, brackets
        // included.
        QTest::newRow("the first line chooses the form") << "x\n[y]\n=1" << QStringList{"x||", "[y]||1"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only line breaks") << "\n\r\n\r" << QStringList{};
    }
    void parse() {
        QFETCH(QString, content);
        QFETCH(QStringList, entries);
        QCOMPARE(described(AutoCompleteList::parse(content)), entries);
    }

    void tokenLength_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column"); // 0-based: the caret stands before this character
        QTest::addColumn<int>("length");
        QTest::newRow("back to a blank") << "  fo" << 4 << 2;
        QTest::newRow("back to a dot") << "x.if" << 4 << 2;
        // The line has 12 characters, so the caret stands right after the closing "]". That
        // character ends the token at once, and its length is 0.
        QTest::newRow("brackets and braces stop it") << "a(b[c{d}e)f]" << 12 << 0;
        QTest::newRow("after a brace") << "{y" << 2 << 1;
        QTest::newRow("a tab stops it") << "a\tb" << 3 << 1;
        QTest::newRow("only what is before the caret") << "abc" << 1 << 1;
        QTest::newRow("caret after a blank") << "ab " << 3 << 0;
        // A caret beyond the line's end counts as standing at the end: column 5 of "ab" still
        // gives the two letters.
        QTest::newRow("caret past the end of the line") << "ab" << 5 << 2;
        QTest::newRow("empty line") << "" << 0 << 0;
    }
    void tokenLength() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(int, length);
        QCOMPARE(AutoCompleteList::tokenLength(line, column), length);
    }

    void find_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("found"); // empty: nothing
        // All three names in the list begin with "for", but a full match is taken before prefixes
        // are considered.
        QTest::newRow("an exact name wins over longer ones") << "for"
                                                             << "for";
        // "for", "foreach" and "Form" all match this prefix, and with more than one candidate none
        // is chosen.
        QTest::newRow("several names start with it") << "FO"
                                                     << "";
        QTest::newRow("the single name that starts with it") << "fore"
                                                             << "foreach";
        QTest::newRow("letter case ignored") << "FORM"
                                             << "Form";
        QTest::newRow("no name starts with it") << "x"
                                                << "";
        // An empty token is a prefix of every name, yet it must find nothing.
        QTest::newRow("empty token") << ""
                                     << "";
    }
    void find() {
        QFETCH(QString, token);
        QFETCH(QString, found);
        const AutoCompleteList list = AutoCompleteList::parse(QStringLiteral("for\n=1\nforeach\n=2\nForm\n=3\n"));
        const AutoCompleteList::Entry *e = list.find(token);
        QCOMPARE(e ? e->name : QString(), found);
    }

    void expansion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<int>("caret");
        // The column counts from 1 here, unlike in tokenLength. Column 3 puts two blanks before
        // each later line, and the first line gets none because it starts at the caret.
        QTest::newRow("later lines indented by the column less one") << "a|b\r\nc\r\nd" << 3 << "ab\r\n  c\r\n  d" << 1;
        // In the result, x is at 0, CR LF at 1 and 2, the added blank at 3 and y at 4, so the
        // caret goes to 5.
        QTest::newRow("marker on a later line, offset counts CR LF and indent") << "x\r\ny|" << 2 << "x\r\n y" << 5;
        QTest::newRow("only the first bar is the marker") << "a|b|" << 1 << "ab|" << 1;
        QTest::newRow("no marker") << "ab\r\nc" << 1 << "ab\r\nc" << -1;
    }
    void expansion() {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(QString, expanded);
        QFETCH(int, caret);
        // Neither an offset nor the -1 for "no marker", so an expansion that leaves the variable
        // unset is noticed.
        int marker = -2;
        QCOMPARE(AutoCompleteList::expansion({QStringLiteral("n"), QString(), text}, column, &marker), expanded);
        QCOMPARE(marker, caret);
    }

    void anyBytesGiveAList() {
        // Random files made mostly of the characters the reader looks at: no
        // crash, and the entries agree with the lines counted another way.
        const quint32 seed = qEnvironmentVariableIsSet("VELMORA_FUZZ_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VELMORA_FUZZ_SEED"))
                                 : 20261220u;
        // One generator serves all rounds, so a failing round is repeated by running the whole
        // test with the seed from the failure message, given in VELMORA_FUZZ_SEED.
        QRandomGenerator random(seed);
        // The literal is split after \x01 because "a" and "b" are hexadecimal digits and would be
        // read as part of the escape. It also holds a zero byte, so its size is taken with sizeof,
        // less the terminator.
        static const char alphabet[] = "[]|= \t\r\n\0\x01"
                                       "ab.(\xe0\xff\xc3";
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes(int(random.bounded(600)), Qt::Uninitialized);
            const bool anyByte = round % 3 == 0;
            for (char &c : bytes)
                c = anyByte ? char(random.bounded(256)) : alphabet[random.bounded(int(sizeof alphabet) - 1)];
            // The decoding changes every round and the kind of bytes every third, so both
            // decodings meet both kinds.
            const QString content = round % 2 ? Cp1251::decode(bytes) : QString::fromUtf8(bytes);
            const AutoCompleteList list = AutoCompleteList::parse(content);
            const QString where =
                QStringLiteral("seed %1, round %2: %3").arg(seed).arg(round).arg(QString::fromLatin1(bytes.toHex()));
            QVERIFY2(list.entries().size() == headerLines(content), qPrintable(where));
            for (const AutoCompleteList::Entry &e : list.entries()) {
                // Whatever breaks the file used, an entry's text may hold only CR LF pairs. The
                // count of breaks below relies on this.
                QVERIFY2(!QString(e.text)
                              .remove(QLatin1String("\r\n"))
                              .contains(QRegularExpression(QStringLiteral("[\r\n]"))),
                         qPrintable(where));
                QVERIFY2(!e.name.contains(QRegularExpression(QStringLiteral("[\r\n]"))), qPrintable(where));
                const int column = int(random.bounded(6)) + 1;
                int caret = -2;
                const QString out = AutoCompleteList::expansion(e, column, &caret);
                const qsizetype breaks = e.text.count(QLatin1String("\r\n"));
                // Expansion removes one character for the first bar and adds column - 1 blanks
                // after each break. For "a|b\r\nc\r\nd" at column 3 that is 9 - 1 + 2 * 2 = 12.
                QVERIFY2(out.size() == e.text.size() - (e.text.contains(u'|') ? 1 : 0) + breaks * (column - 1),
                         qPrintable(where));
                QVERIFY2(caret >= -1 && caret <= out.size(), qPrintable(where));
                // A name always finds an entry of that very name.
                const AutoCompleteList::Entry *found = list.find(e.name);
                // Names may repeat or differ only in letter case, so the entry found need not be
                // this one; its name is compared, not its address. Empty names are never found.
                QVERIFY2(e.name.isEmpty() ? !found : found && found->name.compare(e.name, Qt::CaseInsensitive) == 0,
                         qPrintable(where));
            }
        }
    }

    void badFilesGiveDefaultsOrTheirError_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries"); // -1: refused
        QTest::newRow("empty") << QByteArray() << 0;
        // The length is given because the data contains zero bytes. The first byte is not "[", so
        // this is the equals form, and its CR and LF make three lines, none of which begins with
        // "=": three names without text.
        QTest::newRow("binary") << QByteArray("\x00\xff[\x00\r\x01|]\n\x00=\x7f", 12) << 3;
        QTest::newRow("half-written entry") << QByteArray("pas\n=begin\n=  |\n=e") << 1;
        QByteArray many;
        // The loop includes the limit itself, so the file has exactly one entry too many.
        for (qsizetype i = 0; i <= AutoCompleteList::kMaxEntries; ++i) many += "a\n";
        QTest::newRow("more entries than allowed") << many << -1;
        // Eight mebibytes of line breaks hold no entry but must still load, so empty lines do not
        // count towards the entry limit.
        QTest::newRow("millions of empty lines") << QByteArray(8 << 20, '\n') << 0;
    }
    void badFilesGiveDefaultsOrTheirError() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QTemporaryDir dir;
        const QString path = writeTemp(dir, bytes);
        QVERIFY(!path.isEmpty());
        try {
            const AutoCompleteList list = AutoCompleteList::load(path);
            // Also catches a missing refusal: a size can never equal the -1 of such a row.
            QCOMPARE(list.entries().size(), entries);
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(entries < 0, qPrintable(message));
            // The word "entries" shows that the file was refused for their number and not for some
            // other reason.
            QVERIFY2(message.contains(path) && message.contains(QLatin1String("entries")), qPrintable(message));
        }
    }

    void longEntryParsesInLinearTime() {
        // The same 40000 lines as one entry and as 4000 short ones: in linear
        // time both take about as long; a reader that copies an entry's text
        // for each of its lines takes seconds for the long one.
        constexpr int kLines = 40000;
        const qint64 spread = bestParseNs(listOf(kLines, 10), kLines / 10);
        const qint64 single = bestParseNs(listOf(kLines, kLines), 1);
        // A -1 from either measurement means that the list was parsed wrongly, and the times would
        // then say nothing.
        QVERIFY(spread > 0 && single > 0);
        // Either condition is enough. The ratio allows for slow machines, and the bound of 200 ms
        // keeps chance variation in very short times from failing the test.
        QVERIFY2(
            single < 5 * spread || single < 200'000'000,
            qPrintable(QStringLiteral("one entry: %1 ms, short entries: %2 ms").arg(single / 1e6).arg(spread / 1e6)));
    }

    void specialFilesAreRefusedUnread_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("device") << "device";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("over the size limit") << "huge";
    }
    void specialFilesAreRefusedUnread() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // Reading this device never reaches an end, so a loader that simply read the file would
        // not return.
        QString path = QStringLiteral("/dev/zero");
        if (kind == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("list.dci"));
            // Opening a FIFO for reading normally blocks until a writer appears, and none does
            // here.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("huge")) {
            path = dir.filePath(QStringLiteral("list.dci"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over the limit is the smallest size that must be refused.
            QVERIFY(f.resize(AutoCompleteList::kMaxFileBytes + 1)); // sparse: no disk used
        }
        const auto outcome = loadWithin(path, std::chrono::seconds(10));
        // Checked first, because without an outcome there is nothing to look into; the abandoned
        // thread may still be blocked at this point.
        QVERIFY2(outcome, "the load did not return");
        QVERIFY(outcome->threw);
        QVERIFY2(outcome->message.contains(path), qPrintable(outcome->message));
    }

    void missingFileGivesEmptyList() {
        QTemporaryDir dir;
        // A missing file is an ordinary case and gives no error, unlike a name that exists but is
        // refused. An empty path is treated the same way.
        QVERIFY(AutoCompleteList::load(dir.filePath(QStringLiteral("none.dci"))).isEmpty());
        QVERIFY(AutoCompleteList::load(QString()).isEmpty());
    }
};

QTEST_MAIN(TestAutoCompleteList)
#include "tst_autocompletelist.moc"
