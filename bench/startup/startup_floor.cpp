// The floor of the stack: a minimal Qt program showing one QScintilla
// editor, ending at its first paint.
#include "common/PaintWatch.h"

#include <cstdlib>

#include <QApplication>
#include <Qsci/qsciscintilla.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QsciScintilla editor;
    editor.resize(704, 420);
    PaintWatch watch(&editor);
    editor.show();
    // Start-up ends at the first paint; tearing the window down is not part
    // of it, for either program.
    std::_Exit(watch.waitForPaint() ? 0 : 1);
}
