// Which text of a document the spelling checker reads, by the style the
// document's highlighter gives it: everything without a highlighter; the
// text between the tags of HTML and XML (not tags, attributes, scripts or
// comments), the text and comments of TeX and the words around the links of
// the URI highlighter; and the comments and strings of the programming
// languages. Spelling starts on for the first kinds, off for the last.
#pragma once

#include <bitset>

class QsciLexer;

struct SpellStyles {
    bool onByDefault = true;
    bool everything = true;
    std::bitset<256> checked; // by style number, when not everything

    bool checks(int style) const { return everything || checked.test(size_t(style) & 0xFF); }
};

SpellStyles spellStylesOf(const QsciLexer *lexer);
