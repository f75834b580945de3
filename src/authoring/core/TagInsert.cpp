// The tag pair split and the drop-down menu items.
#include "TagInsert.h"

namespace TagInsert {

Insertion fromCaption(const QString &caption) {
    // Finds the first "/", or -1 when there is none, which leaves the closing part empty.
    const qsizetype slash = caption.indexOf(QLatin1Char('/'));
    Insertion pair;
    if (slash < 0) {
        pair.opening = caption;
    } else {
        // The closing part starts with the character before the "/" (its "<").
        const qsizetype closingStart = std::max<qsizetype>(slash - 1, 0);
        // With "/" at index 4 the cut falls at 3: characters 0 to 2 open and the rest closes. With
        // "/" at index 0 the cut is held at 0, so the opening part is empty.
        pair.opening = caption.left(closingStart);
        pair.closing = caption.mid(closingStart);
    }
    // The marks are removed only after the split, because the cut position counts characters of
    // the caption as given.
    pair.opening.remove(QLatin1Char('&'));
    pair.closing.remove(QLatin1Char('&'));
    return pair;
}

Insertion fixedText(const QString &text) { return {text, QString(), false}; }

namespace {

// Counterpart of fixedText: the selection is kept between the two parts.
Insertion wrap(const QString &opening, const QString &closing) { return {opening, closing, true}; }

// The tags run on across the four menus: 1 to 4 here, 5 to 8 for Para, 9 to 14 for Header and 15
// to 17 for Preform. A tag from another menu's range gives nothing.
std::optional<Insertion> breakItem(int tag) {
    switch (tag) {
    case 1: return fixedText(QStringLiteral("<br clear=\"right\" />"));
    case 2: return fixedText(QStringLiteral("<br clear=\"left\" />"));
    case 3: return fixedText(QStringLiteral("<br clear=\"all\" />"));
    case 4: return wrap(QStringLiteral("<nobr>"), QStringLiteral("</nobr>"));
    default: return std::nullopt;
    }
}

std::optional<Insertion> paraItem(int tag) {
    const char *align = nullptr;
    switch (tag) {
    case 5: align = "left"; break;
    case 6: align = "center"; break;
    case 7: align = "right"; break;
    case 8: align = "justify"; break;
    // Returning here guarantees that align is set when the tag text is built below.
    default: return std::nullopt;
    }
    return wrap(QStringLiteral("<p style=\"text-align: %1\">").arg(QLatin1String(align)), QStringLiteral("</p>"));
}

std::optional<Insertion> headerItem(int tag) {
    if (tag < 9 || tag > 14) return std::nullopt;
    // Tag 9 gives level 1 and tag 14 gives level 6.
    const int level = tag - 8;
    return wrap(QStringLiteral("<h%1>").arg(level), QStringLiteral("</h%1>").arg(level));
}

std::optional<Insertion> preformItem(int tag) {
    int width = 0;
    switch (tag) {
    case 15: width = 80; break;
    case 16: width = 40; break;
    case 17: width = 132; break;
    default: return std::nullopt;
    }
    return wrap(QStringLiteral("<pre width=\"%1\">").arg(width), QStringLiteral("</pre>"));
}

} // namespace

std::optional<Insertion> menuItem(DropDownMenu menu, int tag) {
    switch (menu) {
    case DropDownMenu::Break: return breakItem(tag);
    case DropDownMenu::Para: return paraItem(tag);
    case DropDownMenu::Header: return headerItem(tag);
    case DropDownMenu::Preform: return preformItem(tag);
    }
    return std::nullopt;
}

QString apply(const Insertion &insertion, QStringView selected) {
    // The selection is dropped here; for a text from fixedText the closing part is empty, so the
    // result is the opening part alone.
    if (!insertion.keepsSelection) return insertion.opening + insertion.closing;
    QString out;
    out.reserve(insertion.opening.size() + selected.size() + insertion.closing.size());
    out.append(insertion.opening).append(selected).append(insertion.closing);
    return out;
}

} // namespace TagInsert
