// The print preview of a large highlighted document: the time from loading
// the document into the print engine to its page count and its first page
// painted at the preview's scale: the first run and the best of five.
// Usage: print_preview [LINES]
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "print/PrintEngine.h"
#include "program/ProgramSubsystems.h"
#include "support/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    Tmainfrm main(dir.path(), {}, programSubsystems(), std::make_unique<ScriptedDialogs>());
    main.setTerminate([] {});
    main.show();
    QCoreApplication::processEvents();
    TEditFrm *doc = main.activeDocument() ? main.activeDocument() : main.NewDocumentWindow({});
    main.applyExtensionHighlighter(doc, QStringLiteral(".html"));
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("<p class=\"row%1\">Line %1 of the <b>document</b>, &amp; some\ttext.</p>").arg(i);
    doc->Edit->replaceWholeText(text.join(QLatin1Char('\n')));

    PrintEngine &engine = PrintEngine::of(main);
    qint64 best = -1, first = -1;
    int pages = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        engine.load(*doc->Edit);
        const PageLayout layout = engine.layout();
        pages = layout.pageCount();
        const double scale = 96.0 / 1440.0;
        QImage image((layout.page() * scale).toSize(), QImage::Format_RGB32);
        QPainter p(&image);
        p.scale(scale, scale);
        engine.paintPage(p, layout, 0);
        p.end();
        const qint64 ms = t.elapsed();
        if (first < 0) first = ms; // the highlighter styles the whole text once
        best = best < 0 ? ms : std::min(best, ms);
    }
    QTextStream(stdout) << lines << " lines: " << pages << " pages, page count and first page in " << first
                        << " ms (first run), " << best << " ms (best of five)\n";
    return 0;
}
