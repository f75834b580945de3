// Line and space tools of single-byte text: sorting, space and line-break
// removal, the "--" replacement, wrapping lines ("Change String") and the
// list-driven clean-up of HTML ("Optimize").
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace LineTools {

// Splits at CR, LF or CR LF; a break at the very end adds no empty line, so
// the empty text has no lines.
QStringList splitLines(QStringView text);

// Sorted by the Russian locale's case-insensitive collation (ICU through
// QCollator, independent of the system's locale settings); CR LF follows every
// line, the last one included. Lines that compare equal keep their order.
QString sortAscending(QStringView text);
// The exact reverse of the ascending comparison.
QString sortDescending(QStringView text);

// Removes every space (code 32); tabs and other blanks stay.
QString deleteSpaces(QStringView text);
// Every run of two or more spaces becomes one space.
QString deleteNonSingleSpaces(QStringView text);
// Removes every CR and every LF.
QString deleteEnters(QStringView text);
// Every "--" becomes "-", left to right without looking at the result again.
QString replaceTire(QStringView text);

// The answer of the "Change String" input: the text before its first "~" and
// the text after it.
struct LineWrap {
    QString prefix;
    QString suffix;
};

// The wrap the answer asks for, or nothing when it holds no "~" (an empty
// answer included): then the command does nothing.
std::optional<LineWrap> parseLineWrap(const QString &answer);

// Every line (empty ones included) becomes prefix + line + suffix, CR LF after
// every line.
QString changeString(QStringView text, const LineWrap &wrap);

// The most entries an "Optimize" list holds; lines past it are ignored.
constexpr qsizetype kMaxOptimizeEntries = 256;

// The entries of an "Optimize" list file (its text decoded from
// Windows-1251): every line exactly as written, at most kMaxOptimizeEntries.
QStringList parseOptimizeList(QStringView fileText);

// Deletes every occurrence of each entry in list order (case-sensitive, each
// entry seeing what the earlier ones left), then turns "tableTable" into
// "table".
QString optimize(QString text, const QStringList &entries);

} // namespace LineTools
