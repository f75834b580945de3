// HTML text utilities: single walks over the text, so a selection of any size
// costs one pass.
#include "HtmlText.h"

#include <QHash>

#include <array>
#include <string_view>

namespace HtmlText {

namespace {

// The order in which replacing reference by reference over the whole text
// would apply the table; only the place of "&amp;" between the named
// references and the small letters changes a result.
enum class Stage { Capital, Named, Ampersand, Small };

// The value type of the decoding table. The stage is kept beside the character so that codesToText
// can pick out "&amp;" and smallLetterAfterAmpersand can accept small letters alone.
struct Reference {
    QChar character;
    Stage stage;
};

struct NamedReference {
    char16_t character;
    std::u16string_view name;
};

// Both directions are filled from this one list, so each character and each name must stay unique:
// a later duplicate would overwrite the earlier entry in the hash. A name longer than
// kMaxReferenceLength would still be written but not be read back.
constexpr std::array<NamedReference, 12> kNamed{{
    {u' ', u"&nbsp;"},
    {u'<', u"&lt;"},
    {u'>', u"&gt;"},
    {u'"', u"&quot;"},
    {u'™', u"&trade;"},
    {u'©', u"&copy;"},
    {u'®', u"&reg;"},
    {u'§', u"&sect;"},
    {u'«', u"&laquo;"},
    {u'±', u"&plusmn;"},
    {u'№', u"&sup1;"},
    {u'»', u"&raquo;"},
}};

// The longest reference of the table, "&plusmn;".
constexpr qsizetype kMaxReferenceLength = 8;

// Ё (U+0401) lies outside the unbroken run А to Я, hence its own test; ё (U+0451) is the same case
// below.
bool isRussianCapital(char16_t c) { return (c >= 0x0410 && c <= 0x042F) || c == 0x0401; }
bool isRussianSmall(char16_t c) { return (c >= 0x0430 && c <= 0x044F) || c == 0x0451; }

// Decimal form: А (U+0410) gives "&#1040;". The letters used here run from 1025 to 1105, so their
// references are seven characters long and fit kMaxReferenceLength.
QString numericReference(char16_t c) { return QStringLiteral("&#") + QString::number(int(c)) + u';'; }

// Two hashes that mirror each other except for "&amp;", which is known to the decoding side alone.
struct ReferenceTables {
    QHash<char16_t, QString> toReference;
    QHash<QString, Reference> fromReference;

