// A language file ("languages/NAME.lng"): INI form, UTF-8 (or the single-byte
// code page), one section per window class whose keys are "control.Property"
// ("btnApply.Caption", "actNew.Hint", "edtNew.Label"), and the section
// "ResourceStrings" with the message texts, each under a key of its own.
// In values "\n" stands for a line break and "\\" for a backslash.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class LanguageFile {
public:
    static constexpr auto kMessages = "ResourceStrings";
    // Larger files are not language files: they are not read.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

    // Any bytes: lines that are not "[section]" or "key=value" are skipped,
    // as are comment lines starting with ";".
    static LanguageFile parse(const QByteArray &bytes);
    // None when the file is missing, not a regular file, unreadable or too large.
    static std::optional<LanguageFile> read(const QString &path);

    // The text for a key (names compared without regard to letter case);
    // none when the file does not hold it.
    std::optional<QString> text(const QString &section, const QString &key) const;
    // The section's keys and texts, keys folded to lower case.
    QHash<QString, QString> section(const QString &name) const;
    bool isEmpty() const { return m_sections.isEmpty(); }

    // Adds a text (first one wins, as on reading).
    void add(const QString &section, const QString &key, const QString &text);
    // The file in UTF-8 with CR LF breaks, sections and keys in the order
    // they were added, with their letter case.
    QByteArray toBytes() const;

private:
    struct Section {
        QString name;
        QList<std::pair<QString, QString>> entries; // as added
        QHash<QString, QString> byKey;              // folded key -> text
    };
    QList<Section> m_sections;
    QHash<QString, int> m_index; // folded section name -> position

    // The position of the section, made when missing.
    int sectionFor(const QString &name);
    void addTo(int section, const QString &key, const QString &text);
};

// The key of a message text in "ResourceStrings": "M" and eight hexadecimal
// digits of a hash of its UTF-8 bytes, so that a key stays as long as the
// text does.
QString messageKey(const QString &englishText);

// Message texts in two languages. A shown message, its placeholders (%1 to
// %9) already filled in, is matched against the English texts and given in
// the other language with the same insertions.
class MessageTranslation {
public:
    MessageTranslation() = default;
    // `english` and `target`: the "ResourceStrings" of the two files.
    MessageTranslation(const QHash<QString, QString> &english, const QHash<QString, QString> &target);

    // The message in the target language; the text itself when no English
    // text matches it or the target lacks its key.
    QString translate(const QString &text) const;

private:
    struct Rule;
    QList<std::shared_ptr<const Rule>> m_rules; // most literal text first
};
