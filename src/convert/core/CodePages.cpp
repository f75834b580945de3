// Byte <-> character lookups of the single-byte code pages, each built once.
#include "CodePages.h"

#include "Cp1251.h"

#include <mutex>
#include <vector>

namespace CodePages {

namespace {

constexpr int kPages = 5; // every character of them lies below kReverseSize

std::array<char16_t, 256> build(CodePage page) {
    std::array<char16_t, 256> t;
    for (int b = 0; b < 128; ++b) t[b] = char16_t(b);
    const std::array<char16_t, 128> *upper = nullptr;
    switch (page) {
    case CodePage::Windows1251:
        for (int b = 128; b < 256; ++b) t[b] = Cp1251::toUnicode(static_cast<unsigned char>(b)).unicode();
        return t;
    case CodePage::Koi8R: upper = &Tables::kKoi8R; break;
    case CodePage::Dos866: upper = &Tables::kCp866; break;
    case CodePage::Iso88595: upper = &Tables::kIso88595; break;
    case CodePage::MacCyrillic: upper = &Tables::kMacCyrillic; break;
    }
    for (int b = 128; b < 256; ++b) t[b] = (*upper)[b - 128];
    return t;
}

struct Lookups {
    std::array<std::array<char16_t, 256>, kPages> forward;
    Lookups() {
        for (int p = 0; p < kPages; ++p) forward[p] = build(CodePage(p));
    }
};

const Lookups &lookups() {
    static const Lookups instance;
    return instance;
}

// A page's table from characters to bytes, made when the page is first
// written (24 KB each): reading a file needs none of them.
const short *reverseOf(CodePage page) {
    static std::array<std::vector<short>, kPages> tables;
    static std::array<std::once_flag, kPages> made;
    const int p = int(page);
    std::call_once(made[p], [p] {
        std::vector<short> &t = tables[p];
        t.assign(kReverseSize, -1);
        for (int b = 0; b < 256; ++b) t[lookups().forward[p][b]] = short(b);
    });
    return tables[p].data();
}

} // namespace

const std::array<char16_t, 256> &toUnicode(CodePage page) { return lookups().forward[int(page)]; }

const short *reverseTable(CodePage page) { return reverseOf(page); }

int fromUnicode(CodePage page, char32_t ch) { return ch < kReverseSize ? reverseOf(page)[ch] : -1; }

} // namespace CodePages
