// Parsing and matching of autocomplete lists.
#include "AutoCompleteList.h"

#include "convert/Cp1251.h"
#include "convert/Utf8Check.h"

#include <QFile>

namespace {

bool endsName(QChar c) { return c.isSpace() || c.unicode() < 0x20; }

// A line starting with "[" opens an entry and the lines after it are its text. "[if | If block]"
// gives the name "if" and the description "If block"; the "|" and the closing "]" may both be
// absent.
void parseBracketForm(const QStringList &lines, QList<AutoCompleteList::Entry> &out) {
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            AutoCompleteList::Entry e;
            int i = 1;
            while (i < line.size() && !endsName(line[i]) && line[i] != QLatin1Char('|') && line[i] != QLatin1Char(']')) ++i;
            e.name = line.mid(1, i - 1);
            QString rest = line.mid(i).trimmed();
            if (rest.startsWith(QLatin1Char('|'))) rest = rest.mid(1).trimmed();
            if (rest.endsWith(QLatin1Char(']'))) rest.chop(1);
            e.description = rest;
            out << e;
        } else if (!out.isEmpty()) {
            QString &text = out.last().text;
            // A null text means no line has arrived yet, so the first one is taken without a line
            // break before it.
            text = text.isNull() ? line : text + QStringLiteral("\r\n") + line;
        }
    }
}

// A line without "=" names an entry, and the "=" lines after it are its text: "for", "=for (|)",
// "={" give "for" the two lines "for (|)" and "{". Blank lines are skipped, so an empty text line
// is written as a lone "=". Text before the first name is dropped.
void parseEqualsForm(const QStringList &lines, QList<AutoCompleteList::Entry> &out) {
    for (const QString &line : lines) {
        if (line.isEmpty()) continue;
        if (!line.startsWith(QLatin1Char('='))) {
            out << AutoCompleteList::Entry{line.trimmed(), QString(), QString()};
        } else if (!out.isEmpty()) {
            QString &text = out.last().text;
            text = text.isNull() ? line.mid(1) : text + QStringLiteral("\r\n") + line.mid(1);
        }
    }
}

} // namespace

AutoCompleteList AutoCompleteList::parse(const QString &content) {
    QString text = content;
    // The pair is replaced first; otherwise each CR LF would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break leaves one empty piece, which is not a line of the list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    AutoCompleteList list;
    // The first line alone decides the form for the whole list.
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1Char('[')))
        parseBracketForm(lines, list.m_entries);
    else
        parseEqualsForm(lines, list.m_entries);
    for (Entry &e : list.m_entries)
        if (e.text.isNull()) e.text = QLatin1String("");
    return list;
}

AutoCompleteList AutoCompleteList::load(const QString &path) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    return parse(Utf8Check::isUtf8File(bytes) ? QString::fromUtf8(bytes) : Cp1251::decode(bytes));
}

// An exact match wins wherever it stands; a prefix counts only if a single entry has it. With
// "for" and "foreach", "for" finds the first, "fore" the second and "fo" nothing. The result
// points into m_entries and is valid only while the list is unchanged.
const AutoCompleteList::Entry *AutoCompleteList::find(const QString &token) const {
    if (token.isEmpty()) return nullptr;
    const Entry *prefixed = nullptr;
    int prefixCount = 0;
    for (const Entry &e : m_entries) {
        if (e.name.compare(token, Qt::CaseInsensitive) == 0) return &e;
        if (e.name.startsWith(token, Qt::CaseInsensitive)) {
            prefixed = &e;
            ++prefixCount;
        }
    }
    return prefixCount == 1 ? prefixed : nullptr;
}

// `column` counts from 1: column 3 puts two spaces after each line break. Indenting comes before
// the search for "|" so that the caret offset includes those spaces: "a", CR LF, "|b" at column 3
// gives caret 5. Without a marker the caret is -1.
QString AutoCompleteList::expansion(const Entry &entry, int column, int *caret) {
    QString text = entry.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\r\n") + QString(std::max(0, column - 1), QLatin1Char(' ')));
    const int marker = int(text.indexOf(QLatin1Char('|')));
    if (marker >= 0) text.remove(marker, 1);
    if (caret) *caret = marker;
    return text;
}

// Here `column` is the number of characters before the caret, cut to the line's length. For
// "x.foo(ba" and 8 the scan stops at "(" and returns 2.
int AutoCompleteList::tokenLength(const QString &line, int column) {
    static const QString stops = QStringLiteral("()[]{}.");
    int start = std::min<int>(column, int(line.size()));
    while (start > 0) {
        const QChar c = line[start - 1];
        if (c.isSpace() || c.unicode() < 0x20 || stops.contains(c)) break;
        --start;
    }
    return std::min<int>(column, int(line.size())) - start;
}
