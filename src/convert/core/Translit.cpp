// Transliteration and keyboard-layout tables and the walks over them.
#include "Translit.h"

#include <array>
#include <string_view>

namespace Translit {

namespace {

// `latin` must be one or two ASCII characters: the Tables constructor treats whatever is not of
// length 1 as a pair and uses the characters as indexes.
struct TranslitRow {
    char16_t russian;
    std::u16string_view latin;
};

// Table order matters for reading back: the first row with a string wins.
constexpr std::array<TranslitRow, 66> kTranslit{{
    {u'а', u"a"},  {u'б', u"b"},  {u'в', u"v"},  {u'г', u"g"},  {u'д', u"d"},  {u'е', u"e"},  {u'ё', u"yo"},
    {u'ж', u"zh"}, {u'з', u"z"},  {u'и', u"i"},  {u'й', u"y"},  {u'к', u"k"},  {u'л', u"l"},  {u'м', u"m"},
    {u'н', u"n"},  {u'о', u"o"},  {u'п', u"p"},  {u'р', u"r"},  {u'с', u"s"},  {u'т', u"t"},  {u'у', u"u"},
    {u'ф', u"f"},  {u'х', u"h"},  {u'ц', u"c"},  {u'ч', u"ch"}, {u'ш', u"sh"}, {u'щ', u"ch"}, {u'ъ', u"'"},
    {u'ы', u"y"},  {u'ь', u"'"},  {u'э', u"e"},  {u'ю', u"yu"}, {u'я', u"ya"}, {u'А', u"A"},  {u'Б', u"B"},
    {u'В', u"V"},  {u'Г', u"G"},  {u'Д', u"D"},  {u'Е', u"E"},  {u'Ё', u"Yo"}, {u'Ж', u"Zh"}, {u'З', u"Z"},
    {u'И', u"I"},  {u'Й', u"Y"},  {u'К', u"K"},  {u'Л', u"L"},  {u'М', u"M"},  {u'Н', u"N"},  {u'О', u"O"},
    {u'П', u"P"},  {u'Р', u"R"},  {u'С', u"S"},  {u'Т', u"T"},  {u'У', u"U"},  {u'Ф', u"F"},  {u'Х', u"X"},
    {u'Ц', u"C"},  {u'Ч', u"Ch"}, {u'Ш', u"Sh"}, {u'Щ', u"Ch"}, {u'Ъ', u"'"},  {u'Ы', u"Y"},  {u'Ь', u"'"},
    {u'Э', u"E"},  {u'Ю', u"Yu"}, {u'Я', u"Ya"},
}};

// Keys paired by position; the Russian row's ё and Ё (positions 65 and 66)
// have no Latin partner.
constexpr std::u16string_view kLatinKeys = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>";
// The order must match kLatinKeys character for character, and letters without a partner must stay
// at the end, since the pairing loop stops at the Latin length.
constexpr std::u16string_view kRussianKeys = u"йцукенгшщзхъфывапролджэячсмитьбюЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮёЁ";
static_assert(kLatinKeys.size() == 64 && kRussianKeys.size() == 66);

// Every character the tables hold lies below U+0460; Latin strings are ASCII.
constexpr char16_t kTableEnd = 0x0460;
// Zero also fills the arrays of Tables by default, so unset entries read as "no partner" and a
// lookup can be tested directly in a condition.
constexpr char16_t kNone = 0;

struct Tables {
    // An empty view marks a character without a Latin string, which translit copies unchanged.
    std::array<std::u16string_view, kTableEnd> toLatin{};
    // The Russian letter of each one- and two-letter Latin string, the first
    // row winning; kNone where no row has the string.
    std::array<char16_t, 128> fromLatinSingle{};
    // The pair a, b sits at a * 128 + b: "ch" is 99 * 128 + 104 = 12776.
    std::array<char16_t, 128 * 128> fromLatinPair{};
    std::array<char16_t, kTableEnd> russianToLatin{};
    std::array<char16_t, kTableEnd> latinToRussian{};

    Tables() {
        // "y" belongs to both й and ы: ы is stored first on the way back and й then replaces it,
        // so "y" reads back as й.
        for (auto it = kTranslit.rbegin(); it != kTranslit.rend(); ++it) {
            toLatin[it->russian] = it->latin;
            // Walking backwards lets the earlier row overwrite the later one.
            if (it->latin.size() == 1)
                fromLatinSingle[it->latin[0]] = it->russian;
            else
                fromLatinPair[it->latin[0] * 128 + it->latin[1]] = it->russian;
        }
        for (std::size_t i = 0; i < kLatinKeys.size(); ++i) {
            russianToLatin[kRussianKeys[i]] = kLatinKeys[i];
            latinToRussian[kLatinKeys[i]] = kRussianKeys[i];
        }
    }
};

// Built on the first call and constant afterwards, so the conversions share one copy.
const Tables &tables() {
    static const Tables t;
    return t;
}

// The bound check keeps characters beyond the table, surrogate halves among them, from indexing
// past the array; the callers then leave them unchanged.
char16_t lookup(const std::array<char16_t, kTableEnd> &map, char16_t c) { return c < kTableEnd ? map[c] : kNone; }

char16_t latinSingle(char16_t c) { return c < 128 ? tables().fromLatinSingle[c] : kNone; }

char16_t latinPair(char16_t a, char16_t b) { return a < 128 && b < 128 ? tables().fromLatinPair[a * 128 + b] : kNone; }

// `map` turns one UTF-16 unit into exactly one, so the result has the length of the input and the
// loop fills the whole uninitialised buffer.
template <typename Map> QString mapKeys(QStringView text, Map map) {
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (QChar ch : text) *dst++ = QChar(map(ch.unicode()));
    return out;
}

} // namespace

QString translit(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const std::u16string_view latin = c < kTableEnd ? tables().toLatin[c] : std::u16string_view{};
        if (latin.empty())
            out += ch;
        else
            out.append(reinterpret_cast<const QChar *>(latin.data()), latin.size());
    }
    return out;
}

// Goes left to right and takes a pair whenever one matches: "zhuk" is read as "zh", "u", "k" and
// gives жук.
QString detranslit(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        if (i + 1 < text.size()) {
            // The pair wins even where the text came from two letters: translit turns йо into
            // "yo", which comes back as ё. The last character has no successor and skips this
            // test.
            if (const char16_t letter = latinPair(c, text.at(i + 1).unicode())) {
                out += QChar(letter);
                i += 2;
                continue;
            }
        }
        const char16_t letter = latinSingle(c);
        out += QChar(letter ? letter : c);
        ++i;
    }
    return out;
}

QString russianToLatin(QStringView text) {
    return mapKeys(text, [](char16_t c) {
        const char16_t latin = lookup(tables().russianToLatin, c);
        return latin ? latin : c;
    });
}

// Punctuation on letter keys changes too: "," becomes б and "." becomes ю.
QString latinToRussian(QStringView text) {
    return mapKeys(text, [](char16_t c) {
        const char16_t russian = lookup(tables().latinToRussian, c);
        return russian ? russian : c;
    });
}

// The Russian map has only Cyrillic keys and the Latin map only ASCII ones, so no character
// matches both and the order of the lookups does not matter. "ghbdtn" becomes привет, while
// Russian letters in the same text turn Latin.
QString convertLayout(QStringView text) {
    return mapKeys(text, [](char16_t c) {
        if (const char16_t latin = lookup(tables().russianToLatin, c)) return latin;
        const char16_t russian = lookup(tables().latinToRussian, c);
        return russian ? russian : c;
    });
}

} // namespace Translit
