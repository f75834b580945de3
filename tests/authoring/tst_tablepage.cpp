// The table page: the whole page of a sample packet written out by hand, the
// attributes each setting brings, the file form and the integer settings.
#include "authoring/core/TablePage.h"

#include <QTest>

using namespace TablePage;

// Qt Test keeps column values by their meta type, so Options must be declared as one before it can
// be a column in settings_data() and be fetched in settings().
Q_DECLARE_METATYPE(TablePage::Options)

namespace {

// Three records of five fields; the third has no "Shipped" value.
const QByteArray kSample = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0">
  <METADATA>
    <FIELDS>
      <FIELD attrname="Name" fieldtype="string" WIDTH="20"/>
      <FIELD attrname="Qty" fieldtype="i4"/>
      <FIELD attrname="Price" fieldtype="r8"/>
      <FIELD attrname="Shipped" fieldtype="date"/>
      <FIELD attrname="Paid" fieldtype="boolean"/>
    </FIELDS>
    <PARAMS/>
  </METADATA>
  <ROWDATA>
    <ROW Name="Tea &amp; cakes" Qty="12" Price="2.5" Shipped="20240131" Paid="TRUE"/>
    <ROW Name="x&lt;y&gt;z" Qty="-3" Price="10" Shipped="19991231" Paid="FALSE"/>
    <ROW RowState="4" Name="Last" Qty="0" Price="0.125" Paid="false"/>
  </ROWDATA>
</DATAPACKET>
)";

// The page with the dialog's initial values, written out by hand.
const QString kSamplePage = QStringLiteral(
    "<html>\r\n"
    "  <body>\r\n"
    "<Table Width=\"100%\" Border=1 BgColor=\"White\"><Caption>Table</Caption>\r\n"
    "<TR BgColor=\"Silver\"><TH>Name</TH><TH>Qty</TH><TH>Price</TH><TH>Shipped</TH><TH>Paid</TH></TR>\r\n"
    "<TR BgColor=\"Silver\"><TD>Tea &amp; cakes</TD><TD>12</TD><TD>2.5</TD><TD>2024-01-31</TD><TD>True</TD></TR>\r\n"
    "<TR BgColor=\"Silver\"><TD>x&lt;y&gt;z</TD><TD>-3</TD><TD>10</TD><TD>1999-12-31</TD><TD>False</TD></TR>\r\n"
    "<TR BgColor=\"Silver\"><TD>Last</TD><TD>0</TD><TD>0.125</TD><TD></TD><TD>False</TD></TR>\r\n"
    "</Table>  </body>\r\n"
    "</html>\r\n");

// One field per record means one cell per row, so counting cells in the page counts the records
// written. The values 1 to 5 also show which record a row came from.
DataPacket fiveRecords() {
    DataPacket p;
    p.fields = {{"N", "i4", {}}};
    for (int i = 1; i <= 5; ++i) p.rows.append(QStringList{QString::number(i)});
    return p;
}

} // namespace

// The tests call build(), fileBytes() and toInteger() directly and compare the text or bytes they
// return. Just samplePage() goes through parseDataPacket(); the other page tests use packets made
// in memory, so a parser error shows up there alone.
class TestTablePage : public QObject {
    Q_OBJECT
private slots:
    // The comparison covers conversions as well as layout: "&amp;" is decoded from the XML and
    // escaped again for the page, 20240131 becomes 2024-01-31, "TRUE" and "false" become "True"
    // and "False", and the absent "Shipped" value gives an empty cell.
    void samplePage() { QCOMPARE(build(parseDataPacket(kSample), Options{}), kSamplePage); }

