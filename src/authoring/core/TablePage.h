// The table page: an HTML page holding one table of a data packet's records,
// between a header and a footer text.
#pragma once

#include "DataPacket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TablePage {

enum class CaptionAlign { Default, Top, Bottom };
enum class Align { Default, Left, Right, Center };
enum class VAlign { Default, Top, Middle, Bottom, Baseline };

// The page's settings; the initial values are the generator dialog's.
struct Options {
    QString caption = QStringLiteral("Table"); // empty: no caption element
    CaptionAlign captionAlign = CaptionAlign::Default;
    QStringList header = {QStringLiteral("<html>"), QStringLiteral("  <body>")};
    QStringList footer = {QStringLiteral("  </body>"), QStringLiteral("</html>")};
    int maxRows = -1; // negative: every record
    Align rowAlign = Align::Default;
    VAlign rowVAlign = VAlign::Default;
    int width = 100; // percent; written only when above 0
    Align tableAlign = Align::Default;
    int cellSpacing = -1; // each of these three is written only when not negative
    int border = 1;
    int cellPadding = -1;
};

// The page text, in this order: each header line followed by CR LF; the
// table tag ‘<Table’ with ‘ Width="N%"’, ‘ Align="..."’, ‘ CellSpacing=N’,
// ‘ CellPadding=N’, ‘ Border=N’ where they apply and ‘ BgColor="White"’; the
// caption element ‘<Caption Align="...">text</Caption>’ unless the caption
// is empty; CR LF; the row of column titles (one TH cell per field); one row
// per record up to `maxRows`, ‘<TR’ with its alignments and
// ‘ BgColor="Silver"’, one TD cell per field; each row closed by "</TR>" and
// CR LF; then "</Table>" and the footer lines, each followed by CR LF.
// The caption, header and footer are the user's markup and go in as they
// are; field names and display texts are written as text ("&", "<" and ">"
// as character references).
QString build(const DataPacket &packet, const Options &options);

// The page as a file: its lines (split at CR LF, CR or LF), each ending with
// CR LF, in Windows-1251, or in UTF-8 when the text holds a character that
// code page lacks.
QByteArray fileBytes(const QString &page);

// The text of a numeric setting as an integer: decimal digits with an
// optional sign, surrounding spaces allowed. Throws std::runtime_error
// (‘"%1" is not a valid integer value’) otherwise, also on overflow.
int toInteger(const QString &text);

} // namespace TablePage
