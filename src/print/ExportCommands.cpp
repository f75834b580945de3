// The export commands: each writes the active document's whole text, in its
// highlighter's colours, to a file chosen in the main window's save dialog.
#include "ExportCommands.h"

#include "PdfExport.h"
#include "StyledRuns.h"
#include "THTMLExportDlg.h"
#include "app/CommandRules.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "core/HtmlExporter.h"
#include "core/RtfExporter.h"
#include "core/TexExporter.h"
#include "storage/core/FileWriter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

struct Format {
    const char *filter;
    const char *defaultExt;
};
const Format kHtml{"HTML Document (*.htm,*.html)|*.htm;*.html", "html"};
const Format kRtf{"Rich Text Format (*.rtf)|*.rtf", "rtf"};
const Format kTex{"TeX Files (*.tex)|*.tex", "Tex"};

// Shows the shared save dialog set up for the format; it keeps that setup.
std::optional<QString> chooseFile(Tmainfrm &main, const Format &format) {
    FileDialogState &sd = main.files().sd;
    sd.filter = QString::fromLatin1(format.filter);
    sd.filterIndex = 1;
    sd.defaultExt = QString::fromLatin1(format.defaultExt);
    return main.dialogs().saveFile(&main, sd);
}

ExportSettings settingsFor(const QString &title) {
    ExportSettings settings;
    settings.title = title;
    return settings;
}

// Feeds the document to the exporter and writes the result; nothing is
// written for a document without a highlighter or text.
bool writeExport(Editor &editor, Exporter &exporter, const QString &path) {
    if (!StyledRuns::feed(editor, exporter)) return false;
    FileWriter::writeWhole(path, exporter.result());
    return true;
}

void actExportAsHTMLExecute(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    THTMLExportDlg dlg(main.dialogs(), &main);
    dlg.Header->setText(doc->fileName());
    dlg.setOnOk([&] {
        const std::optional<QString> path = chooseFile(main, kHtml);
        if (!path) return false;
        bool written = false;
        // A failed write is logged and leaves the dialog open, as any
        // error ends only the step it arose in.
        main.guard().run([&] {
            ExportSettings settings = settingsFor(dlg.Header->text());
            settings.pageColour = Rgb(dlg.backgroundColour().rgb());
            HtmlExporter exporter(settings, {.fontSize = dlg.FontSize->value(), .fragment = dlg.AsPice->isChecked()});
            written = writeExport(*doc->Edit, exporter, *path);
        });
        return written;
    });
    main.dialogs().exec(dlg);
}

template <class Write> void exportWithoutDialog(Tmainfrm &main, const Format &format, Write write) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const std::optional<QString> path = chooseFile(main, format);
    if (!path) return;
    write(*doc, *path);
}

void actExportAsRTFExecute(Tmainfrm &main) {
    exportWithoutDialog(main, kRtf, [](TEditFrm &doc, const QString &path) {
        RtfExporter exporter(settingsFor(doc.fileName()));
        writeExport(*doc.Edit, exporter, path);
    });
}

void actExportAsTeXExecute(Tmainfrm &main) {
    exportWithoutDialog(main, kTex, [](TEditFrm &doc, const QString &path) {
        TexExporter exporter(settingsFor(doc.fileName()));
        writeExport(*doc.Edit, exporter, path);
    });
}

// The save dialog offers RTF names, as the PDF is made from the RTF
// export's look; the PDF is written beside the chosen name, which itself
// is never written or removed.
void actExportAsPDFExecute(Tmainfrm &main) {
    exportWithoutDialog(main, kRtf, [](TEditFrm &doc, const QString &path) {
        PdfExport::write(*doc.Edit, PdfExport::outputName(path));
    });
}

} // namespace

void registerExportCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const QString file = QStringLiteral("File");
    actions.add({.name = QStringLiteral("actExportAsHTML"),
                 .caption = QObject::tr("Export As HTML"),
                 .hint = QObject::tr("Export As HTML"),
                 .category = file,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H),
                 .execute = [&main] { actExportAsHTMLExecute(main); },
                 .update = CommandRules::documentOpen(main)});
    actions.add({.name = QStringLiteral("actExportAsRTF"),
                 .caption = QObject::tr("Export As RTF"),
                 .hint = QObject::tr("Export As RTF"),
                 .category = file,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
                 .execute = [&main] { actExportAsRTFExecute(main); },
                 .update = CommandRules::documentOpen(main)});
    actions.add({.name = QStringLiteral("actExportAsPDF"),
                 .caption = QObject::tr("Export As PDF"),
                 .hint = QObject::tr("Export As PDF"),
                 .category = file,
                 .execute = [&main] { actExportAsPDFExecute(main); }});
    actions.add({.name = QStringLiteral("actExportAsTeX"),
                 .caption = QObject::tr("Export As TeX"),
                 .hint = QObject::tr("Export As TeX"),
                 .category = file,
                 .execute = [&main] { actExportAsTeXExecute(main); }});
}
