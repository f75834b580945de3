// The single-byte code pages of Cyrillic text files: the character of every
// byte and the byte of every character they hold.
#pragma once

#include <array>

enum class CodePage { Windows1251, Koi8R, Dos866, Iso88595, MacCyrillic };

namespace CodePages {

// The characters of bytes 0x80..0xFF (the lower half is ASCII in all of
// them); generated from the system's tables, one-to-one.
namespace Tables {
extern const std::array<char16_t, 128> kKoi8R;
extern const std::array<char16_t, 128> kCp866;
extern const std::array<char16_t, 128> kIso88595;
extern const std::array<char16_t, 128> kMacCyrillic;
} // namespace Tables

// The character of every byte: 256 distinct characters, so every byte
// survives a round trip (Windows-1251's unassigned 0x98 reads as U+0098).
const std::array<char16_t, 256> &toUnicode(CodePage page);

// The byte of a character, or -1 when the page lacks it.
int fromUnicode(CodePage page, char32_t ch);

// The same as a table for loops: the byte of every character below
// kReverseSize, -1 where the page lacks it.
constexpr char32_t kReverseSize = 0x3000;
const short *reverseTable(CodePage page);

} // namespace CodePages
