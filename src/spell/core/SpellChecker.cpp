// The checker: personal and ignored words, then the dictionary of the script.
#include "SpellChecker.h"

#include <utility>

using SpellWords::Script;

namespace {

// Answers kept before the cache starts again: enough for the vocabulary of
// a large document, bounded for a document of random letters.
constexpr qsizetype kMaxKnownWords = 200000;

// The form a dictionary is asked about: typographic apostrophes as "'", and
// without stress marks ("за́мок").
QString dictionaryForm(const QString &word) {
    QString out = word;
    out.replace(QChar(u'\u2019'), QLatin1Char('\'')).replace(QChar(u'\u02BC'), QLatin1Char('\''));
    out.remove(QChar(u'\u0301')).remove(QChar(u'\u0300'));
    return out;
}

QString withoutYo(QString word) { return word.replace(QChar(u'ё'), QChar(u'е')).replace(QChar(u'Ё'), QChar(u'Е')); }

bool hasYo(const QString &word) { return word.contains(QChar(u'ё')) || word.contains(QChar(u'Ё')); }

// Personal and ignored words are compared in this form.
QString key(const QString &word) { return withoutYo(dictionaryForm(word)); }

bool isCapitalised(const QString &word) {
    // "Москва" and a lone capital pass; "МОСКВА" and "iPhone" do not.
    return !word.isEmpty() && word.at(0).isUpper() && word.mid(1) == word.mid(1).toLower();
}

} // namespace

void SpellChecker::setDictionary(Script script, std::shared_ptr<SpellDictionary> dictionary) {
    Slot *slot = slotOf(script);
    if (!slot) return;
    slot->dictionary = std::move(dictionary);
    // Set for a null dictionary too: the script's words then stop being Waiting and count as
    // correct.
    slot->given = true;
    // The answers kept may come from the dictionary just replaced.
    m_known.clear();
}

void SpellChecker::setDictionariesOnDemand(std::function<void(Script)> wanted) { m_wanted = std::move(wanted); }

bool SpellChecker::hasDictionary(Script script) const {
    const Slot *slot = slotOf(script);
    return slot && slot->dictionary;
}

SpellChecker::Slot *SpellChecker::slotOf(Script script) {
    return const_cast<Slot *>(std::as_const(*this).slotOf(script));
}

const SpellChecker::Slot *SpellChecker::slotOf(Script script) const {
    return script == Script::Cyrillic ? &m_cyrillic : script == Script::Latin ? &m_latin : nullptr;
}

bool SpellChecker::waitsFor(Script script) {
    Slot *slot = slotOf(script);
    // Without `m_wanted` nothing is ever Waiting: a script with no dictionary simply goes
    // unchecked.
    if (!slot || slot->given || !m_wanted) return false;
    if (!slot->wanted) {
        // Set before the call, so that a callback that checks words itself does not ask a second
        // time.
        slot->wanted = true;
        m_wanted(script);
    }
    return !slot->given; // `m_wanted` may have given it at once
}

bool SpellChecker::isAccepted(const QString &word) const {
    if (m_accepted.isEmpty()) return false;
    const QString k = key(word);
    if (m_accepted.contains(k)) return true;
    const bool allCapitals = k == k.toUpper();
    // With "кот" accepted, "Кот" and "КОТ" pass here through their small-letter form, while "кОТ"
    // does not.
    return (allCapitals || isCapitalised(k)) && m_accepted.contains(k.toLower());
}

bool SpellChecker::dictionarySays(SpellDictionary &dictionary, const QString &word) {
    const auto known = m_known.constFind(word);
    if (known != m_known.cend()) return *known;
    const QString form = dictionaryForm(word);
    // "ёлка" is asked as written, then as "елка". The reverse is not tried: "елка" is never asked
    // as "ёлка".
    const bool correct = dictionary.isCorrect(form) || (hasYo(form) && dictionary.isCorrect(withoutYo(form)));
    // Emptied whole before the insert, so the cache never holds more than kMaxKnownWords answers.
    if (m_known.size() >= kMaxKnownWords) m_known.clear();
    m_known.insert(word, correct);
    return correct;
}

SpellChecker::Verdict SpellChecker::check(const QString &word) {
    // Comes first, so that an accepted word passes even when it mixes scripts, and does not start
    // the loading of a dictionary.
    if (isAccepted(word)) return Verdict::Correct;
    const Script script = SpellWords::scriptOf(word);
    if (script == Script::Mixed) return Verdict::Misspelt;
    if (waitsFor(script)) return Verdict::Waiting;
    const Slot *slot = slotOf(script);
    // Words of any script but the two have no slot and end here as correct.
    if (!slot || !slot->dictionary) return Verdict::Correct;
    return dictionarySays(*slot->dictionary, word) ? Verdict::Correct : Verdict::Misspelt;
}

QStringList SpellChecker::suggestions(const QString &word) {
    const Script script = SpellWords::scriptOf(word);
    // Asking for suggestions starts the loading too, just as check() does.
    if (waitsFor(script)) return {};
    const Slot *slot = slotOf(script);
    SpellDictionary *dictionary = slot ? slot->dictionary.get() : nullptr;
    if (!dictionary) return {};
    QStringList out;
    for (const QString &s : dictionary->suggestions(dictionaryForm(word))) {
        // Skipped entries do not count towards kMaxSuggestions, as the limit is tested only after
        // a word is added.
        if (s.isEmpty() || s == word || out.contains(s)) continue;
        out << s;
        if (out.size() == kMaxSuggestions) break;
    }
    return out;
}

// The cached answers can stay: check() looks at the accepted words before it reaches them.
void SpellChecker::accept(const QString &word) { m_accepted.insert(key(word)); }

void SpellChecker::accept(const QStringList &words) {
    for (const QString &w : words) accept(w);
}
