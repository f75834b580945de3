// The colour-name table and the text forms of colour values.
#include "ColorValue.h"
#include "SettingsStore.h"

namespace {

struct NamedColor {
    const char *name;
    ColorValue value;
};

// Both directions scan this table from the top, so if two rows ever shared a value, toText would
// write the earlier name. names() also hands out this order.
constexpr NamedColor kNames[] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
};

} // namespace

namespace ColorValues {

QString toText(ColorValue c) {
    for (const auto &n : kNames)
        if (n.value == c) return QString::fromLatin1(n.name);
    // Padding with zeros comes before upper-casing, so the width is fixed at eight digits:
    // 0x00ABCDEF, which has no row, becomes "$00ABCDEF".
    return QStringLiteral("$%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

// Names are tried before numbers, after blanks around the text are dropped. The target is written
// only on success, so a caller can preset a fallback and keep it when this returns false.
bool fromText(const QString &text, ColorValue *c) {
    const QString t = text.trimmed();
    for (const auto &n : kNames) {
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *c = n.value;
            return true;
        }
    }
    qint64 v = 0;
    // The accepted range joins signed and unsigned 32-bit numbers, because a system colour has its
    // top bit set and may be written as a negative number. The cast wraps modulo 2^32: -16777211
    // becomes 0xFF000005, which is clWindow. Values outside that range are refused rather than cut
    // down to 32 bits.
    if (!parseSettingsInteger(t, &v) || v < INT32_MIN || v > UINT32_MAX) return false;
    *c = ColorValue(v);
    return true;
}

QStringList names() {
    QStringList out;
    for (const auto &n : kNames) out << QString::fromLatin1(n.name);
    return out;
}

} // namespace ColorValues
