// Styled runs as a LaTeX document for pdflatex: UTF-8 input, Cyrillic
// through the T2A font encoding, colours from the color package, every
// space and tab kept. Characters the fonts have no glyph for become "?".
#pragma once

#include "Exporter.h"

class TexExporter : public Exporter {
public:
    explicit TexExporter(ExportSettings settings);

    void openLine() override;
    void styledRun(const StyledRun &run) override;
    void closeLine() override;
    QByteArray result() const override;

    // Whether the document's fonts and input encoding have the character.
    static bool isTypeset(char16_t c);

private:
    void appendText(QStringView text);
    void breakSourceLine();

    ExportSettings m_settings;
    ColourTable m_colours;
    int m_fontColour = 0;
    int m_pageColour = 0;
    QByteArray m_body;
    int m_column = 0;          // the column in the line being exported (tabs expand)
    qsizetype m_lineStart = 0; // where the current source line of m_body began
    bool m_lineEmpty = true;
};
