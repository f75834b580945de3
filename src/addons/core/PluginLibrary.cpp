/*
 * Loads a plugin library, calls one of its exported functions and turns the C strings it hands
 * back into Qt values. Each public function makes its own Loaded object, resolves symbols through
 * it and gives up when one is null. Results are copied while that object lives, because its
 * destructor unloads the library and the plugin's pointers must not be used after that.
 */
#include "PluginLibrary.h"

#include "convert/core/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cstring>

namespace PluginLibrary {

namespace {

using GetMenuCaptionFn = const char *(*)();
using GetPluginInfoFn = int (*)(void *, const char **, const char **, const char **, const char **, const char **,
                                const char **);
using HandleDataFn = int (*)(void *, const char *, const char **, const char **, const char **);

// A library loaded for one use and unloaded when it goes, also when the
// call throws.
class Loaded {
public:
    explicit Loaded(const QString &path) : m_library(path) {
        // Every symbol resolved at load: a library with unresolved ones is
        // refused here instead of failing inside a call.
        m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        m_ok = m_library.load();
    }
    ~Loaded() {
        // Only a load that succeeded is paired with an unload.
        if (m_ok) m_library.unload();
    }
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;

    bool ok() const { return m_ok; }
    template <class F> F resolve(const char *name) {
        // A failed load also yields null here, so callers need to test only the function pointer.
        return m_ok ? reinterpret_cast<F>(m_library.resolve(name)) : nullptr;
    }

private:
    QLibrary m_library;
    bool m_ok = false;
};

// Takes a deep copy; null becomes an empty array. With a limit, strnlen looks at no more than that
// many bytes, even when no terminator lies within them.
QByteArray copyOf(const char *s, qsizetype limit = -1) {
    if (!s) return {};
    const size_t length = limit < 0 ? std::strlen(s) : strnlen(s, size_t(limit));
    return QByteArray(s, qsizetype(length));
}

// What the plugin left in a string argument: nothing when it kept the
// host's pointer or cleared it.
std::optional<QByteArray> answerOf(const char *now, const char *given) {
    // Addresses are compared, not contents. A new pointer to "" is therefore an answer, an empty
    // text, and differs from no answer.
    if (now == given || !now) return std::nullopt;
    return copyOf(now);
}

} // namespace

bool isPlugin(const QString &path) {
    Loaded library(path);
    return library.resolve<GetMenuCaptionFn>("GetMenuCaption") && library.resolve<GetPluginInfoFn>("GetPluginInfo")
           && library.resolve<HandleDataFn>("HandleData");
}

std::optional<QString> menuCaption(const QString &path) {
    Loaded library(path);
    const auto get = library.resolve<GetMenuCaptionFn>("GetMenuCaption");
    if (!get) return std::nullopt;
    const QByteArray bytes = copyOf(get(), kMaxCaption);
    // A null caption and an empty one both arrive here as empty bytes.
    if (bytes.isEmpty()) return QFileInfo(path).completeBaseName();
    return Cp1251::decode(bytes);
}

std::optional<RunResult> run(const QString &path, void *owner, const QByteArray &selection, const QByteArray &text) {
    Loaded library(path);
    const auto handle = library.resolve<HandleDataFn>("HandleData");
    if (!handle) return std::nullopt;
    const QByteArray libraryPath = QFile::encodeName(path);
    const char *sel = selection.constData(); // never null: "" for no selection
    const char *all = text.constData();
    const char *message = nullptr;
    RunResult out;
    // The plugin gets the addresses of local pointers and answers by redirecting them; the host's
    // own pointers stay available for the comparison below.
    out.result = handle(owner, libraryPath.constData(), &sel, &all, &message);
    out.selection = answerOf(sel, selection.constData());
    out.text = answerOf(all, text.constData());
    out.message = copyOf(message);
    return out;
}

std::optional<std::array<QByteArray, 6>> info(const QString &path, void *owner) {
    Loaded library(path);
    const auto get = library.resolve<GetPluginInfoFn>("GetPluginInfo");
    if (!get) return std::nullopt;
    // Starts as all null, so a text the plugin does not set comes out empty.
    const char *s[6] = {};
    if (get(owner, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]) != 0) return std::nullopt;
    std::array<QByteArray, 6> texts;
    for (int i = 0; i < 6; ++i) texts[size_t(i)] = copyOf(s[i]);
    return texts;
}

} // namespace PluginLibrary
