// The code pages behind TCodeChanger, the byte-count detector and the two
// repair tables.
#include "CodeChanger.h"

#include "Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_X86_DISPATCH
#endif

namespace {

// The KOI8-R and Macintosh tables have no byte for this character, which is why the conversions
// below treat it apart from the letters.
constexpr char16_t kNumero = 0x2116;

// The characters Change moves: А..я, Ё, ё and №.
constexpr bool isConvertible(char16_t ch) {
    // Characters outside this set keep their byte in eightBitMap, even when the other table holds
    // them at another place.
    return (ch >= 0x0410 && ch <= 0x044F) || ch == 0x0401 || ch == 0x0451 || ch == kNumero;
}

// Characters of bytes 0x80..0xFF in code page 866.
constexpr char16_t kOemHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Characters of bytes 0x80..0xFF in KOI8-R.
constexpr char16_t kKoi8High[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580, 0x2584,
    0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248, 0x2264, 0x2265,
    0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555,
    0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E, 0x255F, 0x2560, 0x2561, 0x0401,
    0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9, 0x044E,
    0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C,
    0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437,
    0x0448, 0x044D, 0x0449, 0x0447, 0x044A, 0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422,
    0x0423, 0x0416, 0x0412, 0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

// One 8-bit table: the character of every byte and the way back.
class CodePage {
public:
    CodePage() {
        // Every byte starts as the character of the same number, so the builders below set only
        // what differs and ASCII stays itself in each table.
        for (int b = 0; b < 256; ++b) m_chars[b] = char16_t(b);
    }

    char16_t charOf(unsigned char byte) const { return m_chars[byte]; }
    void set(unsigned char byte, char16_t ch) { m_chars[byte] = ch; }

    // Call once all bytes are set.
    void index() {
        // byteOf searches this sorted copy, so a set() after index() would change charOf but not
        // the way back.
        for (int b = 0; b < 256; ++b) m_reverse[b] = {m_chars[b], uint8_t(b)};
        std::sort(m_reverse.begin(), m_reverse.end());
    }

    // The byte of a character, or -1 when the table has none.
    int byteOf(char16_t ch) const {
        // Pairs sort by character and then by byte, so searching with byte 0 lands on the first
        // entry of the character, and on the lowest byte if several share it.
        auto it = std::lower_bound(m_reverse.begin(), m_reverse.end(), std::pair<char16_t, uint8_t>{ch, 0});
        return it != m_reverse.end() && it->first == ch ? it->second : -1;
    }

private:
    std::array<char16_t, 256> m_chars{};
    std::array<std::pair<char16_t, uint8_t>, 256> m_reverse{};
};

CodePage makeFromHighHalf(const char16_t (&high)[128]) {
    CodePage page;
    for (int b = 0x80; b < 0x100; ++b) page.set(b, high[b - 0x80]);
    return page;
}

CodePage makeWin1251() {
    CodePage page;
    for (int b = 0x80; b < 0x100; ++b) page.set(b, Cp1251::toUnicode(b).unicode());
    return page;
}

CodePage makeIso() {
    CodePage page; // 0x80..0xA0 are U+0080..U+00A0
    // The Cyrillic block runs in step with the bytes: 0xB0 gives 0x0401 + 0x0F = U+0410 (А) and
    // 0xF1 gives 0x0401 + 0x50 = U+0451 (ё). The three bytes that break the run are set afterwards
    // and must stay behind this loop.
    for (int b = 0xA1; b < 0x100; ++b) page.set(b, char16_t(0x0401 + (b - 0xA1)));
    page.set(0xAD, 0x00AD);
    page.set(0xF0, kNumero);
    page.set(0xFD, 0x00A7);
    return page;
}

// The editor's own Macintosh layout; bytes that hold no letter read as
// U+0080..U+00FF so that they survive a trip through UTF-16.
CodePage makeMac() {
    CodePage page;
    // The small letters do not follow the capitals in one run: а and б sit apart at 0xFF and 0xF0,
    // в..п fill 0xA2..0xAF and р..я fill 0xE0..0xEF.
    for (int i = 0; i < 32; ++i) page.set(0x80 + i, char16_t(0x0410 + i)); // А..Я
    page.set(0xFF, 0x0430);                                                // а
    page.set(0xF0, 0x0431);                                                // б
    for (int i = 0; i < 14; ++i) page.set(0xA2 + i, char16_t(0x0432 + i)); // в..п
    for (int i = 0; i < 16; ++i) page.set(0xE0 + i, char16_t(0x0440 + i)); // р..я
    page.set(0xFC, 0x0401);                                                // Ё
    page.set(0xF1, 0x0451);                                                // ё
    return page;
}

const CodePage &codePage(TCodeTable table) {
    // Built once on the first call and kept for the whole run, so the references handed out stay
    // valid. The order of the entries must match the numeric values of TCodeTable, which index the
    // array; the plain CodePage{} is an identity table.
    static const std::array<CodePage, 6> pages = [] {
        std::array<CodePage, 6> p{
            makeFromHighHalf(kOemHigh), makeWin1251(), makeFromHighHalf(kKoi8High), makeIso(), CodePage{}, makeMac()};
        for (auto &page : p) page.index();
        return p;
    }();
    return pages[table];
}

using ByteMap = std::array<unsigned char, 256>;

ByteMap identityMap() {
    ByteMap map{};
    for (int b = 0; b < 256; ++b) map[b] = uint8_t(b);
    return map;
}

// Goes from a source byte to its character and on to the destination byte. Windows-1251 0xE0 is а
// (U+0430), which KOI8-R holds at 0xC1, so map[0xE0] becomes 0xC1. Bytes whose character is not
// convertible, or has no target, keep the identity value.
ByteMap eightBitMap(TCodeTable source, TCodeTable dest) {
    const CodePage &from = codePage(source);
    const CodePage &to = codePage(dest);
    ByteMap map = identityMap();
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = from.charOf(b);
        if (!isConvertible(ch)) continue;
        const int target = to.byteOf(ch);
        if (target >= 0)
            map[b] = uint8_t(target);
        else if (ch == kNumero && dest == ctKoi8R)
            map[b] = 'N';
    }
    return map;
}

QByteArray eightBitToUtf16(const QByteArray &text, TCodeTable source) {
    const CodePage &from = codePage(source);
    // Two bytes for the FF FE mark and two for each input byte, low byte first. An empty text
    // therefore yields the mark alone. Unlike eightBitMap, this translates every byte through the
    // table, not just the convertible characters.
    QByteArray out(2 + 2 * text.size(), Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    *dst++ = 0xFF;
    *dst++ = 0xFE;
    for (char c : text) {
        const char16_t ch = from.charOf(static_cast<unsigned char>(c));
        *dst++ = uint8_t(ch & 0xFF);
        *dst++ = uint8_t(ch >> 8);
    }
    return out;
}

QByteArray utf16ToEightBit(const QByteArray &text, TCodeTable dest) {
    const CodePage &to = codePage(dest);
    const auto *src = reinterpret_cast<const unsigned char *>(text.constData());
    qsizetype size = text.size();
    // The mark is optional on input and is dropped so that it does not turn into a '?'.
    if (size >= 2 && src[0] == 0xFF && src[1] == 0xFE) {
        src += 2;
        size -= 2;
    }
    // Rounding up leaves room for an odd final byte, which the loop reads as a unit with a zero
    // high byte: 5 bytes give 3 characters.
    QByteArray out((size + 1) / 2, Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < size; i += 2) {
        const char16_t unit = char16_t(src[i] | (i + 1 < size ? src[i + 1] << 8 : 0));
        // A character the table lacks becomes '?', and each half of a surrogate pair is a unit of
        // its own, so such a pair gives two.
        const int b = to.byteOf(unit);
        *dst++ = b >= 0 ? char(b) : unit == kNumero ? 'N' : '?';
    }
    return out;
}

// Repair tables: every byte from 0x80 up to its Windows-1251 byte.
ByteMap koi8RepairMap() {
    // The single assignments after this call replace entries it left at identity, so they must
    // follow it. Bytes not named there and not convertible stay as they are.
    ByteMap map = eightBitMap(ctKoi8R, ctWin1251); // the letters 0xC0..0xFF, ё and Ё
    map[0x9C] = 0xB0;                              // °
    map[0x9E] = 0xB7;                              // ·
    map[0x9A] = 0xDA;
    map[0xA4] = 0xBA;
    map[0xA7] = 0xBF;
    map[0xB0] = 0x9C;
    map[0xB4] = 0xAA;
    map[0xB7] = 0xAF;
    map[0xBF] = 0xB9;
    return map;
}

ByteMap dosRepairMap() {
    const CodePage &oem = codePage(ctOem);
    const CodePage &win = codePage(ctWin1251);
    ByteMap map = identityMap();
    // There is no branch for a missing character: -1 would be stored as 0xFF. The ranges passed in
    // therefore hold only bytes whose character Windows-1251 has, and 0xF9, 0xFB, 0xFE and 0xFF
    // are left to the assignments below.
    auto publish = [&](int b) { map[b] = uint8_t(win.byteOf(oem.charOf(b))); };
    for (int b = 0x80; b <= 0xAF; ++b) publish(b);
    for (int b = 0xE0; b <= 0xF8; ++b) publish(b);
    for (int b : {0xFA, 0xFC, 0xFD}) publish(b);

    // Together with the published bytes, these lists cover all of 0x80..0xFF, so the identity
    // start remains in force for ASCII only.
    auto assign = [&](std::initializer_list<int> bytes, unsigned char to) {
        for (int b : bytes) map[b] = to;
    };
    assign({0xB0, 0xB1, 0xB2}, ' ');                                      // shades
    assign({0xB3, 0xB4, 0xB5, 0xB6, 0xB9, 0xBA, 0xC6, 0xC7, 0xCC}, 0xA6); // vertical lines
    assign({0xB7, 0xB8, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC3, 0xC5, 0xC8,
            0xC9, 0xCE, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA},
           '+');                                                               // corners, crossings
    assign({0xC1, 0xC2, 0xC4, 0xCA, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2}, '-'); // horizontal lines
    assign({0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFB, 0xFE, 0xFF}, '_');             // blocks
    map[0xF9] = 0xB7;                                                          // ∙ to ·
    return map;
}

// Four independent lookups per step keep the loads in flight together.
void mapScalar(const unsigned char *src, unsigned char *dst, qsizetype size, const ByteMap &map) {
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        // All four bytes are read before the first is written, so `src` and `dst` may be the same
        // buffer, as RepairCodeTable needs.
        const unsigned char a = map[src[i]], b = map[src[i + 1]], c = map[src[i + 2]], d = map[src[i + 3]];
        dst[i] = a;
        dst[i + 1] = b;
        dst[i + 2] = c;
        dst[i + 3] = d;
    }
    for (; i < size; ++i) dst[i] = map[src[i]];
}

#ifdef VELMORA_X86_DISPATCH
// For maps that keep ASCII: 32 bytes per step, the upper half of the map
// looked up as eight 16-entry shuffles selected by the high nibble. Returns
// how many bytes it mapped.
__attribute__((target("avx2"))) qsizetype mapAvx2(const unsigned char *src, unsigned char *dst, qsizetype size,
                                                  const ByteMap &map) {
    __m256i upper[8];
    for (int k = 0; k < 8; ++k)
        upper[k] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(map.data() + 0x80 + 16 * k)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        const __m256i low = _mm256_and_si256(v, nibble);
        // The shift works on 16-bit lanes and pulls bits of the neighbouring byte in, so the mask
        // is needed to leave a clean high nibble.
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        // Bytes from 0x80 up are negative as signed values and are cleared here, while ASCII is
        // copied without consulting the map. The lookups then fill the cleared lanes.
        __m256i out = _mm256_andnot_si256(_mm256_cmpgt_epi8(_mm256_setzero_si256(), v), v);
        for (int k = 0; k < 8; ++k) {
            // Each high byte matches exactly one round: 0xE3 has high nibble 14, so k = 6 picks
            // the row for 0xE0..0xEF and the low nibble 3 its entry. ASCII nibbles are below 8 and
            // match none.
            const __m256i selected = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(char(8 + k)));
            out = _mm256_or_si256(out, _mm256_and_si256(selected, _mm256_shuffle_epi8(upper[k], low)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), out);
    }
    return i;
}

