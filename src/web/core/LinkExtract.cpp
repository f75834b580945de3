// Link and anchor extraction by plain scanning.
#include "LinkExtract.h"

#include <QRegularExpression>

namespace {

// Finds links by scanning for fixed markers and anchors by regular expressions. links() runs
// collect() once per marker, and collect() steps through the text with findMarker(), which folds
// only A to Z through this function. anchors() first cuts out whole opening tags, then searches
// each tag's attribute part.
char16_t asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// The first position at or after `from` where `marker` (lower-case ASCII)
// stands, ASCII letters compared without case; -1 when there is none.
qsizetype findMarker(const QString &text, QLatin1StringView marker, qsizetype from) {
    // Negative when the text is shorter than the marker, so the loop does not run.
    const qsizetype last = text.size() - marker.size();
    for (qsizetype i = from; i <= last; ++i) {
        qsizetype k = 0;
        while (k < marker.size() && asciiLower(text.at(i + k).unicode()) == char16_t(marker.at(k).unicode())) ++k;
        if (k == marker.size()) return i;
    }
    return -1;
}

void collect(const QString &text, QLatin1StringView marker, QStringList &out) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = findMarker(text, marker, from);
        if (at < 0) return;
        const qsizetype start = at + marker.size();
        const qsizetype end = text.indexOf(u'"', start);
        if (end < 0) return;
        // In href="a.html" at position 0, start is 6 and end is 12, which gives "a.html".
        if (end > start) out << text.mid(start, end - start);
        from = end;
    }
}

} // namespace

QStringList LinkExtract::links(const QString &text) {
    QStringList out;
    collect(text, QLatin1StringView("href=\""), out);
    collect(text, QLatin1StringView("src=\""), out);
    return out;
}

QSet<QString> LinkExtract::anchors(const QString &text) {
    // Quoted values are matched whole, so the ">" in title="x>y" does not end the tag.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<([A-Za-z][A-Za-z0-9-]*)((?:[^>"']|"[^"]*"|'[^']*')*)>)re"));
    // The name must follow a blank or the start, which keeps "data-id" from counting as "id".
    static const QRegularExpression attribute(
        QStringLiteral(R"re((?:^|\s)(id|name)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    for (auto t = tag.globalMatch(text); t.hasNext();) {
        const auto element = t.next();
        const bool isLink = element.capturedView(1).compare(QLatin1StringView("a"), Qt::CaseInsensitive) == 0;
        for (auto a = attribute.globalMatch(element.capturedView(2)); a.hasNext();) {
            const auto m = a.next();
            const bool isId = m.capturedView(1).compare(QLatin1StringView("id"), Qt::CaseInsensitive) == 0;
            if (!isId && !isLink) continue;
            // At most one of the three value groups takes part in a match; the others have start
            // -1.
            for (int group = 2; group <= 4; ++group)
                if (m.capturedStart(group) >= 0) names.insert(m.captured(group));
        }
    }
    return names;
}
