// The data-packet reader: one pass of the XML stream reader, no recursion.
#include "DataPacket.h"

#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"
#include "storage/core/FileAccess.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

// Reads an XML data packet into a list of fields and rows of display texts, or throws
// DataPacketError with the reason. loadDataPacket() gets the bytes and adds the path to errors;
// parseDataPacket() first limits the attributes per tag, then settles the encoding and hands the
// stream to PacketReader. The field definitions must come before the rows, since they fix the
// column of each value and the type that displayText() checks it against. One invalid value
// refuses the whole packet.
[[noreturn]] void refuse(const QString &reason) {
    throw DataPacketError(QStringLiteral("Not a valid data packet: %1").arg(reason));
}

// Counts the attributes of each tag ("=" outside quoted values) before the
// XML parser runs; comments, CDATA sections and processing instructions are
// passed over. Linear in the input.
void refuseCrowdedElements(std::string_view s) {
    size_t i = 0;
    // Moves `i` behind the next `end`. When the closing mark is missing, `i` goes to the end of
    // the input, which stops the outer loop and leaves the complaint to the XML parser.
    const auto skipPast = [&](std::string_view end) {
        const size_t at = s.find(end, i);
        i = at == std::string_view::npos ? s.size() : at + end.size();
    };
    while ((i = s.find('<', i)) != std::string_view::npos) {
        if (s.compare(i, 4, "<!--") == 0) {
            // The opening mark is stepped over first, so that its own dashes cannot serve as part
            // of the closing one, as they would in "<!-->".
            i += 4;
            skipPast("-->");
        } else if (s.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
            skipPast("]]>");
        } else if (s.compare(i, 2, "<?") == 0) {
            i += 2;
            skipPast("?>");
        } else {
            int attributes = 0;
            char quote = 0;
            for (++i; i < s.size(); ++i) {
                const char c = s[i];
                // Inside quotes only the same quote character matters. In a="x>y=z" the ">" does
                // not end the tag and the second "=" is not counted, so the tag has one attribute.
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > kMaxDataPacketAttributes)
                        refuse(QStringLiteral("an element has more than %1 attributes").arg(kMaxDataPacketAttributes));
                } else if (c == '>') {
                    break;
                }
            }
        }
    }
}

bool declaresEncoding(const QByteArray &bytes) {
    if (!bytes.startsWith("<?xml")) return false;
    // Searches the XML declaration alone, so the word "encoding" further down in the data does not
    // count. A declaration that is never closed counts as naming none.
    const qsizetype end = bytes.indexOf("?>");
    return end > 0 && bytes.left(end).contains("encoding");
}

