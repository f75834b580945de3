// INI reading and writing for the settings store.
#include "SettingsStore.h"

#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"
#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

// Accepts decimal numbers and hexadecimal ones after "$" or "0x": "$1F" and "0x1f" both give 31.
bool parseSettingsInteger(const QString &text, qint64 *value) {
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // "$-1" and the like are not numbers of the store.
    if (ok && t.contains(QLatin1Char('-')) && !t.startsWith(QLatin1Char('-'))) ok = false;
    // On failure `value` is not touched, so callers can fill it with a default beforehand.
    if (ok) *value = v;
    return ok;
}

namespace {

// Spaces around the line and inside the brackets do not count: " [ Main ] " is the section "Main".
bool isSectionLine(const QString &line, QString *name = nullptr) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    if (name) *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Splits "key=value"; false for lines without "=".
bool splitEntry(const QString &line, QString *key, QString *value) {
    // The first "=" divides the line, so a value may contain more of them: "a=b=c" is key "a" with
    // value "b=c".
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    *key = line.left(eq).trimmed();
    if (value) *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) { reload(); }

// Replaces the lines in memory with the file's. Every line is kept, also those that are neither
// section nor entry, so that save writes them back.
void SettingsStore::reload() {
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return; // a missing file gives every default
    const QByteArray bytes = f.readAll();
    // Our own writes are UTF-8; older files may be in the single-byte code page.
    const QString text = Utf8Check::isUtf8File(bytes) ? QString::fromUtf8(bytes) : Cp1251::decode(bytes);
    m_lines = text.split(QLatin1Char('\n'));
    // Taking off the CR makes files with LF and with CR LF breaks look the same in memory.
    for (QString &l : m_lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // A final line break leaves an empty piece after the split. Since save adds a final break
    // itself, keeping the piece would make the file one line longer with each write.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
    // A byte order mark in front of "[" would keep the first line from being seen as a section.
    if (!m_lines.isEmpty() && m_lines.first().startsWith(QChar(0xFEFF))) m_lines.first().remove(0, 1);
}

// Where a section name occurs twice, the first one is used by the readers and by setString.
int SettingsStore::findSection(const QString &section) const {
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Returns the line after the section's last, which is the next section's line or the end of the
// list. Blank lines before the next section belong to this one.
int SettingsStore::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i])) ++i;
    return i;
}

