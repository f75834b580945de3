// Shortcut text form: key names and modifier prefixes.
#include "ShortcutText.h"

#include <array>
#include <utility>

namespace {

struct NamedKey {
    Qt::Key key;
    const char *name;
};

// Keys with a name of their own; letters, digits, F1 to F24 and the printable
// characters follow a rule instead.
constexpr std::array<NamedKey, 23> kNamedKeys{{
    {Qt::Key_Backspace, "BkSp"},
    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Escape, "Esc"},
    {Qt::Key_Return, "Enter"},
    {Qt::Key_Space, "Space"},
    {Qt::Key_PageUp, "PgUp"},
    {Qt::Key_PageDown, "PgDn"},
    {Qt::Key_End, "End"},
    {Qt::Key_Home, "Home"},
    {Qt::Key_Left, "Left"},
    {Qt::Key_Up, "Up"},
    {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},
    {Qt::Key_Insert, "Ins"},
    {Qt::Key_Delete, "Del"},
    // Keys that have no printable face, by the names keyboards print on them.
    {Qt::Key_Pause, "Pause"},
    {Qt::Key_Print, "PrtSc"},
    {Qt::Key_CapsLock, "CapsLock"},
    {Qt::Key_NumLock, "NumLock"},
    {Qt::Key_ScrollLock, "ScrollLock"},
    {Qt::Key_Menu, "Menu"},
    {Qt::Key_Clear, "Clear"},
    {Qt::Key_Backtab, "Tab"},
}};

constexpr std::array<std::pair<Qt::KeyboardModifier, const char *>, 3> kModifiers{{
    {Qt::ShiftModifier, "Shift+"},
    {Qt::ControlModifier, "Ctrl+"},
    {Qt::AltModifier, "Alt+"},
}};

QString keyName(Qt::Key key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return QStringLiteral("F%1").arg(int(key) - int(Qt::Key_F1) + 1);
    // Enter of the number pad writes as Enter: the two are one key here.
    if (key == Qt::Key_Enter) return QStringLiteral("Enter");
    for (const NamedKey &named : kNamedKeys)
        if (named.key == key) return QString::fromLatin1(named.name);
    // Letters, digits and the punctuation keys: their printable face. Qt
    // gives the upper-case letter for a letter key.
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde) return QString(QChar(char16_t(key)).toUpper());
    return {};
}

std::optional<Qt::Key> keyFromName(const QString &name) {
    if (name.isEmpty()) return std::nullopt;
    if (name.size() == 1) {
        const char16_t c = name.front().toUpper().unicode();
        if (c > u' ' && c <= u'~') return Qt::Key(c);
        return std::nullopt;
    }
    if (name.size() <= 3 && name.front().toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // "F05" and "F+1" are not names this form writes.
        if (ok && n >= 1 && n <= 24 && name.at(1).isDigit() && name.at(1) != QLatin1Char('0'))
            return Qt::Key(int(Qt::Key_F1) + n - 1);
    }
    for (const NamedKey &named : kNamedKeys)
        if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) return named.key;
    return std::nullopt;
}

} // namespace

QString shortcutToText(QKeyCombination shortcut) {
    const QString key = keyName(shortcut.key());
    if (key.isEmpty()) return {};
    QString text;
    for (const auto &[modifier, prefix] : kModifiers)
        if (shortcut.keyboardModifiers() & modifier) text += QLatin1String(prefix);
    return text + key;
}

std::optional<QKeyCombination> shortcutFromText(const QString &text) {
    Qt::KeyboardModifiers modifiers;
    QStringView rest(text);
    // A prefix is taken only while a key name is left after it, so that
    // "Ctrl++" and "Ctrl+^" name the "+" and "^" keys.
    for (bool found = true; found;) {
        found = false;
        if (rest.size() > 1 && rest.front() == QLatin1Char('^')) {
            modifiers |= Qt::ControlModifier;
            rest = rest.mid(1);
            found = true;
            continue;
        }
        for (const auto &[modifier, prefix] : kModifiers) {
            const QLatin1String p(prefix);
            if (rest.size() > p.size() && rest.startsWith(p, Qt::CaseInsensitive)) {
                modifiers |= modifier;
                rest = rest.mid(p.size());
                found = true;
                break;
            }
        }
    }
    const auto key = keyFromName(rest.toString());
    if (!key) return std::nullopt;
    return QKeyCombination(modifiers, *key);
}