    // The table tag (with the caption) and the first record's row tag.
    void settings_data() {
        QTest::addColumn<Options>("options");
        QTest::addColumn<QString>("tableLine");
        QTest::addColumn<QString>("rowStart");
        const QString silverRow = "<TR BgColor=\"Silver\">";
        Options o;
        QTest::newRow("initial values") << o
                                        << "<Table Width=\"100%\" Border=1 BgColor=\"White\"><Caption>Table</Caption>"
                                        << silverRow;
        // Starting from fresh options keeps the settings of one row out of the next. The blocks
        // further down that lack this line build on the row before them on purpose of their
        // expected text.
        o = {};
        o.caption.clear();
        // An alignment without a caption must not bring back an empty Caption tag.
        o.captionAlign = CaptionAlign::Top;
        QTest::newRow("empty caption") << o << "<Table Width=\"100%\" Border=1 BgColor=\"White\">" << silverRow;
        o = {};
        o.captionAlign = CaptionAlign::Bottom;
        // The caption goes into the page as it is, markup included, unlike cell values, whose "<"
        // and "&" are escaped.
        o.caption = "<b>Stock</b>";
        QTest::newRow("caption below, markup kept")
            << o << "<Table Width=\"100%\" Border=1 BgColor=\"White\"><Caption Align=\"bottom\"><b>Stock</b></Caption>"
            << silverRow;
        o = {};
        o.captionAlign = CaptionAlign::Top;
        QTest::newRow("caption above")
            << o << "<Table Width=\"100%\" Border=1 BgColor=\"White\"><Caption Align=\"top\">Table</Caption>"
            << silverRow;
        o = {};
        // The value that drops an attribute differs: 0 leaves out Width, but Border needs -1,
        // since a border of 0 is written as "Border=0" in the next row.
        o.width = 0;
        o.border = -1;
        o.caption.clear();
        QTest::newRow("no width, no border") << o << "<Table BgColor=\"White\">" << silverRow;
        o = {};
        o.width = 50;
        o.tableAlign = Align::Center;
        // Zero is a real setting for the spacing and is written out, while the initial options
        // leave CellSpacing and CellPadding out altogether.
        o.cellSpacing = 0;
        o.cellPadding = 4;
        o.border = 0;
        o.caption.clear();
        QTest::newRow("every table attribute")
            << o << "<Table Width=\"50%\" Align=\"center\" CellSpacing=0 CellPadding=4 Border=0 BgColor=\"White\">"
            << silverRow;
        o = {};
        o.caption.clear();
        o.tableAlign = Align::Left;
        o.rowAlign = Align::Right;
        o.rowVAlign = VAlign::Baseline;
        QTest::newRow("left table, right baseline rows")
            << o << "<Table Width=\"100%\" Align=\"left\" Border=1 BgColor=\"White\">"
            << "<TR Align=\"right\" VAlign=\"baseline\" BgColor=\"Silver\">";
        // The options are not reset here: the cleared caption and the initial width and border
        // carry over from the row above, and so do the changes made here into the two rows below.
        o.tableAlign = Align::Right;
        o.rowAlign = Align::Center;
        o.rowVAlign = VAlign::Middle;
        QTest::newRow("right table, centred middle rows")
            << o << "<Table Width=\"100%\" Align=\"right\" Border=1 BgColor=\"White\">"
            << "<TR Align=\"center\" VAlign=\"middle\" BgColor=\"Silver\">";
        o.rowAlign = Align::Left;
        o.rowVAlign = VAlign::Top;
        QTest::newRow("top rows") << o << "<Table Width=\"100%\" Align=\"right\" Border=1 BgColor=\"White\">"
                                  << "<TR Align=\"left\" VAlign=\"top\" BgColor=\"Silver\">";
        o.rowVAlign = VAlign::Bottom;
        QTest::newRow("bottom rows") << o << "<Table Width=\"100%\" Align=\"right\" Border=1 BgColor=\"White\">"
                                     << "<TR Align=\"left\" VAlign=\"bottom\" BgColor=\"Silver\">";
    }
    void settings() {
        QFETCH(Options, options);
        QFETCH(QString, tableLine);
        QFETCH(QString, rowStart);
        options.header.clear();
        const QStringList lines = build(fiveRecords(), options).split("\r\n");
        QCOMPARE(lines.at(0), tableLine);
        QCOMPARE(lines.at(2), rowStart + "<TD>1</TD></TR>");
    }