// mapAvx2 ignores the lower half of the map, so a map that changes any ASCII byte has to go
// through mapScalar.
bool keepsAscii(const ByteMap &map) {
    for (int b = 0; b < 0x80; ++b)
        if (map[b] != b) return false;
    return true;
}
#endif

void mapInto(const unsigned char *src, unsigned char *dst, qsizetype size, const ByteMap &map) {
#ifdef VELMORA_X86_DISPATCH
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && keepsAscii(map)) {
        // The vector part handles whole blocks of 32 and the scalar part the remainder: of 100
        // bytes, 96 are done here and 4 below.
        const qsizetype done = mapAvx2(src, dst, size, map);
        src += done;
        dst += done;
        size -= done;
    }
#endif
    mapScalar(src, dst, size, map);
}

QByteArray mapBytes(const QByteArray &text, const ByteMap &map) {
    QByteArray out(text.size(), Qt::Uninitialized);
    mapInto(reinterpret_cast<const unsigned char *>(text.constData()), reinterpret_cast<unsigned char *>(out.data()),
            text.size(), map);
    return out;
}

// Byte counts of the detector: D code page 866 letters, W Windows-1251 small
// letters, K KOI8-R small letters.
struct Counts {
    qsizetype d = 0, w = 0, k = 0;

