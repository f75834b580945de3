// Cyrillic code tables: converting Russian letters between 8-bit tables and
// UTF-16, and recognising and repairing KOI8-R and DOS-866 text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

#include <array>

// The code tables, in the order of their ordinal values 0 to 5.
enum TCodeTable : int { ctOem, ctWin1251, ctKoi8R, ctIso, ctUtf16, ctMac };

// Converts the 33 capital and 33 small Russian letters and the numero sign of
// a byte string from `SourceCode` to `DestCode`. Setting the tables only
// records them; `Change` does the work.
class TCodeChanger : public QObject {
    Q_OBJECT
    Q_PROPERTY(TCodeTable SourceCode READ SourceCode WRITE setSourceCode)
    Q_PROPERTY(TCodeTable DestCode READ DestCode WRITE setDestCode)

public:
    explicit TCodeChanger(QObject *owner = nullptr);

    TCodeTable SourceCode() const { return m_source; }
    void setSourceCode(TCodeTable table) { m_source = table; }
    TCodeTable DestCode() const { return m_dest; }
    void setDestCode(TCodeTable table) { m_dest = table; }

    // Converts the text in place and returns true; returns false and leaves
    // the text alone when the two tables are the same.
    //
    // Between 8-bit tables only the 67 characters move, and every other byte
    // stays. Into `ctUtf16` the result is FF FE and one little-endian code unit
    // per byte, each byte read through the source table's whole code page (the
    // own Macintosh layout reads its non-letter bytes 0x80..0xFF as
    // U+0080..U+00FF), so nothing is lost. Out of `ctUtf16` a leading FF FE is
    // dropped, each code unit becomes one byte of the destination's code page,
    // the numero sign becomes 'N' where the destination lacks it, any other
    // character the destination lacks becomes '?', and an odd final byte is
    // read as a code unit whose high byte is 0.
    bool Change(QByteArray &text) const;

private:
    TCodeTable m_source = ctOem;
    TCodeTable m_dest = ctOem;
};

// Guesses the table of 8-bit text from byte counts: 0 for Windows-1251
// (nothing to do), 1 for KOI8-R, 2 for DOS-866.
int DetectCodeTable(QByteArrayView text);

// Runs the detector and, on a KOI8-R or DOS-866 verdict, maps every byte from
// 0x80 upwards to Windows-1251 through the repair table of that verdict. Text
// judged Windows-1251 comes back as it was. A text handed over by move is
// repaired in place.
QByteArray RepairCodeTable(QByteArray text);

// The repair table of a detector verdict (1 or 2): the Windows-1251 byte of
// every byte. Null for verdict 0, which repairs nothing.
const std::array<unsigned char, 256> *RepairTable(int verdict);
