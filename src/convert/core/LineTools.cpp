// Line and space tools: pure functions over the text of a selection.
#include "LineTools.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace LineTools {

namespace {

// An empty string with room for the lines, each with extra characters and CR LF.
QString reservedFor(const QStringList &lines, qsizetype extraPerLine = 0) {
    qsizetype size = 0;
    for (const QString &line : lines) size += line.size() + 2 + extraPerLine;
    QString out;
    out.reserve(size);
    return out;
}

QString appendBreaks(const QStringList &lines) {
    QString out = reservedFor(lines);
    for (const QString &line : lines) {
        out += line;
        out += u"\r\n";
    }
    return out;
}

enum class Order { Ascending, Descending };

// Sorts positions instead of strings: `keys` and `lines` share the same index, so both must stay
// in input order until the sorted list is built.
QString sortLines(QStringView text, Order order) {
    const QStringList lines = splitLines(text);
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    // Sort keys make each comparison a plain byte compare, which matters for
    // selections of hundreds of thousands of lines.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(lines.size());
    for (const QString &line : lines) keys.push_back(collator.sortKey(line));

    std::vector<qsizetype> index(lines.size());
    std::iota(index.begin(), index.end(), 0);
    // Stability matters because lines differing only in case can compare equal. Descending flips
    // the test instead of reversing an ascending result, which would also turn the order of equal
    // lines round.
    std::stable_sort(index.begin(), index.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[a].compare(keys[b]);
        return order == Order::Ascending ? c < 0 : c > 0;
    });

    QStringList sorted;
    sorted.reserve(lines.size());
    for (qsizetype i : index) sorted.append(lines.at(i));
    return appendBreaks(sorted);
}

} // namespace

// `start` marks the beginning of the current line and moves behind each break. Two breaks in a row
// therefore give an empty line: "a\n\nb" yields "a", "" and "b".
QStringList splitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar ch = text.at(i);
        if (ch != u'\r' && ch != u'\n') {
            ++i;
            continue;
        }
        lines.append(text.sliced(start, i - start).toString());
        // CR LF must be passed as one break, or every such line would be followed by an empty one.
        // LF CR is not a pair and counts as two breaks.
        i += (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
        start = i;
    }
    // Adds a last line that has no break. After "a\r\n" `start` equals the size and nothing is
    // added, while "\r\n" alone still gives one empty line.
    if (start < n) lines.append(text.sliced(start).toString());
    return lines;
}

QString sortAscending(QStringView text) { return sortLines(text, Order::Ascending); }

QString sortDescending(QStringView text) { return sortLines(text, Order::Descending); }

QString deleteSpaces(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (ch != u' ') out += ch;
    return out;
}

QString deleteNonSingleSpaces(QStringView text) {
    QString out;
    out.reserve(text.size());
    // The look back is at the input, not the output, so the first space of a run is the one kept.
    // The test for 0 prevents reading before the start.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) != u' ' || i == 0 || text.at(i - 1) != u' ') out += text.at(i);
    return out;
}

QString deleteEnters(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (ch != u'\r' && ch != u'\n') out += ch;
    return out;
}

QString replaceTire(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // Skipping the second hyphen keeps it from pairing with a third: "---" becomes "--", and
        // "----" also becomes "--".
        if (text.at(i) == u'-' && i + 1 < text.size() && text.at(i + 1) == u'-') ++i;
    }
    return out;
}

std::optional<LineWrap> parseLineWrap(const QString &answer) {
    const qsizetype tilde = answer.indexOf(u'~');
    if (tilde < 0) return std::nullopt;
    // Further tildes belong to the suffix. The answer "~" gives two empty parts, which is still a
    // wrap: changeString then only rewrites the breaks as CR LF.
    return LineWrap{answer.left(tilde), answer.mid(tilde + 1)};
}

QString changeString(QStringView text, const LineWrap &wrap) {
    const QStringList lines = splitLines(text);
    QString out = reservedFor(lines, wrap.prefix.size() + wrap.suffix.size());
    for (const QString &line : lines) {
        out += wrap.prefix;
        out += line;
        out += wrap.suffix;
        out += u"\r\n";
    }
    return out;
}

QStringList parseOptimizeList(QStringView fileText) {
    QStringList entries = splitLines(fileText);
    // The test is needed because resize would also lengthen a shorter list, filling it with empty
    // entries.
    if (entries.size() > kMaxOptimizeEntries) entries.resize(kMaxOptimizeEntries);
    return entries;
}

QString optimize(QString text, const QStringList &entries) {
    for (const QString &entry : entries)
        if (!entry.isEmpty()) text.remove(entry, Qt::CaseSensitive);
    // Runs after the deletions so that it also catches pairs they create: with the entry "<x>",
    // "table<x>Table" first becomes "tableTable" and then "table".
    text.replace(QStringLiteral("tableTable"), QStringLiteral("table"), Qt::CaseSensitive);
    return text;
}

} // namespace LineTools
