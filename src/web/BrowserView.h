// The browser control, created on first use from the browser module: the
// web engine is large, so the program loads it only when a page is shown.
#pragma once

#include <QUrl>

class QString;
class QWidget;

namespace BrowserView {

// A new web view inside `parent`, or a notice widget when the browser
// module cannot be loaded. Run as root, the engine starts without its
// sandbox, which cannot work for root and would end the process.
QWidget *create(QWidget *parent);
// Shows the address in a view made by create().
void navigate(QWidget *view, const QUrl &url);
QUrl url(const QWidget *view);

// Shows `text` as the browser would show a file at `address` (an HTML page
// for ".html", plain text for ".txt", ...), so relative links and images
// resolve against its folder; nothing is written. False when the text is too
// large to be shown from memory (the engine takes such a page as one address
// of limited length); a view that shows no web pages keeps its notice.
bool showText(QWidget *view, const QString &text, const QUrl &address);

} // namespace BrowserView
