// The floor of the stack: a minimal Qt program showing one QScintilla
// editor, ending at its first paint.
#include "common/PaintWatch.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QsciScintilla editor;
    editor.resize(704, 420);
    PaintWatch watch(&editor);
    editor.show();
    return watch.waitForPaint() ? 0 : 1;
}