bool mayBeUtf16(const QByteArray &bytes) {
    // A document starts with "<", which in UTF-16 is the byte 3C beside a zero byte, on either
    // side depending on byte order. The other two tests are the UTF-16 byte order marks.
    return bytes.size() >= 2
           && (bytes[0] == 0 || bytes[1] == 0 || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"));
}

// ---- display texts ----------------------------------------------------------

struct IntegerType {
    const char *name;
    qint64 min;
    // Unsigned while `min` is signed, because no single 64-bit type holds both the lowest i8 and
    // the highest ui8.
    quint64 max;
};

constexpr IntegerType kIntegerTypes[] = {
    {"i1", -128, 127},
    {"i2", -32768, 32767},
    {"i4", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
    {"i8", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    {"ui1", 0, 255},
    {"ui2", 0, 65535},
    {"ui4", 0, std::numeric_limits<quint32>::max()},
    {"ui8", 0, std::numeric_limits<quint64>::max()},
};

const IntegerType *integerType(const QString &type) {
    for (const IntegerType &t : kIntegerTypes)
        if (type == QLatin1String(t.name)) return &t;
    return nullptr;
}

std::optional<QString> integerText(const IntegerType &t, QStringView v) {
    bool ok = false;
    if (t.min < 0) {
        const qint64 n = v.toLongLong(&ok);
        // The cast is made only for n at or above zero; a negative number would turn into a huge
        // unsigned one and fail the upper limit. For i1, "-128" passes and "128" does not. The
        // number is written afresh, so "007" shows as "7".
        if (ok && n >= t.min && (n < 0 || quint64(n) <= t.max)) return QString::number(n);
    } else {
        const quint64 n = v.toULongLong(&ok);
        // The sign test refuses any text that starts with a minus, "-0" included.
        if (ok && n <= t.max && !v.startsWith(QLatin1Char('-'))) return QString::number(n);
    }
    return std::nullopt;
}

std::optional<QString> floatText(QStringView v) {
    bool ok = false;
    const double d = QLocale::c().toDouble(v, &ok);
    // "inf" and "nan" convert without an error, so they are turned away here.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    // Fifteen significant digits are what a double holds reliably: 0.1 shows as "0.1", where
    // seventeen would give 0.10000000000000001.
    return QString::number(d, 'g', 15);
}

bool isDecimal(QStringView v) {
    // Digits are needed on at least one side of the point: "5." and ".5" pass, "." and an empty
    // text do not. Only the form is checked; displayText() returns the text itself, so "12.50"
    // keeps its last zero and long numbers lose no digits.
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    return decimal.match(v).hasMatch();
}

std::optional<QString> dateText(QStringView v) {
    if (v.size() != 8) return std::nullopt;
    bool ok[3] = {};
    const QDate d(v.left(4).toInt(&ok[0]), v.mid(4, 2).toInt(&ok[1]), v.mid(6, 2).toInt(&ok[2]));
    // Digits alone are not enough, the day must exist: "20240229" becomes "2024-02-29", while
    // "20230229" is refused.
    if (!ok[0] || !ok[1] || !ok[2] || !d.isValid()) return std::nullopt;
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> timeText(QStringView v) {
    // Up to three digits of a fraction may follow the seconds, with or without a point. They are
    // accepted but not shown: "12:30:45.250" becomes "12:30:45". Hours such as 25 fit the pattern
    // and are refused by the QTime check.
    static const QRegularExpression time(QStringLiteral(R"(^(\d\d):(\d\d):(\d\d)(\.?\d{1,3})?$)"));
    const QRegularExpressionMatch m = time.match(v);
    if (!m.hasMatch()) return std::nullopt;
    const QTime t(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!t.isValid()) return std::nullopt;
    return t.toString(QStringLiteral("hh:mm:ss"));
}

std::optional<QString> dateTimeText(QStringView v) {
    // Splits at the first "T" and needs both halves valid: "20240229T12:30:45" becomes "2024-02-29
    // 12:30:45".
    const qsizetype t = v.indexOf(QLatin1Char('T'));
    if (t < 0) return std::nullopt;
    const auto date = dateText(v.left(t));
    const auto time = timeText(v.mid(t + 1));
    if (!date || !time) return std::nullopt;
    return *date + QLatin1Char(' ') + *time;
}

// An empty result means that the value does not fit its type, and readRow() then refuses the
// packet. Binary and nested values get a fixed label and their content is not checked.
std::optional<QString> displayText(const DataPacketField &f, QStringView v) {
    const QString &type = f.type;
    if (const IntegerType *t = integerType(type)) return integerText(*t, v);
    if (type == QLatin1String("r8")) return floatText(v);
    if (type == QLatin1String("fixed") || type == QLatin1String("fixedFMT"))
        return isDecimal(v) ? std::optional<QString>(v.toString()) : std::nullopt;
    if (type == QLatin1String("boolean")) {
        if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QStringLiteral("True");
        if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QStringLiteral("False");
        return std::nullopt;
    }
    if (type == QLatin1String("date")) return dateText(v);
    if (type == QLatin1String("time")) return timeText(v);
    if (type == QLatin1String("dateTime")) return dateTimeText(v);
    if (type == QLatin1String("bin.hex"))
        return f.subtype.contains(QLatin1String("Text")) ? QStringLiteral("(MEMO)") : QStringLiteral("(BLOB)");
    if (type == QLatin1String("nested")) return QStringLiteral("(DATASET)");
    // Types not named above, plain strings among them, are shown as they stand.
    return v.toString();
}

// ---- the packet -------------------------------------------------------------

class PacketReader {
public:
    explicit PacketReader(QXmlStreamReader &xml) : m_xml(xml) {}

    // Good for one call, since the finished packet is moved out at the end. Each handler must
    // leave the reader at the end of its own element; otherwise readNextStartElement() would go on
    // at the wrong depth.
    DataPacket read() {
        readRootStart();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("METADATA"))
                readMetadata();
            else if (m_xml.name() == QLatin1String("ROWDATA"))
                readRows();
            else
                m_xml.skipCurrentElement();
        }
        // Whatever follows the root must still be well-formed.
        while (!m_xml.atEnd() && !m_xml.hasError()) m_xml.readNext();
        // Comes before the test for fields, so a file cut off early is reported as broken XML and
        // not as one that lacks definitions.
        failOnXmlError();
        if (!m_haveFields) refuse(QStringLiteral("it has no field definitions (METADATA/FIELDS)"));
        return std::move(m_packet);
    }

private:
    QXmlStreamReader &m_xml;
    DataPacket m_packet;
    QHash<QString, int> m_fieldIndex;
    QStringList m_blankRow; // a record's cells before its values are read
    bool m_haveFields = false;

    [[noreturn]] void failAt(const QString &reason) const {
        refuse(QStringLiteral("%1 (line %2)").arg(reason, QString::number(m_xml.lineNumber())));
    }

    void failOnXmlError() const {
        if (m_xml.hasError()) failAt(m_xml.errorString());
    }

    void readRootStart() {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            // Entities declared in a document type could expand without end;
            // a data packet never has one.
            if (token == QXmlStreamReader::DTD) failAt(QStringLiteral("it has a document type declaration"));
            if (token == QXmlStreamReader::StartElement) break;
        }
        failOnXmlError();
        if (!m_xml.isStartElement()) refuse(QStringLiteral("the file holds no XML element"));
        if (m_xml.name() != QLatin1String("DATAPACKET"))
            failAt(QStringLiteral("its root element is \"%1\", not \"DATAPACKET\"").arg(m_xml.name()));
    }

    void readMetadata() {
        while (m_xml.readNextStartElement()) {
            // Only the first FIELDS is read; later ones are skipped. An empty one still counts as
            // read, because the flag is set before its content.
            if (m_xml.name() == QLatin1String("FIELDS") && !m_haveFields)
                readFields();
            else
                m_xml.skipCurrentElement();
        }
    }

    void readFields() {
        m_haveFields = true;
        while (m_xml.readNextStartElement()) {
            // readField() looks at attributes only and leaves the reader on the start tag, so the
            // skip below is what moves it past this element and its children.
            if (m_xml.name() == QLatin1String("FIELD")) readField();
            // Nested definitions and parameters are not fields of this table.
            if (m_xml.isStartElement()) m_xml.skipCurrentElement();
        }
    }

    void readField() {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        DataPacketField field{attributes.value(QLatin1String("attrname")).toString(),
                              attributes.value(QLatin1String("fieldtype")).toString(),
                              attributes.value(QLatin1String("SUBTYPE")).toString()};
        if (field.name.isEmpty()) failAt(QStringLiteral("a field has no \"attrname\""));
        if (field.type.isEmpty()) failAt(QStringLiteral("field \"%1\" has no \"fieldtype\"").arg(field.name));
        // A name leads to exactly one column in m_fieldIndex, so a second definition would leave
        // one of the two columns without values.
        if (m_fieldIndex.contains(field.name)) failAt(QStringLiteral("field \"%1\" is defined twice").arg(field.name));
        // The size is taken before the append below, which makes it the new field's own index.
        // m_blankRow grows in the same call, so column numbers agree in all three.
        m_fieldIndex.insert(field.name, int(m_packet.fields.size()));
        // A nested dataset's records are elements inside the row, not a value.
        m_blankRow.append(field.type == QLatin1String("nested") ? QStringLiteral("(DATASET)") : QString());
        m_packet.fields.append(std::move(field));
    }

    void readRows() {
        if (!m_haveFields) failAt(QStringLiteral("ROWDATA has no field definitions before it"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("ROW")) readRow();
            if (m_xml.isStartElement()) m_xml.skipCurrentElement();
        }
    }

    void readRow() {
        // Starts with one cell per field, so a field whose attribute is absent keeps its blank
        // text and the columns stay aligned.
        QStringList cells = m_blankRow;
        // Attributes that name no field (the row's state) are passed over.
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            const int index = m_fieldIndex.value(a.qualifiedName().toString(), -1);
            if (index < 0) continue;
            const DataPacketField &field = m_packet.fields.at(index);
            std::optional<QString> text = displayText(field, a.value());
            if (!text)
                failAt(QStringLiteral("record %1, field \"%2\": \"%3\" is not a valid %4 value")
                           .arg(m_packet.rows.size() + 1)
                           .arg(field.name, a.value().toString(), field.type));
            cells[index] = std::move(*text);
        }
        m_packet.rows.append(std::move(cells));
    }
};

} // namespace

