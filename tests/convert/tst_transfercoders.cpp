// Transfer encodings: known vectors, line layout, decoder errors, round trips
// and agreement with the system's base64 and uuencode tools where present.
#include "convert/core/TransferCoders.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using Coder = std::function<QByteArray(const QByteArray &)>;
// Encoders and decoders share this signature, bytes in and bytes out, so both can stand in the
// same test-data column and be chained in roundTrips().
Q_DECLARE_METATYPE(Coder)

using namespace TransferCoders;

class TestTransferCoders : public QObject {
    Q_OBJECT

private slots:
    void vectors_data();
    void vectors();
    void decoderErrors_data();
    void decoderErrors();
    void base64IsOneLine();
    void uuLinesOf45Bytes();
    void quotedPrintableLineLength();
    void roundTrips_data();
    void roundTrips();
    void selectionBytesRefusesForeignCharacters();
    void agreesWithSystemTools();
};

void TestTransferCoders::vectors_data() {
    QTest::addColumn<Coder>("coder");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const Coder b64e = base64Encode, b64d = base64Decode;
    const Coder uue = uuEncode, uud = uuDecode, xxe = xxEncode, xxd = xxDecode;
    const Coder qpe = quotedPrintableEncode, qpd = quotedPrintableDecode;

    QTest::newRow("b64 abc") << b64e << QByteArray("abc") << QByteArray("YWJj");
    // Two bytes are 16 bits: they take three letters of six bits, and one "=" fills the group of
    // four. A single byte takes two letters and two "=".
    QTest::newRow("b64 ab") << b64e << QByteArray("ab") << QByteArray("YWI=");
    QTest::newRow("b64 a") << b64e << QByteArray("a") << QByteArray("YQ==");
    QTest::newRow("b64 empty") << b64e << QByteArray() << QByteArray();
    QTest::newRow("b64 decode") << b64d << QByteArray("YWJj") << QByteArray("abc");
    QTest::newRow("b64 decode padded") << b64d << QByteArray("YWI=") << QByteArray("ab");
    // Blanks and breaks are skipped but still count towards the size, which must be a multiple of
    // four: 4 + 2 + 2 + 4 is 12. With only the CR LF added, the text fails, as
    // decoderErrors_data() shows.
    QTest::newRow("b64 decode skips breaks") << b64d << QByteArray("YWJj\r\n  YWI=") << QByteArray("abcab");
    QTest::newRow("b64 decode empty") << b64d << QByteArray() << QByteArray();

    // The first character is the byte count plus 32, so 3 gives "#". The 24 bits of "abc" split
    // into 24, 22, 9 and 35, and adding 32 to each gives "86)C".
    QTest::newRow("uu abc") << uue << QByteArray("abc") << QByteArray("#86)C");
    QTest::newRow("uu a") << uue << QByteArray("a") << QByteArray("!80``");
    // The value zero is written as a backtick and not as the space that adding 32 would give. The
    // decoder takes both, as the row with old spaces shows.
    QTest::newRow("uu zero bytes") << uue << QByteArray(3, '\0') << QByteArray("#````");
    QTest::newRow("uu empty") << uue << QByteArray() << QByteArray();
    QTest::newRow("uu decode") << uud << QByteArray("#86)C") << QByteArray("abc");
    QTest::newRow("uu decode old spaces") << uud << QByteArray("#    ") << QByteArray(3, '\0');
    // A length of 1 needs only the first two characters of the group, so the missing fill
    // characters are no error.
    QTest::newRow("uu decode missing pad") << uud << QByteArray("!80") << QByteArray("a");
    // The "begin" line is skipped, the backtick line has length 0 and ends the data, and "end" is
    // never decoded.
    QTest::newRow("uu decode begin/end") << uud << QByteArray("begin 644 f.txt\n#86)C\n!80``\n`\nend\n")
                                         << QByteArray("abca");
    QTest::newRow("uu decode stops at length 0") << uud << QByteArray("#86)C\r\n`\r\n#86)C") << QByteArray("abc");
    // The values are the same as for uuencode, 3 and then 24, 22, 9, 35, but they index another
    // alphabet, in which 0 is "+", 1 is "-" and 3 is "1".
    QTest::newRow("xx abc") << xxe << QByteArray("abc") << QByteArray("1MK7X");
    QTest::newRow("xx a") << xxe << QByteArray("a") << QByteArray("-ME++");
    QTest::newRow("xx decode") << xxd << QByteArray("1MK7X\r\n-ME++") << QByteArray("abca");

    QTest::newRow("qp equals") << qpe << QByteArray("a=b") << QByteArray("a=3Db");
    QTest::newRow("qp high bytes in capitals") << qpe << QByteArray("\xE0\xFF") << QByteArray("=E0=FF");
    QTest::newRow("qp hard breaks stay") << qpe << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    // Only the pair CR LF counts as a line break. A lone CR or LF is data and must be escaped, or
    // the decoder could not give back the same bytes.
    QTest::newRow("qp lone breaks escaped") << qpe << QByteArray("a\nb\rc") << QByteArray("a=0Ab=0Dc");
    // A blank at the end of a line or of the text is escaped because the decoder drops trailing
    // blanks as padding; left literal it would be lost.
    QTest::newRow("qp blank before break") << qpe << QByteArray("a \r\nb\t") << QByteArray("a=20\r\nb=09");
    QTest::newRow("qp inner blanks literal") << qpe << QByteArray("a b\tc") << QByteArray("a b\tc");
    // The explicit size is needed: without it the constructor would stop at the leading zero byte
    // and give an empty array.
    QTest::newRow("qp control bytes") << qpe << QByteArray("\x00\x7F", 2) << QByteArray("=00=7F");
    QTest::newRow("qp decode") << qpd << QByteArray("a=3Db") << QByteArray("a=b");
    QTest::newRow("qp decode small hex") << qpd << QByteArray("=e0=3d") << QByteArray("\xE0=");
    QTest::newRow("qp decode soft break") << qpd << QByteArray("ab=\r\ncd=\ne") << QByteArray("abcde");
    QTest::newRow("qp decode = at the end") << qpd << QByteArray("ab=") << QByteArray("ab");
    // An "=" without two hex digits after it stays as it is. This decoder raises no error here,
    // unlike the base64, uu and xx ones.
    QTest::newRow("qp decode bad escape stays") << qpd << QByteArray("=G1=4") << QByteArray("=G1=4");
    QTest::newRow("qp decode padding dropped") << qpd << QByteArray("a  \r\nb \t") << QByteArray("a\r\nb");
    QTest::newRow("qp decode soft break with padding") << qpd << QByteArray("a= \r\nb") << QByteArray("ab");
}