    ReferenceTables() {
        // The range spans Ё (0401) to ё (0451); the other Cyrillic characters in it are skipped
        // and so pass through both conversions unchanged.
        for (char16_t c = 0x0400; c < 0x0460; ++c) {
            if (!isRussianCapital(c) && !isRussianSmall(c)) continue;
            const QString ref = numericReference(c);
            toReference.insert(c, ref);
            fromReference.insert(ref, {QChar(c), isRussianCapital(c) ? Stage::Capital : Stage::Small});
        }
        for (const NamedReference &named : kNamed) {
            const QString ref = QString::fromUtf16(named.name.data(), named.name.size());
            toReference.insert(named.character, ref);
            fromReference.insert(ref, {QChar(named.character), Stage::Named});
        }
        // Not added to toReference: textToCodes leaves "&" as it is, so references already in its
        // input are not escaped a second time.
        fromReference.insert(QStringLiteral("&amp;"), {QChar(u'&'), Stage::Ampersand});
    }
};

const ReferenceTables &referenceTables() {
    // Built on the first call and constant afterwards, which is why referenceAt may hand out
    // pointers into the hash.
    static const ReferenceTables tables;
    return tables;
}

// The table reference starting at `pos` (which holds "&"), and its length.
std::pair<const Reference *, qsizetype> referenceAt(QStringView text, qsizetype pos) {
    // Bounding the search keeps the walk linear: a stray "&" costs at most seven looks ahead, even
    // in a long text without ";".
    const qsizetype end = std::min(text.size(), pos + kMaxReferenceLength);
    for (qsizetype k = pos + 1; k < end; ++k) {
        const QChar ch = text.at(k);
        // No reference holds a second "&", so the search stops and the caller copies the first
        // one. In "&&lt;" the walk then finds "&lt;" at the next position.
        if (ch == u'&') break;
        if (ch != u';') continue;
        const auto &table = referenceTables().fromReference;
        const auto it = table.constFind(text.sliced(pos, k - pos + 1).toString());
        // Each table entry has its single ";" at the end, so when the first ";" gives no match a
        // later one cannot either.
        if (it == table.cend()) break;
        return {&*it, k - pos + 1};
    }
    return {nullptr, 0};
}

// A small letter whose reference is "&" followed by the text at `pos`: what an
// "&amp;" in front of that text turns into once "&amp;" has been replaced.
std::pair<QChar, qsizetype> smallLetterAfterAmpersand(QStringView text, qsizetype pos) {
    // One less than the full length, because the leading "&" comes from the decoded "&amp;" and is
    // not in the text here.
    const qsizetype end = std::min(text.size(), pos + kMaxReferenceLength - 1);
    for (qsizetype k = pos; k < end; ++k) {
        const QChar ch = text.at(k);
        if (ch == u'&') break;
        if (ch != u';') continue;
        const QString candidate = u'&' + text.sliced(pos, k - pos + 1).toString();
        const auto &table = referenceTables().fromReference;
        const auto it = table.constFind(candidate);
        // Capitals and named references are refused because their turn comes before "&amp;": an
        // "&lt;" that only appears through "&amp;" has to stay. The length counts the characters
        // after "&amp;", so "#1072;" gives 6.
        if (it != table.cend() && it->stage == Stage::Small) return {it->character, k - pos + 1};
        break;
    }
    return {QChar(), 0};
}

enum class TagCase { Upper, Lower };

// Letters outside ASCII, such as Russian ones in an attribute value, come back unchanged.
QChar asciiCase(QChar ch, TagCase tagCase) {
    const char16_t c = ch.unicode();
    if (tagCase == TagCase::Upper && c >= u'a' && c <= u'z') return QChar(char16_t(c - 32));
    if (tagCase == TagCase::Lower && c >= u'A' && c <= u'Z') return QChar(char16_t(c + 32));
    return ch;
}

// Everything before `p` has already been written to `out`. Each round copies the text up to the
// next "<", then the tag or comment, and moves `p` behind it; "<b>x</b>" becomes "<B>x</B>" in two
// rounds.
QString convertTags(QStringView text, TagCase tagCase) {
    QString out;
    out.reserve(text.size());
    qsizetype p = 0;
    while (p < text.size()) {
        const qsizetype open = text.indexOf(u'<', p);
        if (open < 0) break;
        out += text.sliced(p, open - p);
        // Comments are tested before tags because they may contain ">" and whole tags; the search
        // for a plain ">" would end them too early.
        if (text.sliced(open).startsWith(u"<!--")) {
            const qsizetype close = text.indexOf(u"-->", open);
            if (close < 0) {
                // The text in front of the "<" is already written, so `p` moves up to the "<";
                // otherwise the final copy would write that text twice.
                p = open;
                break;
            }
            p = close + 3;
            out += text.sliced(open, p - open);
            continue;
        }
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0) {
            p = open;
            break;
        }
        for (qsizetype k = open; k <= close; ++k) out += asciiCase(text.at(k), tagCase);
        p = close + 1;
    }
    out += text.sliced(std::min(p, text.size()));
    return out;
}

int hexValue(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The byte written by two hexadecimal digits at `pos`, or -1.
int hexByte(QStringView text, qsizetype pos) {
    const int high = hexValue(text.at(pos));
    const int low = hexValue(text.at(pos + 1));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

// Each input character is looked at once and the output is not read again, so the "&" of an
// inserted "&lt;" is not escaped in turn.
QString textToHtml(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        // The CR is kept behind the tag and a following LF is copied by the default case: CR LF
        // becomes "<br />" CR LF, while a lone LF gets no tag.
        case u'\r': out += u"<br />\r"; break;
        default: out += ch;
        }
    }
    return out;
}

QString htmlToText(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype p = 0;
    while (p < text.size()) {
        const qsizetype open = text.indexOf(u'<', p);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
        // Covers both a missing "<" and a missing ">". Nothing of this round has been copied yet,
        // so `p` still marks the start of the rest and needs no reset as in convertTags.
        if (close < 0) break;
        out += text.sliced(p, open - p);
        p = close + 1;
    }
    out += text.sliced(std::min(p, text.size()));
    return out;
}

QString tagsToUpperCase(QStringView text) { return convertTags(text, TagCase::Upper); }

QString tagsToLowerCase(QStringView text) { return convertTags(text, TagCase::Lower); }

QString textToCodes(QStringView text) {
    const auto &table = referenceTables().toReference;
    QString out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        const auto it = table.constFind(ch.unicode());
        if (it == table.cend())
            out += ch;
        else
            out += *it;
    }
    return out;
}

QString codesToText(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    // The walk consumes input only and never looks at what it has written, so a decoded "&" cannot
    // start a new reference, except for the small letters handled explicitly below.
    while (i < text.size()) {
        if (text.at(i) != u'&') {
            out += text.at(i++);
            continue;
        }
        const auto [reference, length] = referenceAt(text, i);
        if (!reference) {
            out += text.at(i++);
            continue;
        }
        i += length;
        // For "&amp;#1072;" the five characters of "&amp;" are passed, then six more are used and
        // а is written. For "&amp;lt;" nothing more is used: "&" is written here and "lt;" is
        // copied as plain text.
        if (reference->stage == Stage::Ampersand) {
            const auto [letter, used] = smallLetterAfterAmpersand(text, i);
            if (used > 0) {
                out += letter;
                i += used;
                continue;
            }
        }
        out += reference->character;
    }
    return out;
}

QString hexToColor(QStringView text) {
    // The length check must come first: it keeps the pairs read at 1, 3 and 5 inside the text.
    if (text.size() != 7 || text.at(0) != u'#') return QStringLiteral("0");
    const int red = hexByte(text, 1);
    const int green = hexByte(text, 3);
    const int blue = hexByte(text, 5);
    if (red < 0 || green < 0 || blue < 0) return QStringLiteral("0");
    // Red ends up in the low byte: "#FF8000" has red 255, green 128 and blue 0, which gives 128 *
    // 256 + 255 = 33023.
    return QString::number((blue << 16) | (green << 8) | red);
}

} // namespace HtmlText
