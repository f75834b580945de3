// The reader of the XML data-packet layout a client dataset saves: field
// definitions (METADATA/FIELDS/FIELD with "attrname" and "fieldtype") and one
// ROW element per record under ROWDATA, one attribute per field.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A file that is not a valid data packet: the message says why (and where,
// for a value or an XML error).
class DataPacketError : public std::runtime_error {
public:
    explicit DataPacketError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct DataPacketField {
    QString name;    // "attrname"
    QString type;    // "fieldtype": "string", "i4", "r8", "date", ...
    QString subtype; // "SUBTYPE", e.g. "Text" for a memo
};

struct DataPacket {
    QList<DataPacketField> fields;
    // For each record, the display text of every field, in field order. A
    // value the row lacks (a null) shows as an empty text.
    QList<QStringList> rows;
};

// Elements with more attributes than this are refused before the XML parser
// sees them: its check for repeated attributes takes time quadratic in their
// number, so one element with 100 000 attributes would hold the program for
// minutes. A record has one attribute per field.
inline constexpr int kMaxDataPacketAttributes = 2048;

// Reads a data packet from its bytes. The XML declaration's encoding is used;
// without one, bytes that are not UTF-8 are read as Windows-1251, the
// desktop's code page. Display texts by field type:
//   integers ("i1" ... "ui8") and "r8": the number in plain form;
//   "fixed", "fixedFMT": the decimal text as stored;
//   "boolean": "True" or "False";
//   "date" (yyyymmdd): "yyyy-MM-dd"; "time" (hh:mm:ss, milliseconds after
//   the seconds ignored): "hh:mm:ss"; "dateTime" (date "T" time):
//   "yyyy-MM-dd hh:mm:ss";
//   "bin.hex": "(MEMO)" for a text subtype, else "(BLOB)";
//   "nested": "(DATASET)"; strings and any other type: the text as stored.
// Throws DataPacketError for malformed XML, a document type declaration (no
// entity is ever declared, so none can expand), another root element than
// DATAPACKET, a packet without METADATA/FIELDS, a field without a name or
// type or with a repeated name, a value that its field type cannot hold, or
// an element over kMaxDataPacketAttributes. Linear in the size of the input;
// deep nesting is skipped without recursion.
DataPacket parseDataPacket(const QByteArray &bytes);

// Reads the file (a regular file only: a pipe or device is refused, never
// waited on) and parses it. Throws std::runtime_error when the file cannot be
// read, DataPacketError when it is not a data packet.
DataPacket loadDataPacket(const QString &path);
