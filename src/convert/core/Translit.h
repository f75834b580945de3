// Transliteration of Russian text to Latin letters and back, and repair of
// text typed in the wrong keyboard layout (QWERTY <-> ЙЦУКЕН, key by key).
#pragma once

#include <QString>
#include <QStringView>

namespace Translit {

// Each Russian letter becomes its Latin string (one or two letters); every
// other character passes through.
QString translit(QStringView text);

// Reads Latin strings back, a two-letter string before a single letter; where
// several letters share a string the first in alphabet order, small letters
// before capitals, wins ("ch" gives ч, "'" gives ъ).
QString detranslit(QStringView text);

// Russian keys to the Latin keys in the same place; ё and Ё have no partner
// and stay.
QString russianToLatin(QStringView text);
// Latin keys to the Russian keys in the same place.
QString latinToRussian(QStringView text);
// Both directions in one pass ("Convert").
QString convertLayout(QStringView text);

} // namespace Translit