DataPacket parseDataPacket(const QByteArray &bytes) {
    // Must run on the raw bytes before the reader sees them, so that a crowded tag is refused
    // before the parser collects its attributes.
    refuseCrowdedElements(std::string_view(bytes.constData(), size_t(bytes.size())));
    // Windows-1251 is assumed only when nothing points to another encoding and the bytes fail as
    // UTF-8. In the other cases the raw bytes go to the XML reader, which works out the encoding
    // itself.
    const bool desktopCodePage = !mayBeUtf16(bytes) && !Utf8Check::hasBom(bytes) && !declaresEncoding(bytes)
                                 && Utf8Check::scan(bytes).invalid > 0;
    QXmlStreamReader xml;
    if (desktopCodePage)
        xml.addData(Cp1251::decode(bytes));
    else
        xml.addData(bytes);
    return PacketReader(xml).read();
}

DataPacket loadDataPacket(const QString &path) {
    QString reason;
    const int fd = FileAccess::openRegularFile(path, &reason);
    QFile f;
    // Once opened, the QFile owns the descriptor and closes it. When opening fails, ownership does
    // not pass, hence the close by hand.
    if (fd >= 0 && !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = f.errorString();
        ::close(fd);
    }
    QByteArray bytes;
    if (f.isOpen()) {
        bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) reason = f.errorString();
    }
    // A text in `reason` is the sign that opening or reading failed; bytes read before an error
    // are not parsed.
    if (!reason.isEmpty())
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason).toStdString());
    try {
        return parseDataPacket(bytes);
    } catch (const DataPacketError &e) {
        // Thrown again as the same type, so callers can still tell a bad packet from a file that
        // could not be read.
        throw DataPacketError(QStringLiteral("\"%1\": %2").arg(path, QString::fromStdString(e.what())));
    }
}
