// Preloaded into the program by tst_recovery: once the main window is up it
// types a text into the first document, opens a second one with "New" and
// types into that, as a user would before the program is killed.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

QList<QsciScintilla *> editors() {
    QList<QsciScintilla *> out;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *e = qobject_cast<QsciScintilla *>(w)) out << e;
    return out;
}

void step() {
    static int stage = 0;
    const auto list = editors();
    if (stage == 0 && list.size() == 1) {
        list[0]->insert(QString::fromUtf8(HELPER_TEXT_1));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<QMainWindow *>(w))
                if (auto *create = main->findChild<QAction *>(QStringLiteral("actNew"))) create->trigger();
        stage = 1;
    } else if (stage == 1 && list.size() == 2) {
        for (QsciScintilla *e : list)
            if (!e->isModified()) e->insert(QString::fromUtf8(HELPER_TEXT_2));
        stage = 2;
    }
    if (stage < 2) QTimer::singleShot(100, qApp, step);
}

void start() {
    QMetaObject::invokeMethod(
        qApp, [] { QTimer::singleShot(100, qApp, step); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