void TestTransferCoders::vectors() {
    QFETCH(Coder, coder);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(coder(input), expected);
}

void TestTransferCoders::decoderErrors_data() {
    QTest::addColumn<Coder>("decoder");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    const Coder b64 = base64Decode, uu = uuDecode, xx = xxDecode;
    const QString uneven = u"Uneven size in DecodeToStream."_qs;
    const QString badB64 = u"Invalid character in Base64 text."_qs;
    // The size is checked over the whole text, breaks included: six characters are no multiple of
    // four, although the four letters alone would decode.
    QTest::newRow("b64 trailing CR LF") << b64 << QByteArray("YWJj\r\n") << uneven;
    QTest::newRow("b64 odd length") << b64 << QByteArray("YWJ") << uneven;
    QTest::newRow("b64 garbage") << b64 << QByteArray("!@#$") << badB64;
    QTest::newRow("b64 letter after padding") << b64 << QByteArray("YQ=a") << badB64;
    // One letter carries six bits, less than a byte, so at most two "=" can end a group.
    QTest::newRow("b64 three pads") << b64 << QByteArray("Y===") << badB64;
    // The eight characters pass the size check, but once the blank and the break are skipped, the
    // last group has a single letter.
    QTest::newRow("b64 one letter group") << b64 << QByteArray("YWJjY \r\n") << badB64;
    QTest::newRow("b64 padding mid-way") << b64 << QByteArray("YQ==YQ==") << badB64;
    // "M" stands for 77 - 32 = 45 bytes, which need 60 characters, and only four follow.
    QTest::newRow("uu truncated") << uu << QByteArray("M86)C") << u"Truncated line in uuencoded text."_qs;
    // "a" would mean a length of 97 - 32 = 65, beyond the 63 that six bits can hold.
    QTest::newRow("uu bad length character") << uu << QByteArray("a86)C") << u"Invalid character in uuencoded text."_qs;
    QTest::newRow("uu bad body character") << uu << QByteArray("#8~)C") << u"Invalid character in uuencoded text."_qs;
    QTest::newRow("xx bad character") << xx << QByteArray("1MK*X") << u"Invalid character in xxencoded text."_qs;
    QTest::newRow("xx truncated") << xx << QByteArray("hMK7X") << u"Truncated line in xxencoded text."_qs;
}

