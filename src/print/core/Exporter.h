// The exporters' one small interface: a document arrives as lines, each a
// sequence of styled runs, and leaves as the bytes of a file format.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A colour as 0xRRGGBB.
struct Rgb {
    quint32 value = 0;
    constexpr Rgb() = default;
    constexpr Rgb(quint32 rgb) : value(rgb & 0xFFFFFF) {}
    constexpr Rgb(int r, int g, int b) : value(quint32(r) << 16 | quint32(g) << 8 | quint32(b)) {}
    constexpr int red() const { return int(value >> 16 & 0xFF); }
    constexpr int green() const { return int(value >> 8 & 0xFF); }
    constexpr int blue() const { return int(value & 0xFF); }
    friend constexpr bool operator==(Rgb a, Rgb b) { return a.value == b.value; }
};

// A piece of one line drawn in one look.
struct StyledRun {
    QString text; // no line-break characters
    Rgb foreground;
    Rgb background; // kept for the sources; the exporters write no token backgrounds
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// What every exporter is given besides the runs.
struct ExportSettings {
    QString title;
    QString fontName = QStringLiteral("Courier New");
    int fontPoints = 10;
    Rgb fontColour{0x000000};
    Rgb pageColour{0xFFFFFF};
};

class Exporter {
public:
    virtual ~Exporter() = default;

    virtual void openLine() = 0;
    virtual void styledRun(const StyledRun &run) = 0;
    virtual void closeLine() = 0;

    // The whole file for the lines given so far.
    virtual QByteArray result() const = 0;
};

// The colours a document uses, numbered from 1 in order of first use (the
// form RTF's colour table and TeX's colour names want).
class ColourTable {
public:
    int indexOf(Rgb colour); // adds an unseen colour
    const QList<Rgb> &colours() const { return m_colours; }

private:
    QHash<quint32, int> m_index;
    QList<Rgb> m_colours;
};

namespace ExportText {

// Characters a document file must not carry literally: the C0 controls
// other than the tab.
inline bool isControl(char16_t c) { return c < 0x20 && c != u'\t'; }

// Columns from `column` to the next tab stop (every `width` columns).
inline int tabSpaces(int column, int width = 8) { return width - column % width; }

} // namespace ExportText