    void add(unsigned char b) {
        // The cast wraps bytes below the start to large values, so one comparison tests both ends:
        // 0x20 - 0x80 becomes 0xA0, which is not below 0x30. The sets overlap, and a byte in
        // 0xE0..0xEF counts for both d and w.
        d += uint8_t(b - 0x80) < 0x30 || uint8_t(b - 0xE0) < 0x10;
        w += b == 0xB8 || b >= 0xE0;
        k += uint8_t(b - 0xC0) < 0x20;
    }
};

#ifdef __SSE2__
// 0xFF in each lane whose byte lies in lo..lo+count-1.
inline __m128i inRange(__m128i v, char lo, char count) {
    const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(lo));
    // SSE2 has no unsigned "less than" for bytes. A shifted value equals its minimum with count -
    // 1 exactly when it is not above it.
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(char(count - 1))), shifted);
}

qsizetype laneSum(__m128i lanes) {
    // The sum of differences against zero adds up each half of eight lanes separately, so the two
    // partial sums are joined afterwards.
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}

// Counts 16 bytes at a time in 8-bit lanes, emptied into the totals before
// they can overflow.
const unsigned char *countVectorised(const unsigned char *p, const unsigned char *end, Counts &counts) {
    const __m128i smallWinYo = _mm_set1_epi8(char(0xB8));
    const __m128i winSmallStart = _mm_set1_epi8(char(0xE0));
    while (end - p >= 16) {
        __m128i d = _mm_setzero_si128(), w = d, k = d;
        // A lane grows by at most one each round, so 255 rounds (4080 bytes) is the most it can
        // hold before wrapping to 0.
        for (int round = 0; round < 255 && end - p >= 16; ++round, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i isD = _mm_or_si128(inRange(v, char(0x80), 0x30), inRange(v, char(0xE0), 0x10));
            const __m128i isW =
                _mm_or_si128(_mm_cmpeq_epi8(v, smallWinYo), _mm_cmpeq_epi8(_mm_max_epu8(v, winSmallStart), v));
            const __m128i isK = inRange(v, char(0xC0), 0x20);
            // A true lane is -1: subtracting it adds one.
            d = _mm_sub_epi8(d, isD);
            w = _mm_sub_epi8(w, isW);
            k = _mm_sub_epi8(k, isK);
        }
        counts.d += laneSum(d);
        counts.w += laneSum(w);
        counts.k += laneSum(k);
    }
    // Fewer than 16 bytes are left from here, and the caller must count them with Counts::add.
    return p;
}
#endif

} // namespace

