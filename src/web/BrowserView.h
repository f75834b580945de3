// The browser control, created on first use from the browser module: the
// web engine is large, so the program loads it only when a page is shown.
#pragma once

#include <QUrl>

class QWidget;

namespace BrowserView {

// A new web view inside `parent`, or a notice widget when the browser
// module cannot be loaded.
QWidget *create(QWidget *parent);
// Shows the address in a view made by create().
void navigate(QWidget *view, const QUrl &url);
QUrl url(const QWidget *view);

} // namespace BrowserView
