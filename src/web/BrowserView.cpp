// Loading the browser module and talking to its views through their
// properties, so this library does not link the web engine.
#include "BrowserView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>
#include <QVariant>

namespace {

using CreateFn = QWidget *(*)(QWidget *parent);

CreateFn factory() {
    static const CreateFn create = [] {
        // Beside the executable; in the build tree also the program folder
        // of the build, for the test programs that live elsewhere.
        const QStringList places = {QCoreApplication::applicationDirPath(),
                                    QStringLiteral(VELMORA_MODULE_DIR)};
        for (const QString &dir : places) {
            QLibrary module(dir + QStringLiteral("/velmora-browser"));
            if (auto fn = reinterpret_cast<CreateFn>(module.resolve("velmoraCreateBrowser"))) return fn;
        }
        return CreateFn(nullptr);
    }();
    return create;
}

} // namespace

namespace BrowserView {

QWidget *create(QWidget *parent) {
    // The web engine needs shared GL contexts, which can only be asked for
    // before the application object exists.
    if (QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        if (CreateFn fn = factory()) return fn(parent);
    auto *notice = new QLabel(QObject::tr("The browser is not available."), parent);
    notice->setAlignment(Qt::AlignCenter);
    return notice;
}

void navigate(QWidget *view, const QUrl &url) {
    if (view) view->setProperty("url", url);
}

QUrl url(const QWidget *view) { return view ? view->property("url").toUrl() : QUrl(); }

} // namespace BrowserView
