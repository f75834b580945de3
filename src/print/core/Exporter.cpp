/*
 * Numbers colours on first use; the hash finds repeats, the list keeps their order.
 */
#include "Exporter.h"

int ColourTable::indexOf(Rgb colour) {
    const quint32 key = colour.value;
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) return it.value();
    m_colours << colour;
    // The size after appending is the number, so the first colour gets 1.
    const int index = int(m_colours.size());
    m_index.insert(key, index);
    return index;
}
