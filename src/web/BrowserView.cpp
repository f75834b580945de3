// Loading the browser module and talking to its views through their
// properties and its exported functions, so this library does not link the
// web engine.
#include "BrowserView.h"

#include "app/ProgramModule.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>
#include <QMimeDatabase>
#include <QOpenGLContext>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Qt's own setter of the context that every context of the application
// shares with (exported by Qt GUI; the getter is QOpenGLContext's
// globalShareContext).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

using CreateFn = QWidget *(*)(QWidget *parent);
using ShowContentFn = bool (*)(QWidget *view, const QByteArray &data, const QString &mimeType, const QUrl &baseUrl);

struct Module {
    CreateFn create = nullptr;
    ShowContentFn showContent = nullptr;
};

// The engine's sandbox refuses to run for root and the engine then aborts
// the whole process. Qt's documented remedy for root is this variable, read
// when the engine starts; a user's own setting is kept.
void startWithoutSandboxForRoot() {
#ifdef Q_OS_UNIX
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

// The web engine draws through a context shared with the application's.
// Qt makes that context at start when asked to before the application
// exists; made here instead, on the browser's first use, start-up does not
// load OpenGL for a tab that may never be shown. As in Qt's own start-up the
// context is set even when it cannot be created (the engine then draws in
// software): the engine reads it whenever it exists.
void shareGlContexts() {
    if (QOpenGLContext::globalShareContext()) return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

const Module &module() {
    static const Module loaded = [] {
        startWithoutSandboxForRoot();
        shareGlContexts();
        const QString file = ProgramModule::find(QStringLiteral("velmora-browser"), "velmoraCreateBrowser");
        if (file.isEmpty()) return Module{};
        return Module{reinterpret_cast<CreateFn>(QLibrary::resolve(file, "velmoraCreateBrowser")),
                      reinterpret_cast<ShowContentFn>(QLibrary::resolve(file, "velmoraShowContent"))};
    }();
    return loaded;
}

} // namespace

namespace BrowserView {

QWidget *create(QWidget *parent) {
    if (CreateFn fn = module().create) return fn(parent);
    auto *notice = new QLabel(QObject::tr("The browser is not available."), parent);
    notice->setAlignment(Qt::AlignCenter);
    return notice;
}

void navigate(QWidget *view, const QUrl &url) {
    if (view) view->setProperty("url", url);
}

QUrl url(const QWidget *view) { return view ? view->property("url").toUrl() : QUrl(); }

namespace {

// The engine makes a "data:" address of the percent-encoded bytes and loads
// nothing when that address passes 2 MiB; the rest is room for its head.
constexpr qsizetype kMaxAddress = 2 * 1024 * 1024 - 256;

bool fits(const QByteArray &utf8) {
    if (utf8.size() > kMaxAddress) return false;
    qsizetype encoded = 0;
    for (const char c : utf8) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                           || c == '.' || c == '_' || c == '~';
        encoded += plain ? 1 : 3;
    }
    return encoded <= kMaxAddress;
}

} // namespace

bool showText(QWidget *view, const QString &text, const QUrl &address) {
    const QByteArray utf8 = text.toUtf8();
    if (!fits(utf8)) return false;
    const ShowContentFn fn = view ? module().showContent : nullptr;
    if (!fn) return true; // no web engine: the notice stays
    const QMimeType type = QMimeDatabase().mimeTypeForFile(address.fileName(), QMimeDatabase::MatchExtension);
    const QString mime = type.isDefault() ? QStringLiteral("text/plain") : type.name();
    // The text is handed over as UTF-8, whatever charset the page declares.
    fn(view, utf8, mime + QStringLiteral(";charset=UTF-8"), address);
    return true;
}

} // namespace BrowserView
