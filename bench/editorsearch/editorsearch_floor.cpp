// The floor of the Find Next benchmark: a bare QScintilla window holding the
// same text selects the same kind of match, one line further each time, and
// paints it. Usage: editorsearch_floor FILE PRESSES CARET_PER_MILLE
// prints the longest press until painted.
#include "common/PaintWatch.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        QTextStream(stderr) << "usage: editorsearch_floor FILE PRESSES CARET_PER_MILLE\n";
        return 2;
    }
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.resize(704, 420);
    editor.show();
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = in.readAll();
    editor.SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    PaintWatch watch(editor.viewport());
    watch.waitForPaint();
    const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    long line = editor.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, length / 1000 * std::atol(argv[3]));
    qint64 longest = 0;
    for (int i = 0; i < std::atoi(argv[2]); ++i, ++line) {
        const long start = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        QElapsedTimer clock;
        clock.start();
        watch.arm();
        editor.SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(start + 16), start + 25);
        watch.waitForPaint(5000);
        longest = std::max(longest, clock.elapsed());
    }
    QTextStream(stdout) << "longest_painted_ms=" << longest << "\n";
    return 0;
}
