// The tag insertion rules of the tag tool bars and tag menus: how a tag pair
// caption splits into its opening and closing part, and what the items of
// the four drop-down menus insert.
#pragma once

#include <QString>
#include <optional>

namespace TagInsert {

// What a command puts in place of the selection: `opening`, then the
// selected text itself when `keepsSelection` (a wrap), then `closing`.
// Without `keepsSelection` the selected text is lost, as when typing over it.
struct Insertion {
    QString opening;
    QString closing;
    bool keepsSelection = true;
    bool operator==(const Insertion &) const = default;
};

// The pair a tag pair caption carries. The caption splits at its first "/",
// whatever it belongs to: the opening part ends two characters before it,
// the closing part starts at the character before it ("<p></p>" gives "<p>"
// and "</p>"). Without "/" the whole caption opens and nothing closes; a
// leading "/" gives an empty opening part. Every "&" of both parts is
// removed afterwards (menus add accelerator marks to captions).
Insertion fromCaption(const QString &caption);

// A fixed text that replaces the selection ("<br />", "&nbsp;", ...).
Insertion fixedText(const QString &text);

// The drop-down menus of the tag bar: their items carry numeric tags.
enum class DropDownMenu { Break, Para, Header, Preform };

// What the item with `tag` of `menu` inserts; nothing for a tag that menu
// does not have. These texts are fixed: no "&" is removed from them.
std::optional<Insertion> menuItem(DropDownMenu menu, int tag);

// The text that replaces a selection `selected` (one pass, no copies beyond
// the result).
QString apply(const Insertion &insertion, QStringView selected);

} // namespace TagInsert
