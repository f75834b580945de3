// Styled runs as an XHTML 1.0 Transitional document (UTF-8), or as the bare
// coloured block when the fragment flag is set.
#pragma once

#include "Exporter.h"

class HtmlExporter : public Exporter {
public:
    struct Options {
        int fontSize = 0;      // 0: the font's own size; 1 to 7: the HTML font sizes
        bool fragment = false; // only the coloured text, without the document frame
    };

    HtmlExporter(ExportSettings settings, Options options);

    void openLine() override;
    void styledRun(const StyledRun &run) override;
    void closeLine() override;
    QByteArray result() const override;

    // "#RRGGBB".
    static QByteArray webColour(Rgb colour);
    // The text with &, <, > and " as references and the characters XML
    // does not allow as U+FFFD.
    static QString escaped(QStringView text);

private:
    ExportSettings m_settings;
    Options m_options;
    QByteArray m_body;
    bool m_firstLine = true;
};
