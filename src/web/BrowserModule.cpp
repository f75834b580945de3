// The browser module: a shared object the program loads on first use, so
// that start-up does not pay for the web engine.
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *velmoraCreateBrowser(QWidget *parent) {
    auto *view = new QWebEngineView(parent);
    view->setObjectName(QStringLiteral("WebBrowser1"));
    return view;
}