    void rowCount_data() {
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("written");
        // -1 means no limit, whereas 0 is a limit and writes no record. A limit above the number
        // of records, 9 for five, simply writes those there are.
        QTest::newRow("all") << -1 << 5;
        QTest::newRow("two of five") << 2 << 2;
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("more than there are") << 9 << 5;
    }
    void rowCount() {
        QFETCH(int, maxRows);
        QFETCH(int, written);
        Options o;
        o.maxRows = maxRows;
        o.header.clear();
        const QString page = build(fiveRecords(), o);
        // Titles use TH, so the count of TD takes in the records alone.
        QCOMPARE(page.count("<TD>"), written);
        // This ending holds for zero records too, because the title row also closes with a TR tag.
        // The footer follows the closing Table tag on the same line.
        QVERIFY(page.endsWith("</TR>\r\n</Table>  </body>\r\n</html>\r\n"));
    }

    void withoutHeaderAndFooter() {
        Options o;
        o.header.clear();
        o.footer.clear();
        o.caption.clear();
        DataPacket empty;
        // A packet without fields still gets its title row, just with no cells. With the footer
        // cleared the page stops right after the Table tag, without a line break.
        QCOMPARE(build(empty, o),
                 "<Table Width=\"100%\" Border=1 BgColor=\"White\">\r\n<TR BgColor=\"Silver\"></TR>\r\n"
                 "</Table>");
    }

    void fileForm_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF lines") << "a\r\nb\r\n" << QByteArray("a\r\nb\r\n");
        // A page that does not end in a break gets one, and the row above shows that a page which
        // has one gets no second.
        QTest::newRow("last line closed") << "a\r\n</Table>" << QByteArray("a\r\n</Table>\r\n");
        // Lone LF and lone CR characters inside a cell become CR LF as well, so the file ends up
        // with one kind of line break.
        QTest::newRow("breaks inside a cell") << "<TD>x\ny\rz</TD>\r\n" << QByteArray("<TD>x\r\ny\r\nz</TD>\r\n");
        QTest::newRow("empty lines kept") << "a\r\n\r\nb" << QByteArray("a\r\n\r\nb\r\n");
        // Closing the last line does not apply to an empty page, which stays at zero bytes.
        QTest::newRow("empty page") << "" << QByteArray();
        // "Чай" in Windows-1251 (iconv): D7 E0 E9.
        QTest::newRow("Cyrillic in the code page") << "Чай" << QByteArray("\xD7\xE0\xE9\r\n");
        // "Ω" has no Windows-1251 byte: the page goes as UTF-8 (CE A9).
        QTest::newRow("outside the code page") << "Чай Ω" << QByteArray("\xD0\xA7\xD0\xB0\xD0\xB9 \xCE\xA9\r\n");
    }
    void fileForm() {
        QFETCH(QString, page);
        QFETCH(QByteArray, bytes);
        QCOMPARE(fileBytes(page), bytes);
    }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "100" << true << 100;
        QTest::newRow("negative") << "-1" << true << -1;
        // Spaces around the number are accepted, but the rows below show that a fraction, a unit
        // sign or no digits at all are refused. The 0 in the refused rows is a filler that is not
        // compared.
        QTest::newRow("spaces around") << " 7 " << true << 7;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("percent sign") << "100%" << false << 0;
        // This is one more than the largest 32-bit integer, 2147483647, so it must be refused and
        // not wrap round to a negative number.
        QTest::newRow("overflow") << "2147483648" << false << 0;
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(toInteger(text), value);
            return;
        }
        // The exception is caught by hand because its message is checked as well, not just its
        // type. When nothing is thrown, QFAIL ends the test here.
        try {
            toInteger(text);
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            // The message quotes the text exactly as it was given, so for "100%" it reads: "100%"
            // is not a valid integer value.
            QCOMPARE(QString::fromStdString(e.what()), QString("\"%1\" is not a valid integer value").arg(text));
        }
    }
};

QTEST_GUILESS_MAIN(TestTablePage)
#include "tst_tablepage.moc"