void TestTransferCoders::decoderErrors() {
    QFETCH(Coder, decoder);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    try {
        decoder(input);
        QFAIL("no error");
    } catch (const CoderError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestTransferCoders::base64IsOneLine() {
    // 100 bytes make 34 groups of three, the last one filled up, and 34 * 4 is 136.
    const QByteArray encoded = base64Encode(QByteArray(100, 'x'));
    QCOMPARE(encoded.size(), 136);
    QVERIFY(!encoded.contains('\n') && !encoded.contains('\r'));
}

void TestTransferCoders::uuLinesOf45Bytes() {
    // 100 bytes make lines of 45, 45 and 10. Exactly three parts also prove that no break follows
    // the last line, since split() would then add an empty fourth part.
    const QList<QByteArray> lines = uuEncode(QByteArray(100, 'x')).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).size(), 1 + 60 + 1); // length, 15 groups, CR
    QCOMPARE(lines.at(0).front(), 'M');
    QCOMPARE(lines.at(1).front(), 'M');
    // "*" is 10 + 32, the length of the rest; the line carries no CR because nothing follows it.
    QCOMPARE(lines.at(2), QByteArray("*") + uuEncode(QByteArray(10, 'x')).mid(1));
    QCOMPARE(xxEncode(QByteArray(45, 'x')).front(), 'h');
}

void TestTransferCoders::quotedPrintableLineLength() {
    QByteArray input;
    // The mix of "=", a high byte and letters gives units of three and of one character, so lines
    // fill up at varying points. The input has no break of its own, so each break in the output
    // must be a soft one.
    for (int i = 0; i < 2000; ++i) input += char(i % 7 == 0 ? '=' : i % 11 == 0 ? '\xE9' : 'a' + i % 26);
    const QByteArray encoded = quotedPrintableEncode(input);
    const QList<QByteArray> lines = encoded.split('\n');
    // Guards the loop below, which would prove little if the encoder had made only a few lines.
    QVERIFY(lines.size() > 20);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
        QVERIFY2(line.size() <= 76, line.constData());
        // A soft break is an "=" at the end of the line, and that sign counts towards the 76
        // characters.
        if (i + 1 < lines.size()) QVERIFY(line.endsWith('='));
    }
    QVERIFY(!encoded.endsWith('\n'));
    QCOMPARE(quotedPrintableDecode(encoded), input);
}

void TestTransferCoders::roundTrips_data() {
    QTest::addColumn<Coder>("encoder");
    QTest::addColumn<Coder>("decoder");
    QTest::newRow("base64") << Coder(base64Encode) << Coder(base64Decode);
    QTest::newRow("uu") << Coder(uuEncode) << Coder(uuDecode);
    QTest::newRow("xx") << Coder(xxEncode) << Coder(xxDecode);
    QTest::newRow("qp") << Coder(quotedPrintableEncode) << Coder(quotedPrintableDecode);
}

