// Whether a word is spelt right, and what to offer instead: each word goes
// to the dictionary of its script (Russian for Cyrillic, English for Latin),
// after the personal word list and the words ignored for the session.
#pragma once

#include "SpellWords.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// One language's dictionary, as the checker uses it.
class SpellDictionary {
public:
    virtual ~SpellDictionary() = default;
    virtual bool isCorrect(const QString &word) = 0;
    virtual QStringList suggestions(const QString &word) = 0;
};

class SpellChecker {
public:
    static constexpr int kMaxSuggestions = 8;

    // The dictionary of the Latin or the Cyrillic script; none: the words
    // of that script are not checked (they count as correct).
    void setDictionary(SpellWords::Script script, std::shared_ptr<SpellDictionary> dictionary);
    bool hasDictionary(SpellWords::Script script) const;

    // A word of the personal list or ignored for the session is correct as
    // written, and also with a capital first letter or all in capitals.
    // "ё" and "е" count as one letter there and in the dictionaries: a word
    // is correct when it is as written or with every "ё" written "е".
    // Typographic apostrophes count as "'". A word mixing scripts is wrong.
    bool isCorrect(const QString &word);
    // Up to kMaxSuggestions replacements, the dictionary's best first.
    QStringList suggestions(const QString &word);

    // Words of the personal list, or ignored until the program closes.
    void accept(const QString &word);
    void accept(const QStringList &words);

private:
    std::shared_ptr<SpellDictionary> m_latin, m_cyrillic;
    QSet<QString> m_accepted;     // personal and ignored words, by key()
    QHash<QString, bool> m_known; // the dictionaries' answers so far

    SpellDictionary *dictionaryOf(SpellWords::Script script) const;
    bool isAccepted(const QString &word) const;
    bool dictionarySays(SpellDictionary &dictionary, const QString &word);
};
