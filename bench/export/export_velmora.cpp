// Our side of the export benchmark: a main window opens the file with its
// highlighter and runs one export command as the user does; prints the
// command's time as "ms=N".
// Usage: export_velmora html|rtf|tex|pdf FILE OUT
#include "app/DocumentFiles.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "print/THTMLExportDlg.h"
#include "program/ProgramSubsystems.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

// Loads one file into a real main window, runs the chosen export command with scripted answers to
// its dialogs, and prints the elapsed milliseconds. Start-up, loading and choosing the highlighter
// come before the timer, while answering the dialogs falls inside it. The exit code is 2 for wrong
// arguments and 1 for a failed export.
int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    if (argc != 4) {
        QTextStream(stderr) << "usage: export_velmora html|rtf|tex|pdf FILE OUT\n";
        return 2;
    }
    const QString format = QString::fromLocal8Bit(argv[1]);
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    const QHash<QString, QString> commands = {
        {"html", "actExportAsHTML"}, {"rtf", "actExportAsRTF"}, {"tex", "actExportAsTeX"}, {"pdf", "actExportAsPDF"}};
    if (!commands.contains(format)) return 2;

    // Declared before the window, so the folder is removed after the window is destroyed.
    QTemporaryDir programDir;
    QDir(programDir.path()).mkpath(QStringLiteral("cfg"));
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Taken before the move below empties the pointer; the object itself stays where it is.
    ScriptedDialogs &answers = *dialogs;
    Tmainfrm main(programDir.path(), QStringList{}, programSubsystems(), std::move(dialogs));
    main.setTerminate([] {});
    main.show();
    QCoreApplication::processEvents();
    TEditFrm *doc = main.activeDocument() ? main.activeDocument() : main.NewDocumentWindow({});
    doc->setCaption(file);
    main.files().LoadFileAnsi(file);
    // suffix() leaves out the dot, so it is put back: "page.html" gives ".html".
    main.applyExtensionHighlighter(doc, QLatin1Char('.') + QFileInfo(file).suffix());
    QCoreApplication::processEvents();

    // The answers must be in place before the command runs and asks for them.
    answers.fileAnswers.push_back(out);
    answers.onExec = [](QDialog &d) {
        static_cast<THTMLExportDlg &>(d).OkButton->click();
        return d.result();
    };
    QElapsedTimer timer;
    timer.start();
    const bool ok = main.actions().execute(commands.value(format));
    const qint64 ms = timer.elapsed();
    // For PDF the name checked always ends in ".pdf": "report.txt" becomes "report.pdf" in the
    // same folder.
    const QString written =
        format == "pdf" ? QFileInfo(out).path() + "/" + QFileInfo(out).completeBaseName() + ".pdf" : out;
    if (!ok || !QFileInfo::exists(written)) {
        QTextStream(stderr) << "export failed\n";
        return 1;
    }
    QTextStream(stdout) << "ms=" << ms << "\n";
    return 0;
}