void TestTransferCoders::roundTrips() {
    QFETCH(Coder, encoder);
    QFETCH(Coder, decoder);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(2024);
    // The lengths cover the empty input, the groups of three bytes and both sides of one and of
    // two full uu lines, 45 and 90 bytes.
    for (int length : {0, 1, 2, 3, 44, 45, 46, 89, 90, 91, 200, 5000}) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &b : bytes) b = char(random.bounded(256));
        QCOMPARE(decoder(encoder(bytes)), bytes);
    }
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    // Random bytes seldom form these cases: a break followed by a blank and another break, a tab
    // at the start of a line, and each byte value before and after them.
    QCOMPARE(decoder(encoder(all + "\r\n \r\n\t" + all)), all + "\r\n \r\n\t" + all);
}

void TestTransferCoders::selectionBytesRefusesForeignCharacters() {
    // The bytes are those of Windows-1251, where the euro sign is 0x88. Characters outside that
    // code page must raise an error and not turn into a substitute; one of them is enough to
    // refuse the whole text.
    QCOMPARE(selectionBytes(u"Да €"), QByteArray("\xC4\xE0 \x88"));
    QVERIFY_THROWS_EXCEPTION(CoderError, selectionBytes(u"ä"));
    QVERIFY_THROWS_EXCEPTION(CoderError, selectionBytes(u"a😀"));
}

static QByteArray runTool(const QString &program, const QStringList &arguments, const QByteArray &input) {
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Closing the channel gives the tool its end of input; without it the tool would go on waiting
    // for more until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

void TestTransferCoders::agreesWithSystemTools() {
    const QString base64Tool = QStandardPaths::findExecutable(u"base64"_qs);
    const QString uuencodeTool = QStandardPaths::findExecutable(u"uuencode"_qs);
    const QString uudecodeTool = QStandardPaths::findExecutable(u"uudecode"_qs);
    if (base64Tool.isEmpty() || uuencodeTool.isEmpty() || uudecodeTool.isEmpty())
        QSKIP("base64, uuencode or uudecode is not installed");

    QRandomGenerator random(7);
    for (int length : {1, 2, 3, 45, 46, 100, 1000}) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &b : bytes) b = char(random.bounded(256));
        // The option "-w0" turns off the tool's line wrapping, to match the single line that
        // base64Encode() writes.
        QCOMPARE(base64Encode(bytes) + '\n', runTool(base64Tool, {u"-w0"_qs}, bytes) + '\n');

        // The system tool writes the same lines between its "begin" and "end".
        const QByteArray ours = uuEncode(bytes);
        QByteArray theirs = runTool(uuencodeTool, {u"name"_qs}, bytes);
        // Cuts the "begin" line. The next step removes the closing lines together with the break
        // before them, leaving the data lines joined by LF, which replace() then turns into CR LF.
        theirs = theirs.mid(theirs.indexOf('\n') + 1);
        theirs.chop(QByteArray("\n`\nend\n").size());
        QCOMPARE(ours, theirs.replace("\n", "\r\n"));

        // replace() changes the array it is called on, so it works on a copy and "ours" stays as
        // encoded.
        const QByteArray wrapped = "begin 644 name\n" + QByteArray(ours).replace("\r\n", "\n") + "\n`\nend\n";
        // Without "-o" the tool would write a file called "name", taken from the "begin" line, and
        // leave standard output empty.
        QCOMPARE(runTool(uudecodeTool, {u"-o"_qs, u"/dev/stdout"_qs}, wrapped), bytes);
        QCOMPARE(uuDecode(runTool(uuencodeTool, {u"name"_qs}, bytes)), bytes);
    }
}

QTEST_GUILESS_MAIN(TestTransferCoders)
#include "tst_transfercoders.moc"
