// Styled runs as an RTF 1.x document: one font, a colour table, \uN escapes
// for every character beyond ASCII (with its Windows-1251 byte, or "?", for
// readers without Unicode).
#pragma once

#include "Exporter.h"

class RtfExporter : public Exporter {
public:
    explicit RtfExporter(ExportSettings settings);

    void openLine() override;
    void styledRun(const StyledRun &run) override;
    void closeLine() override;
    QByteArray result() const override;

    // Text as RTF: \, { and } escaped, a tab as \tab, the rest beyond ASCII
    // as \uN followed by its one-byte fallback.
    static QByteArray escaped(QStringView text);

private:
    ExportSettings m_settings;
    ColourTable m_colours;
    QByteArray m_body;
    bool m_firstLine = true;
};
