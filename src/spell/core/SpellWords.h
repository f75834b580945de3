// The words of a text that the spelling checker looks at, found in UTF-8
// bytes as the editor holds them, and the script that picks a word's
// dictionary.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace SpellWords {

// Offsets and lengths are bytes of the UTF-8 text given; `text` is the word.
struct Word {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
};

// The runs of letters worth checking. A word is a run of letters (and
// combining marks) with apostrophes or hyphens only between letters; a
// hyphen between letters of two scripts ends one word and starts the next.
// Passed over: words touching a digit or an underscore ("mp3", "snake_case"),
// words right after a backslash ("\n", "\section"), one-letter words,
// abbreviations in capitals of up to five letters ("HTTP", "ГОСТ"), words
// with a capital after a small letter ("getValue", "iPhone"), and every
// word of a space-separated token that is an address, a mail address or a
// dotted name ("http://...", "www.x.ru", "a@b.ru", "os.path"). Bytes that
// are not UTF-8 are neither letters nor words.
std::vector<Word> split(QByteArrayView utf8);

enum class Script { Latin, Cyrillic, Mixed, Other };
// The script of the word's letters: Mixed when they come from more than one
// (a Latin "p" in a Russian word), Other for any script but the two.
Script scriptOf(const QString &word);

} // namespace SpellWords
