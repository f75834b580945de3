// Whether a word is spelt right, and what to offer instead: each word goes
// to the dictionary of its script (Russian for Cyrillic, English for Latin),
// after the personal word list and the words ignored for the session.
#pragma once

#include "SpellWords.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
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
    // Dictionaries made only once a word of their script is met: from now
    // on, until setDictionary gives a script's dictionary (or none), its
    // words are Waiting, and the first of them calls `wanted` once.
    void setDictionariesOnDemand(std::function<void(SpellWords::Script)> wanted);

    enum class Verdict { Correct, Misspelt, Waiting };
    // Waiting: the word's dictionary is not in yet; not to be marked.
    Verdict check(const QString &word);

    // A word of the personal list or ignored for the session is correct as
    // written, and also with a capital first letter or all in capitals.
    // "ё" and "е" count as one letter there and in the dictionaries: a word
    // is correct when it is as written or with every "ё" written "е".
    // Typographic apostrophes count as "'". A word mixing scripts is wrong.
    bool isCorrect(const QString &word) { return check(word) != Verdict::Misspelt; }
    // Up to kMaxSuggestions replacements, the dictionary's best first; none
    // while the dictionary is not in.
    QStringList suggestions(const QString &word);

    // Words of the personal list, or ignored until the program closes.
    void accept(const QString &word);
    void accept(const QStringList &words);

private:
    struct Slot {
        std::shared_ptr<SpellDictionary> dictionary;
        bool given = false;  // by setDictionary, possibly none
        bool wanted = false; // `m_wanted` was told
    };
    Slot m_latin, m_cyrillic;
    std::function<void(SpellWords::Script)> m_wanted; // set: dictionaries on demand
    QSet<QString> m_accepted;                         // personal and ignored words, by key()
    QHash<QString, bool> m_known;                     // the dictionaries' answers so far

    Slot *slotOf(SpellWords::Script script);
    const Slot *slotOf(SpellWords::Script script) const;
    // Whether the script's dictionary is still to come; asks for it once.
    bool waitsFor(SpellWords::Script script);
    bool isAccepted(const QString &word) const;
    bool dictionarySays(SpellDictionary &dictionary, const QString &word);
};
