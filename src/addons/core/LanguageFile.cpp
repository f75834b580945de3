// Reading and writing language files; translating shown messages.
#include "LanguageFile.h"

#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"
#include "storage/core/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString unescape(QStringView value) {
    // Most values hold no backslash: they are taken as they are.
    if (!value.contains(QLatin1Char('\\'))) return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += c, out += next; // not an escape: kept as written
    }
    return out;
}

QString escape(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            continue;
        else
            out += c;
    }
    return out;
}

} // namespace

int LanguageFile::sectionFor(const QString &name) {
    const QString folded = name.toLower();
    auto it = m_index.constFind(folded);
    if (it != m_index.cend()) return *it;
    m_index.insert(folded, int(m_sections.size()));
    m_sections.append(Section{name, {}, {}});
    return int(m_sections.size()) - 1;
}

void LanguageFile::addTo(int section, const QString &key, const QString &text) {
    Section &s = m_sections[section];
    const QString folded = key.toLower();
    if (s.byKey.contains(folded)) return;
    s.byKey.insert(folded, text);
    s.entries.append({key, text});
}

void LanguageFile::add(const QString &section, const QString &key, const QString &text) {
    addTo(sectionFor(section), key, text);
}

LanguageFile LanguageFile::parse(const QByteArray &bytes) {
    LanguageFile file;
    const QString text = Utf8Check::isUtf8File(bytes) ? QString::fromUtf8(bytes) : Cp1251::decode(bytes);
    QString section;
    int index = -1; // of `section` once it holds a text; a section without texts is not made
    for (QStringView line : QStringView(text).tokenize(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF))) line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toString();
            index = -1;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section.isEmpty()) continue;
        const QStringView key = line.left(eq).trimmed();
        if (key.isEmpty()) continue;
        if (index < 0) index = file.sectionFor(section);
        file.addTo(index, key.toString(), unescape(line.mid(eq + 1).trimmed()));
    }
    return file;
}

std::optional<LanguageFile> LanguageFile::read(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxBytes) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A file that grew since the check is still read no further than the limit.
    return parse(f.read(kMaxBytes));
}

std::optional<QString> LanguageFile::text(const QString &section, const QString &key) const {
    const auto s = m_index.constFind(section.toLower());
    if (s == m_index.cend()) return std::nullopt;
    const auto &byKey = m_sections[*s].byKey;
    const auto it = byKey.constFind(key.toLower());
    if (it == byKey.cend()) return std::nullopt;
    return *it;
}

QHash<QString, QString> LanguageFile::section(const QString &name) const {
    const auto s = m_index.constFind(name.toLower());
    return s == m_index.cend() ? QHash<QString, QString>() : m_sections[*s].byKey;
}

QByteArray LanguageFile::toBytes() const {
    QString out;
    for (const Section &s : m_sections) {
        if (!out.isEmpty()) out += QLatin1String("\r\n");
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const auto &[key, text] : s.entries) out += key + QLatin1Char('=') + escape(text) + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

QString messageKey(const QString &englishText) {
    // FNV-1a, 32 bits: small, stable across runs and platforms.
    quint32 hash = 2166136261u;
    for (const char byte : englishText.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return QStringLiteral("M%1").arg(hash, 8, 16, QLatin1Char('0')).toUpper();
}

// One English message text: the pattern that recognises it once its
// placeholders are filled, and the text in the other language.
struct MessageTranslation::Rule {
    QString english;
    QRegularExpression pattern;
    QList<int> placeholders; // the number of each captured group
    QString target;
    qsizetype literalLength = 0;
    // The literal text before the first and after the last placeholder: a
    // message without them cannot match, and the pattern is not compiled
    // for it.
    QString head, tail;
};

MessageTranslation::MessageTranslation(const QHash<QString, QString> &english, const QHash<QString, QString> &target) {
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        const auto translated = target.constFind(it.key());
        if (translated == target.cend() || it.value().isEmpty()) continue;
        auto rule = std::make_shared<Rule>();
        rule->english = it.value();
        rule->target = *translated;
        QString pattern = QStringLiteral("\\A");
        qsizetype from = 0;
        for (auto m = placeholder.globalMatch(it.value()); m.hasNext();) {
            const auto match = m.next();
            const QString literal = it.value().mid(from, match.capturedStart() - from);
            pattern += QRegularExpression::escape(literal) + QStringLiteral("(.*?)");
            rule->literalLength += literal.size();
            if (rule->placeholders.isEmpty()) rule->head = literal;
            rule->placeholders << match.captured(1).toInt();
            from = match.capturedEnd();
        }
        const QString tail = it.value().mid(from);
        rule->tail = tail;
        pattern += QRegularExpression::escape(tail) + QStringLiteral("\\z");
        rule->literalLength += tail.size();
        // A text that is nothing but placeholders would match every message.
        if (rule->literalLength == 0) continue;
        rule->pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
        m_rules << rule;
    }
    // The text with most of its own words wins over a shorter one that a
    // placeholder lets match as well.
    std::sort(m_rules.begin(), m_rules.end(),
              [](const auto &a, const auto &b) { return a->literalLength > b->literalLength; });
}

QString MessageTranslation::translate(const QString &text) const {
    for (const auto &rule : m_rules) {
        if (rule->placeholders.isEmpty()) {
            if (text == rule->english) return rule->target;
            continue;
        }
        if (!text.startsWith(rule->head) || !text.endsWith(rule->tail)) continue;
        const auto match = rule->pattern.match(text);
        if (!match.hasMatch()) continue;
        // Each placeholder of the translation takes what its English
        // counterpart held; text inserted is never read for placeholders.
        QString out;
        const QString &t = rule->target;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const int n = i + 1 < t.size() && t[i] == QLatin1Char('%') ? t[i + 1].digitValue() : -1;
            const int group = n >= 1 ? int(rule->placeholders.indexOf(n)) : -1;
            if (group < 0) {
                out += t[i];
                continue;
            }
            out += match.captured(group + 1);
            ++i;
        }
        return out;
    }
    return text;
}