TCodeChanger::TCodeChanger(QObject *owner) : QObject(owner) {}

bool TCodeChanger::Change(QByteArray &text) const {
    // Equal tables return before `text` is touched. It also means that at most one side is ctUtf16
    // below, so eightBitMap gets two 8-bit tables.
    if (m_source == m_dest) return false;
    if (m_dest == ctUtf16)
        text = eightBitToUtf16(text, m_source);
    else if (m_source == ctUtf16)
        text = utf16ToEightBit(text, m_dest);
    else
        text = mapBytes(text, eightBitMap(m_source, m_dest));
    return true;
}

// Returns 2 for code page 866, 1 for KOI8-R and 0 for text to be left as it is; RepairTable takes
// the same numbers.
int DetectCodeTable(QByteArrayView text) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    Counts counts;
#ifdef __SSE2__
    p = countVectorised(p, end, counts);
#endif
    for (; p < end; ++p) counts.add(*p);

    // The word привет in Windows-1251 gives d = 4, w = 6, k = 0 and verdict 0; in code page 866 it
    // gives d = 6, w = 2 and verdict 2. A tie of d and w leaves the text alone, a tie of k and w
    // goes to KOI8-R, and empty or pure ASCII text gives 0.
    if (counts.d >= counts.k) return counts.d > counts.w ? 2 : 0;
    return counts.k >= counts.w ? 1 : 0;
}

const std::array<unsigned char, 256> *RepairTable(int verdict) {
    // Both tables are built on the first call, whatever the verdict, and live until the program
    // ends. Callers get a pointer they must not free, or null for a verdict without a repair.
    static const ByteMap koi8 = koi8RepairMap();
    static const ByteMap dos = dosRepairMap();
    return verdict == 1 ? &koi8 : verdict == 2 ? &dos : nullptr;
}

QByteArray RepairCodeTable(QByteArray text) {
    const ByteMap *map = RepairTable(DetectCodeTable(text));
    if (!map) return text;
    if (!text.isDetached()) return mapBytes(text, *map); // spares the copy a detach would make
    // The buffer has no other owner at this point, so data() makes no copy and the bytes can be
    // mapped in place.
    auto *bytes = reinterpret_cast<unsigned char *>(text.data());
    mapInto(bytes, bytes, text.size(), *map);
    return text;
}
