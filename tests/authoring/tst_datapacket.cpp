// The data-packet reader: fields, display texts by type, encodings, and files
// that are not data packets, hostile ones included.
#include "authoring/core/DataPacket.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray packet(const QByteArray &fields, const QByteArray &rows) {
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields
           + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>\n";
}

// One field of the type and one row holding the value.
QByteArray oneValue(const QByteArray &type, const QByteArray &subtype, const QByteArray &value) {
    // An empty subtype leaves the attribute out altogether rather than writing it empty. The value
    // goes in unescaped, so it must already be legal inside a quoted attribute.
    const QByteArray sub = subtype.isEmpty() ? QByteArray() : " SUBTYPE=\"" + subtype + "\"";
    return packet("<FIELD attrname=\"F\" fieldtype=\"" + type + "\"" + sub + "/>", "<ROW F=\"" + value + "\"/>");
}

// The packet with a document type declaration after its XML declaration.
QByteArray withDoctype(const QByteArray &doctype, QByteArray packet) {
    // The packet is taken by value, so the insertion changes a copy. It relies on the first line
    // break ending the XML declaration.
    return packet.insert(packet.indexOf('\n') + 1, doctype);
}

// Returns an empty string when the bytes parse. Only DataPacketError is turned into text; any
// other exception leaves this function and fails the test.
QString errorOf(const QByteArray &bytes) {
    try {
        parseDataPacket(bytes);
    } catch (const DataPacketError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// Each entity repeats the one before it ten times, so l9 stands for 10^9 copies of l0. The
// definitions take little space; only expanding them would be costly.
QByteArray laughs() {
    QByteArray dtd = "<!DOCTYPE DATAPACKET [<!ENTITY l0 \"lollollollollollollollollollol\">";
    for (int i = 1; i < 10; ++i) {
        const QByteArray prev = "&l" + QByteArray::number(i - 1) + ";";
        dtd += "<!ENTITY l" + QByteArray::number(i) + " \"" + prev.repeated(10) + "\">";
    }
    return dtd + "]>";
}

} // namespace

// Feeds the reader documents built in memory by packet, oneValue and withDoctype, and checks
// either the parsed fields and rows or the error text that errorOf extracts. Values are compared
// as the display text their field type calls for. Further tests build very deep, very long and
// very crowded input to hold the reader to its limits, and the last one goes through
// loadDataPacket to cover real paths.
class TestDataPacket : public QObject {
    Q_OBJECT
private slots:
    void fieldsAndRows() {
        const DataPacket p =
            parseDataPacket(packet("<FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"20\"/>"
                                   "<FIELD attrname=\"Qty\" fieldtype=\"i4\"/>"
                                   "<FIELD attrname=\"Kids\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"In\" "
                                   "fieldtype=\"i4\"/></FIELDS></FIELD>",
                                   // Attribute order is free; a missing value is a null; the
                                   // row state names no field; nested records are not rows.
                                   "<ROW Qty=\"7\" RowState=\"4\" Name=\"a\"><Kids><ROWKids In=\"1\"/></Kids></ROW>"
                                   "<ROW Name=\"line&#13;&#10;break\"/>"));
        // Three, not four: the field "In" belongs to the nested definition of "Kids" and is not a
        // column of the packet.
        QCOMPARE(p.fields.size(), 3);
        QCOMPARE(p.fields.at(1).name, QStringLiteral("Qty"));
        QCOMPARE(p.fields.at(1).type, QStringLiteral("i4"));
        QCOMPARE(p.rows.size(), 2);
        // The values follow the order of the field definitions, not that of the attributes: Qty
        // comes first in the row but second here.
        QCOMPARE(p.rows.at(0), (QStringList{"a", "7", "(DATASET)"}));
        // The break is written as character references because XML turns literal breaks in an
        // attribute into spaces. The missing Qty becomes an empty text, while the nested column
        // shows its placeholder even though this row has no Kids element.
        QCOMPARE(p.rows.at(1), (QStringList{"line\r\nbreak", "", "(DATASET)"}));
    }

    void displayTexts_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("subtype");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string as stored") << QByteArray("string") << QByteArray() << QByteArray(" a  b ") << " a  b ";
        QTest::newRow("unknown type as stored") << QByteArray("xyz") << QByteArray() << QByteArray("7") << "7";
        QTest::newRow("i4 plain") << QByteArray("i4") << QByteArray() << QByteArray("-42") << "-42";
        // The lowest value a signed 16-bit integer can hold, so the range check must include its
        // limit.
        QTest::newRow("i2 lowest") << QByteArray("i2") << QByteArray() << QByteArray("-32768") << "-32768";
        // This is 2^64 - 1, which no signed 64-bit integer can hold, so the value must go through
        // an unsigned type.
        QTest::newRow("ui8 highest") << QByteArray("ui8") << QByteArray() << QByteArray("18446744073709551615")
                                     << "18446744073709551615";
        // An r8 is converted to a number and written out anew, which drops the trailing zero; the
        // "fixed" row below keeps its digits as stored.
        QTest::newRow("r8 fraction") << QByteArray("r8") << QByteArray() << QByteArray("2.50") << "2.5";
        QTest::newRow("r8 exponent") << QByteArray("r8") << QByteArray() << QByteArray("1.5E3") << "1500";
        QTest::newRow("fixed as stored") << QByteArray("fixed") << QByteArray() << QByteArray("12.3400") << "12.3400";
        QTest::newRow("boolean true") << QByteArray("boolean") << QByteArray() << QByteArray("TRUE") << "True";
        QTest::newRow("boolean false") << QByteArray("boolean") << QByteArray() << QByteArray("false") << "False";
        // 29 February exists in 2024, a leap year, so the date is accepted.
        QTest::newRow("date") << QByteArray("date") << QByteArray() << QByteArray("20240229") << "2024-02-29";
        // The three digits behind the seconds are the milliseconds, and they are left out of the
        // display text.
        QTest::newRow("time with milliseconds")
            << QByteArray("time") << QByteArray() << QByteArray("09:05:07000") << "09:05:07";
        QTest::newRow("dateTime") << QByteArray("dateTime") << QByteArray() << QByteArray("19991231T23:59:58")
                                  << "1999-12-31 23:59:58";
        // Only the subtype differs from the next row: it decides between the two placeholders, and
        // the content itself is not shown.
        QTest::newRow("memo") << QByteArray("bin.hex") << QByteArray("Text") << QByteArray("41") << "(MEMO)";
        QTest::newRow("blob") << QByteArray("bin.hex") << QByteArray("Binary") << QByteArray("41") << "(BLOB)";
    }
    void displayTexts() {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, subtype);
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        const DataPacket p = parseDataPacket(oneValue(type, subtype, value));
        QCOMPARE(p.rows.at(0).at(0), expected);
    }

    void badValues_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("i4 letters") << QByteArray("i4") << QByteArray("abc");
        // "%2" looks like a QString::arg placeholder. The message must still quote the value as it
        // stands, which it would not if a later argument were put into it.
        QTest::newRow("percent digits kept") << QByteArray("i4") << QByteArray("50%2");
        QTest::newRow("i4 fraction") << QByteArray("i4") << QByteArray("1.5");
        // One above 127, the highest signed 8-bit value.
        QTest::newRow("i1 too large") << QByteArray("i1") << QByteArray("128");
        QTest::newRow("ui1 negative") << QByteArray("ui1") << QByteArray("-1");
        // This is 2^63, one more than the largest signed 64-bit integer.
        QTest::newRow("i8 overflow") << QByteArray("i8") << QByteArray("9223372036854775808");
        QTest::newRow("r8 letters") << QByteArray("r8") << QByteArray("two");
        // An exponent is accepted for r8 but not for a fixed-point number.
        QTest::newRow("fixed letters") << QByteArray("fixed") << QByteArray("1e5");
        QTest::newRow("boolean word") << QByteArray("boolean") << QByteArray("yes");
        // The digits have the right form, but the day does not exist, so checking the pattern
        // alone is not enough.
        QTest::newRow("date 30 February") << QByteArray("date") << QByteArray("20230230");
        QTest::newRow("date with dashes") << QByteArray("date") << QByteArray("2023-01-01");
        QTest::newRow("time hour 25") << QByteArray("time") << QByteArray("25:00:00");
        QTest::newRow("dateTime without time") << QByteArray("dateTime") << QByteArray("20230101");
    }
    void badValues() {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, value);
        const QString error = errorOf(oneValue(type, {}, value));
        // Records are counted from 1, and the message names the record, the field, the value and
        // the type, so a user can find the place in a large file.
        QVERIFY2(error.contains(QString::fromLatin1("record 1, field \"F\": \"" + value + "\" is not a valid " + type)),
                 qPrintable(error));
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray body = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"F\" fieldtype=\"string\"/>"
                                "</FIELDS></METADATA><ROWDATA><ROW F=\"%\"/></ROWDATA></DATAPACKET>";
        // "Чай": D7 E0 E9 in Windows-1251, D0 A7 D0 B0 D0 B9 in UTF-8 (iconv).
        QByteArray utf8 = body, cp1251 = body;
        // The "%" in the body is only a place for the word; each copy gets it in its own encoding.
        utf8.replace("%", "\xD0\xA7\xD0\xB0\xD0\xB9");
        cp1251.replace("%", "\xD7\xE0\xE9");
        QTest::newRow("UTF-8 without declaration") << utf8;
        QTest::newRow("declared windows-1251") << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + cp1251;
        // The bytes are not valid UTF-8, since D7 would need a continuation byte and E0 is none.
        // With no encoding declared, the expected word comes out only if they are read as
        // Windows-1251.
        QTest::newRow("single-byte without declaration") << "<?xml version=\"1.0\" standalone=\"yes\"?>" + cp1251;
        QTest::newRow("UTF-8 behind a mark") << "\xEF\xBB\xBF" + utf8;
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(parseDataPacket(bytes).rows.at(0).at(0), QStringLiteral("Чай"));
    }

    void notDataPackets_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray field = "<FIELD attrname=\"F\" fieldtype=\"string\"/>";
        const QByteArray good = packet(field, "<ROW F=\"1\"/>");
        QTest::newRow("empty file") << QByteArray() << "Premature end of document";
        QTest::newRow("plain text") << QByteArray("name;qty\na;1\n") << "line 1";
        QTest::newRow("other root") << QByteArray("<html><body/></html>") << "root element is \"html\"";
        QTest::newRow("truncated") << good.left(good.size() - 20) << "line 2";
        QTest::newRow("junk after the root") << good + "<extra/>"
                                             << "line 3";
        QTest::newRow("no field definitions")
            << QByteArray("<DATAPACKET><METADATA><PARAMS/></METADATA></DATAPACKET>") << "no field definitions";
        // The definitions do follow later, but a row cannot be matched to columns that are not
        // known yet, so the order itself is an error.
        QTest::newRow("rows before fields")
            << QByteArray("<DATAPACKET><ROWDATA/><METADATA><FIELDS/></METADATA></DATAPACKET>")
            << "ROWDATA has no field definitions";
        QTest::newRow("field without name") << packet("<FIELD fieldtype=\"i4\"/>", {}) << "no \"attrname\"";
        QTest::newRow("field without type") << packet("<FIELD attrname=\"F\"/>", {}) << "no \"fieldtype\"";
        QTest::newRow("field twice") << packet(field + field, {}) << "defined twice";
        QTest::newRow("undeclared entity") << packet(field, "<ROW F=\"&x;\"/>") << "'x' not declared";
        // A harmless one-letter entity is refused as well: the reader rejects the declaration as
        // such and need not judge what it contains.
        QTest::newRow("internal entity") << withDoctype("<!DOCTYPE DATAPACKET [<!ENTITY e \"x\">]>",
                                                        packet(field, "<ROW F=\"&e;\"/>"))
                                         << "document type declaration";
        // Must fail on the declaration, before anything is expanded: the row would otherwise stand
        // for three times 10^9 copies of l0.
        QTest::newRow("nested entity expansion")
            << withDoctype(laughs(), packet(field, "<ROW F=\"&l9;&l9;&l9;\"/>")) << "document type declaration";
        // The reason must be the declaration, not a failed read, so the file named by the entity
        // plays no part in the result.
        QTest::newRow("external entity") << withDoctype("<!DOCTYPE DATAPACKET [<!ENTITY e SYSTEM "
                                                        "\"file:///etc/passwd\">]>",
                                                        packet(field, "<ROW F=\"&e;\"/>"))
                                         << "document type declaration";
        QByteArray crowded = "<ROW";
        // The "<=" makes one attribute more than allowed. The names are numbered because a
        // repeated name would already be an XML error of its own.
        for (int i = 0; i <= kMaxDataPacketAttributes; ++i) crowded += " a" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("element with too many attributes")
            << packet(field, crowded + "/>") << QString("more than %1 attributes").arg(kMaxDataPacketAttributes);
    }
    void notDataPackets() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString error = errorOf(bytes);
        // The common prefix and the specific reason are checked separately, so a case cannot pass
        // by failing for some other reason.
        QVERIFY2(error.startsWith(QLatin1String("Not a valid data packet: ")), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Quotes and markup in comments, CDATA and values are no attributes;
    // an element with as many attributes as allowed is read.
    void attributeCountLimit() {
        QByteArray fields, row = "<ROW";
        // Exactly the allowed number this time, each with a field of its own so that the parsed
        // row shows whether any was lost.
        for (int i = 0; i < kMaxDataPacketAttributes; ++i) {
            const QByteArray name = "f" + QByteArray::number(i);
            fields += "<FIELD attrname=\"" + name + "\" fieldtype=\"string\"/>";
            // The "=" inside the value must not be counted as a further attribute.
            row += " " + name + "=\"a=b\"";
        }
        // Put before the row at the limit, so counting a single one of these quotes or signs as an
        // attribute would push the count over it.
        const QByteArray noise = "<!-- x=\"1\" y=2 > --><![CDATA[ <a b=c> ]]>";
        const DataPacket p = parseDataPacket(packet(fields, noise + row + "/>"));
        QCOMPARE(p.rows.at(0).size(), kMaxDataPacketAttributes);
        QCOMPARE(p.rows.at(0).constLast(), QStringLiteral("a=b"));
    }

    // Nesting is passed over without recursion: far deeper than any stack of
    // recursive calls could go.
    void deepNesting() {
        constexpr int depth = 200000;
        // Balanced nesting inside the first row. The second row behind it must still be found, so
        // the depth has to be back where it was when the nesting ends.
        const QByteArray deep = QByteArray("<x>").repeated(depth) + QByteArray("</x>").repeated(depth);
        const DataPacket p = parseDataPacket(
            packet("<FIELD attrname=\"F\" fieldtype=\"string\"/>", "<ROW F=\"1\">" + deep + "</ROW><ROW F=\"2\"/>"));
        QCOMPARE(p.rows.size(), 2);
        const QString error = errorOf("<DATAPACKET>" + QByteArray("<x>").repeated(depth));
        QVERIFY2(error.contains(QLatin1String("line 1")), qPrintable(error));
    }

    void manyRows() {
        constexpr int count = 100000;
        QByteArray rows;
        // Each row has its own line and number, so checking the last one, 99999, shows that the
        // order held and nothing was dropped.
        for (int i = 0; i < count; ++i)
            rows += "<ROW Id=\"" + QByteArray::number(i) + "\" Name=\"row " + QByteArray::number(i) + "\"/>\n";
        const QByteArray bytes =
            packet("<FIELD attrname=\"Id\" fieldtype=\"i4\"/><FIELD attrname=\"Name\" fieldtype=\"string\"/>", rows);
        const DataPacket p = parseDataPacket(bytes);
        QCOMPARE(p.rows.size(), count);
        QCOMPARE(p.rows.constLast(), (QStringList{"99999", "row 99999"}));
    }

    void files() {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.xml");
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(packet("<FIELD attrname=\"F\" fieldtype=\"string\"/>", "<ROW F=\"x\"/>"));
        f.close();
        QCOMPARE(loadDataPacket(good).rows.size(), 1);
        // Not a regular file: refused, never read (a pipe would be waited on).
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadDataPacket(dir.path()));
        const QString fifo = dir.filePath("fifo.xml");
        // Nobody writes to this pipe, so opening it in the usual way would hang the test instead
        // of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadDataPacket(fifo));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadDataPacket(dir.filePath("missing.xml")));
        QFile bad(dir.filePath("bad.xml"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<html/>");
        bad.close();
        // Caught by hand because the text matters here: the macro used above checks only the type
        // of the exception.
        try {
            loadDataPacket(bad.fileName());
            QFAIL("no error");
        } catch (const DataPacketError &e) {
            // Loading from a path puts the quoted file name in front of the parser's own message.
            QVERIFY(QString::fromStdString(e.what()).startsWith("\"" + bad.fileName() + "\": Not a valid data packet"));
        }
    }
};

// Parsing needs no window, so the test runs without a GUI application and therefore without a
// display.
QTEST_GUILESS_MAIN(TestDataPacket)
#include "tst_datapacket.moc"
