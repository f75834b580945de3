// The floor of the stack: a minimal Qt program showing one QScintilla
// editor, ending at its first paint.
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QsciScintilla editor;
    editor.resize(704, 420);
    FirstPaint watch;
    editor.installEventFilter(&watch);
    editor.show();
    return app.exec();
}
