// Command-line driver that runs the search engines over real files, so that
// run.sh can time them against perl, grep and sed.
#include "search/core/SearchInFiles.h"
#include "search/core/TemplateSearch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// `text` with every `from` written as `to`, in one pass: QString::replace
// grows the string again for each of many occurrences, which is not the
// work being timed.
QString replacedAll(const QString &text, QStringView from, QStringView to) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype done = 0;
    for (qsizetype at = text.indexOf(from); at >= 0; at = text.indexOf(from, done)) {
        out.append(QStringView(text).sliced(done, at - done)).append(to);
        done = at + from.size();
    }
    return out.append(QStringView(text).sliced(done));
}

// The whole file as the editor's text, for a replace-all in one step.
class FileDocument : public Search::TemplateDocument {
public:
    explicit FileDocument(QString text) : m_text(std::move(text)) {}
    const Search::TemplateText &templateText() override {
        m_lf = Search::TemplateText(replacedAll(m_text, u"\r\n", u"\n"));
        return m_lf;
    }
    qsizetype caretOffset() const override { return 0; }
    bool hasSelection() const override { return false; }
    void select(qsizetype, qsizetype) override {}
    void replace(qsizetype start, qsizetype end, const QString &text) override {
        m_text.replace(start, end - start, replacedAll(text, u"\n", u"\r\n"));
    }
    const QString &content() const { return m_text; }

private:
    QString m_text;
    Search::TemplateText m_lf;
};

int templateReplace(const QStringList &args) {
    QFile in(args.at(0));
    if (!in.open(QIODevice::ReadOnly)) return 2;
    FileDocument document(QString::fromUtf8(in.readAll()));
    const Search::TemplateOutcome outcome =
        Search::templateSearch(document, {args.at(1), args.at(2), false, true, true}, {});
    QFile out(args.at(3));
    if (!out.open(QIODevice::WriteOnly)) return 2;
    out.write(document.content().toUtf8());
    std::fprintf(stderr, "%d replacements\n", outcome.replaced);
    return 0;
}

int searchText(const QStringList &args) {
    QElapsedTimer clock;
    clock.start();
    const Search::FileCollection collection = Search::collectFiles(args.at(0), QStringLiteral("*"));
    const qint64 collectMs = clock.restart();
    const Search::TextSearchResult result = Search::searchTextInFiles(collection.files, args.at(1));
    const qint64 searchMs = clock.elapsed();
    std::fprintf(stderr, "collect_ms=%lld search_ms=%lld total_ms=%lld\n", collectMs, searchMs, collectMs + searchMs);
    QTextStream out(stdout);
    for (const QString &file : result.foundFiles) out << file << '\n';
    return 0;
}

int replaceText(const QStringList &args) {
    QElapsedTimer clock;
    clock.start();
    const Search::FileCollection collection = Search::collectFiles(args.at(0), args.at(1));
    const qint64 collectMs = clock.restart();
    const Search::FileReplaceResult result = Search::replaceTextInFiles(collection.files, args.at(2), args.at(3));
    const qint64 replaceMs = clock.elapsed();
    std::fprintf(stderr, "%d files changed, %lld failed; collect_ms=%lld replace_ms=%lld total_ms=%lld\n",
                 result.changedFiles, qint64(result.failures.size()), collectMs, replaceMs, collectMs + replaceMs);
    return result.failures.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    // No application object: the engines need none, and it would only add
    // start-up time to every timed run.
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("template-replace") && args.size() == 4) return templateReplace(args);
    if (command == QLatin1String("search-text") && args.size() == 2) return searchText(args);
    if (command == QLatin1String("replace-text") && args.size() == 4) return replaceText(args);
    std::fprintf(stderr, "usage: bench_search template-replace FILE PATTERN REPLACEMENT OUT\n"
                         "       bench_search search-text FOLDER TEXT\n"
                         "       bench_search replace-text FOLDER MASK OLD NEW\n");
    return 1;
}
