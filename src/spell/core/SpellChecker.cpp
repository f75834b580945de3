// The checker: personal and ignored words, then the dictionary of the script.
#include "SpellChecker.h"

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
    return !word.isEmpty() && word.at(0).isUpper() && word.mid(1) == word.mid(1).toLower();
}

} // namespace

void SpellChecker::setDictionary(Script script, std::shared_ptr<SpellDictionary> dictionary) {
    (script == Script::Cyrillic ? m_cyrillic : m_latin) = std::move(dictionary);
    m_known.clear();
}

bool SpellChecker::hasDictionary(Script script) const { return dictionaryOf(script) != nullptr; }

SpellDictionary *SpellChecker::dictionaryOf(Script script) const {
    return script == Script::Cyrillic ? m_cyrillic.get() : script == Script::Latin ? m_latin.get() : nullptr;
}

bool SpellChecker::isAccepted(const QString &word) const {
    if (m_accepted.isEmpty()) return false;
    const QString k = key(word);
    if (m_accepted.contains(k)) return true;
    const bool allCapitals = k == k.toUpper();
    return (allCapitals || isCapitalised(k)) && m_accepted.contains(k.toLower());
}

bool SpellChecker::dictionarySays(SpellDictionary &dictionary, const QString &word) {
    const auto known = m_known.constFind(word);
    if (known != m_known.cend()) return *known;
    const QString form = dictionaryForm(word);
    const bool correct = dictionary.isCorrect(form) || (hasYo(form) && dictionary.isCorrect(withoutYo(form)));
    if (m_known.size() >= kMaxKnownWords) m_known.clear();
    m_known.insert(word, correct);
    return correct;
}

bool SpellChecker::isCorrect(const QString &word) {
    if (isAccepted(word)) return true;
    const Script script = SpellWords::scriptOf(word);
    if (script == Script::Mixed) return false;
    SpellDictionary *dictionary = dictionaryOf(script);
    return !dictionary || dictionarySays(*dictionary, word);
}

QStringList SpellChecker::suggestions(const QString &word) {
    SpellDictionary *dictionary = dictionaryOf(SpellWords::scriptOf(word));
    if (!dictionary) return {};
    QStringList out;
    for (const QString &s : dictionary->suggestions(dictionaryForm(word))) {
        if (s.isEmpty() || s == word || out.contains(s)) continue;
        out << s;
        if (out.size() == kMaxSuggestions) break;
    }
    return out;
}

void SpellChecker::accept(const QString &word) { m_accepted.insert(key(word)); }

void SpellChecker::accept(const QStringList &words) {
    for (const QString &w : words) accept(w);
}
