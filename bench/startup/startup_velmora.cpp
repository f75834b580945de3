// Start-up to the first shown main window: the program's own start-up
// sequence over a copy of the program folder, ending at the first paint.
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

namespace {

// Quits at the first paint of the watched window.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    VelmoraApplication app(argc, argv);
    const QString programDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    Tmainfrm window(programDir, {});
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    app.exec();
    window.setTerminate({});
    return 0;
}