int SettingsStore::findKey(int sectionLine, const QString &key) const {
    // Lets callers pass findSection's result straight in; a missing section then reads as a
    // missing key.
    if (sectionLine < 0) return -1;
    const int end = sectionEnd(sectionLine);
    QString k;
    for (int i = sectionLine + 1; i < end; ++i)
        if (splitEntry(m_lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool SettingsStore::hasKey(const QString &section, const QString &key) const {
    return findKey(findSection(section), key) >= 0;
}

// Gives the keys in file order and as spelled there; a key that occurs twice is listed twice.
QStringList SettingsStore::keys(const QString &section) const {
    QStringList out;
    const int s = findSection(section);
    if (s < 0) return out;
    QString k;
    for (int i = s + 1, end = sectionEnd(s); i < end; ++i)
        if (splitEntry(m_lines[i], &k, nullptr) && !k.isEmpty()) out << k;
    return out;
}

QHash<QString, QString> SettingsStore::readSection(const QString &section) const {
    QHash<QString, QString> out;
    const int s = findSection(section);
    if (s < 0) return out;
    QString k, v;
    for (int i = s + 1, end = sectionEnd(s); i < end; ++i) {
        if (!splitEntry(m_lines[i], &k, &v)) continue;
        k = k.toLower();
        // The first of two equal keys wins, as in findKey, so both ways of reading agree.
        if (!out.contains(k)) out.insert(k, v);
    }
    return out;
}

// The default stands in for a missing key; a key with nothing after "=" gives an empty string.
QString SettingsStore::readString(const QString &section, const QString &key, const QString &def) const {
    const int i = findKey(findSection(section), key);
    if (i < 0) return def;
    QString k, v;
    splitEntry(m_lines[i], &k, &v);
    return v;
}

qint64 SettingsStore::readInteger(const QString &section, const QString &key, qint64 def) const {
    qint64 v = def;
    // The empty text of a missing key is not a number either, so one test covers both cases.
    return parseSettingsInteger(readString(section, key, QString()), &v) ? v : def;
}

bool SettingsStore::readBool(const QString &section, const QString &key, bool def) const {
    // Numbers other than 0 count as true; a word such as "yes" is no number and gives the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

ColorValue SettingsStore::readColor(const QString &section, const QString &key, ColorValue def) const {
    ColorValue c = def;
    return ColorValues::fromText(readString(section, key, QString()), &c) ? c : def;
}

FontValue SettingsStore::readFont(const QString &section, const QString &key, const FontValue &current) const {
    if (!hasKey(section, key)) return current;
    return FontValue::applyText(readString(section, key, QString()), current);
}

// Common path of the writing methods: lock the folder, read the file afresh, apply the change to
// the lines, save. A write called from within `change` joins the outer one, so several writes can
// share one save.
void SettingsStore::update(const std::function<void()> &change) {
    if (m_updating) {
        change(); // inside an update already: written with it
        return;
    }
    // Held until the function returns, so others who take this lock cannot write between the
    // reading and the saving.
    const FileAccess::FolderLock lock(QFileInfo(m_path).absolutePath());
    // A file that is there but cannot be read would be rewritten without
    // everything else it holds; a pipe would not even let the reading end.
    if (QString reason; !FileAccess::isRegularFileOrAbsent(m_path, &reason)) throw FileWriteError(m_path, reason);
    if (QFile probe(m_path); probe.exists() && !probe.open(QIODevice::ReadOnly))
        throw FileWriteError(m_path, probe.errorString());
    // Picks up what was written to the file since the last reading. Line changes made in memory
    // outside `change` are lost here.
    reload();
    // Taken after the reload, so a failed change or save goes back to the file's content and not
    // to older lines.
    const QStringList before = m_lines;
    m_updating = true;
    try {
        change();
        m_updating = false;
        save();
    } catch (...) {
        m_updating = false;
        m_lines = before; // memory stays what the file holds
        throw;
    }
}

void SettingsStore::writeString(const QString &section, const QString &key, const QString &value) {
    update([&] { setString(section, key, value); });
}

// Changes the lines in memory without saving; writeString wraps it in update for that.
void SettingsStore::setString(const QString &section, const QString &key, const QString &value) {
    const QString entry = key + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) m_lines << QString();
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else if (const int k = findKey(s, key); k >= 0) {
        // The line keeps its place but takes the caller's spelling of the key.
        m_lines[k] = entry;
    } else {
        // Append behind the section's last entry, before any blank lines.
        int end = sectionEnd(s);
        while (end > s + 1 && m_lines[end - 1].trimmed().isEmpty()) --end;
        // With the lines "[A]", "x=1", "" and "[B]", `end` goes from 3 to 2, and the blank line
        // stays in front of "[B]".
        m_lines.insert(end, entry);
    }
}

void SettingsStore::writeInteger(const QString &section, const QString &key, qint64 value) {
    // Written in decimal, even where the old value was hexadecimal.
    writeString(section, key, QString::number(value));
}

void SettingsStore::writeBool(const QString &section, const QString &key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::writeColor(const QString &section, const QString &key, ColorValue value) {
    writeString(section, key, ColorValues::toText(value));
}

void SettingsStore::writeFont(const QString &section, const QString &key, const FontValue &value) {
    writeString(section, key, value.toText());
}

void SettingsStore::removeSection(const QString &section) {
    // Searches again after each removal, because erasing shifts the line numbers; this also
    // removes further sections of the same name.
    for (int s = findSection(section); s >= 0; s = findSection(section))
        m_lines.erase(m_lines.begin() + s, m_lines.begin() + sectionEnd(s));
}

void SettingsStore::eraseSection(const QString &section) {
    update([&] { removeSection(section); });
}

// The section moves to the end of the file. Removal and refilling share one update, so the file is
// not saved with the section missing in between.
void SettingsStore::replaceSection(const QString &section, const QList<std::pair<QString, QString>> &entries) {
    update([&] {
        removeSection(section);
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) m_lines << QString();
        m_lines << QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.reserve(m_lines.size() + entries.size());
        for (const auto &[key, value] : entries) m_lines << key + QLatin1Char('=') + value;
    });
}

// Writes UTF-8, so a file read in the single-byte code page changes its encoding with its first
// save. An exception from the writer reaches update, which restores the lines.
void SettingsStore::save() const {
    QByteArray bytes = m_lines.join(QStringLiteral("\r\n")).toUtf8();
    bytes += "\r\n";
    FileWriter::writeWhole(m_path, bytes);
}
