// The browser module: a shared object the program loads on first use, so
// that start-up does not pay for the web engine.
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *velmoraCreateBrowser(QWidget *parent) {
    auto *view = new QWebEngineView(parent);
    view->setObjectName(QStringLiteral("WebBrowser1"));
    return view;
}

// Shows bytes held in memory as a page of `mimeType` at `baseUrl`; false
// when `view` is not one of this module's views.
extern "C" Q_DECL_EXPORT bool velmoraShowContent(QWidget *view, const QByteArray &data, const QString &mimeType,
                                                 const QUrl &baseUrl) {
    auto *web = qobject_cast<QWebEngineView *>(view);
    if (!web) return false;
    web->setContent(data, mimeType, baseUrl);
    return true;
}
