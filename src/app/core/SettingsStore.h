// The settings store: an INI file read and written at once, with typed values
// (string, integer, Boolean, colour, font). Also serves "History.ini" and
// "Hotkeys.ini", which share the form.
#pragma once

#include "ColorValue.h"
#include "FontValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <utility>

class SettingsStore {
public:
    explicit SettingsStore(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    qint64 readInteger(const QString &section, const QString &key, qint64 def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    ColorValue readColor(const QString &section, const QString &key, ColorValue def) const;
    // Applies the stored font fields to `current` and returns the result.
    FontValue readFont(const QString &section, const QString &key, const FontValue &current) const;

    // Each write goes to the file at once, as one read-modify-write (see
    // update); a failure throws FileWriteError and leaves file and memory as
    // they were.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint64 value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeColor(const QString &section, const QString &key, ColorValue value);
    void writeFont(const QString &section, const QString &key, const FontValue &value);

    // Every key of the section (its first occurrence, folded to lower case)
    // with its value, in one pass: for sections of many keys.
    QHash<QString, QString> readSection(const QString &section) const;

    bool hasKey(const QString &section, const QString &key) const;
    QStringList keys(const QString &section) const;
    void eraseSection(const QString &section);
    // The section with exactly these entries, in this order (moved to the end
    // of the file, as erasing it and writing the keys anew would).
    void replaceSection(const QString &section, const QList<std::pair<QString, QString>> &entries);

    // One read-modify-write under the lock of the file's folder
    // (FileAccess::FolderLock): the file is re-read, `change` runs (its
    // reads see the file as it is now, its writes stay in memory) and the
    // result is written whole, once. Another instance that does the same
    // never sees a half-written file nor loses this change.
    void update(const std::function<void()> &change);

    // Re-reads the file (another process may have changed it).
    void reload();

private:
    // The file as lines, so that writes keep everything else as it stands.
    QStringList m_lines;
    QString m_path;
    bool m_updating = false;

    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;
    void save() const;
    void setString(const QString &section, const QString &key, const QString &value);
    void removeSection(const QString &section);
};

// Integer text in the store's forms: decimal, "$" or "0x" hexadecimal.
bool parseSettingsInteger(const QString &text, qint64 *value);
