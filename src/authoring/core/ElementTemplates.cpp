// The generators' markup: templates with placeholders, tables, lists, fonts.
#include "ElementTemplates.h"

#include "convert/core/FileText.h"
#include "convert/core/Numbers.h"

#include <stdexcept>

namespace ElementTemplates {

namespace {

// Builds HTML fragments as strings and keeps no state beyond constants. For the fixed elements,
// templateOf gives the lines, element joins them and fill replaces the placeholders. Tables and
// lists split the typed parameter at its backslash, convert the counts and check the size before
// building the bulk of the text, so an oversized request throws before much memory is taken. The
// font element is assembled directly, and list file bytes are decoded by decodeFile before being
// split into lines.
const QString kCrLf = QStringLiteral("\r\n");

// The form skeletons: one control inside an empty form.
QStringList inForm(QStringList controls) {
    // The list is taken by value, so the form lines go around a local copy; one control line
    // becomes three lines.
    controls.prepend(QStringLiteral(R"(<form action="" method="">)"));
    controls.append(QStringLiteral("</form>"));
    return controls;
}

// Lines of each element; {F} is the address, {S} the selection, {A} the mail.
QStringList templateOf(Element e) {
    switch (e) {
    case Element::Anchor: return {QStringLiteral(R"(<a href="{F}">{S}</a>)")};
    case Element::Image: return {QStringLiteral(R"(<img src="{F}" alt="image" />)")};
    case Element::Embed: return {QStringLiteral(R"(<embed src="{F}"></embed>)")};
    case Element::Area: return {QStringLiteral(R"(<area shape="" coords="" />)")};
    case Element::Comment: return {QStringLiteral("<!-- {S} // -->")};
    case Element::MailLink: return {QStringLiteral(R"(<a href="mailto:{A}">{S}</a>)")};
    case Element::Frame: return {QStringLiteral(R"(<frame src="{F}" />)")};
    case Element::FloatingFrame: return {QStringLiteral(R"(<iframe src="{F}"></iframe>)")};
    case Element::BaseAddress: return {QStringLiteral(R"(<base href="{F}" />)")};
    case Element::DefinitionList:
        return {QStringLiteral("<dl>"), QStringLiteral(" <dt></dt><dd></dd>"), QStringLiteral("</dl>")};
    case Element::Form: return {QStringLiteral(R"(<form action="{F}" method=""></form>)")};
    case Element::SubmitButton: return inForm({QStringLiteral(R"( <input type="submit" name="" value="" />)")});
    case Element::ResetButton: return inForm({QStringLiteral(R"( <input type="reset" name="" value="" />)")});
    case Element::Text: return inForm({QStringLiteral(R"( <input type="text" name="" />)")});
    case Element::Hidden: return inForm({QStringLiteral(R"( <input type="hidden" name="" />)")});
    case Element::TextArea: return inForm({QStringLiteral(R"( <textarea name="" rows="" cols=""></textarea>)")});
    case Element::RadioButton: return inForm({QStringLiteral(R"( <input type="radio" name="" value="" />)")});
    case Element::CheckBox: return inForm({QStringLiteral(R"( <input type="checkbox" name="" />)")});
    case Element::Password:
        return inForm({QStringLiteral(R"( <input type="password" name="" size="40" maxlength="256" />)")});
    case Element::FormImage:
        return inForm({QStringLiteral(R"( <input type="image" name="" value="" src="{F}" alt="" />)")});
    case Element::FileAttach: return inForm({QStringLiteral(R"( <input type="file" name="" accept="" />)")});
    case Element::ListBox:
        return inForm({QStringLiteral(R"( <select name="" size="2">)"),
                       QStringLiteral(R"(  <option value="">1</option>)"),
                       QStringLiteral(R"(  <option value="">2</option>)"), QStringLiteral(" </select>")});
    case Element::ComboBox:
        return inForm({QStringLiteral(R"( <select name="">)"), QStringLiteral(R"(  <option value="">1</option>)"),
                       QStringLiteral(R"(  <option value="">2</option>)"), QStringLiteral(" </select>")});
    case Element::Label: return inForm({QStringLiteral(R"( <label for=""></label>)")});
    }
    // Every enumerator returns above, so only a value outside the enum gets here; its empty list
    // joins to an empty text.
    return {};
}

// One pass over the template, so that a field holding "{S}" stays as it is.
QString fill(const QString &text, const Fields &fields) {
    QString out;
    // Room for each field used once. This is only an estimate: the text still grows if a template
    // repeats a placeholder.
    out.reserve(text.size() + fields.address.size() + fields.selected.size() + fields.mail.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A placeholder is exactly three characters. The bound on i + 2 keeps the look-ahead
        // inside the text, and braces around an unknown letter are copied like ordinary
        // characters.
        if (text[i] == QLatin1Char('{') && i + 2 < text.size() && text[i + 2] == QLatin1Char('}')) {
            const QChar key = text[i + 1];
            const QString *field = key == QLatin1Char('F')   ? &fields.address
                                   : key == QLatin1Char('S') ? &fields.selected
                                   : key == QLatin1Char('A') ? &fields.mail
                                                             : nullptr;
            if (field) {
                out += *field;
                // Skips the letter and the closing brace together with the loop's own step: a
                // placeholder at index 9 sets i to 11, and copying resumes at 12.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Base 10 is fixed, so "010" is 10 and "0x10" fails. Empty text and values outside the int range
// fail too, and the error is given the text as typed, before trimming.
int integerOf(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) throw Numbers::invalidInteger(text);
    return value;
}

// What a count asks for, and the guard against markup no editor can hold.
constexpr qint64 kMaxLines = 1'000'000;

// Treats negative counts as zero and widens to 64 bits, so that the line totals computed from two
// large int counts cannot overflow.
qint64 countOf(int n) { return n > 0 ? n : 0; }

void checkSize(qint64 lines, const QString &parameter) {
    if (lines > kMaxLines)
        throw std::runtime_error(QStringLiteral("\"%1\" asks for %2 lines of markup, more than %3")
                                     .arg(parameter)
                                     .arg(lines)
                                     .arg(kMaxLines)
                                     .toStdString());
}

// Latin A-Z and the Russian capitals (U+0410..U+042F, Yo U+0401); nothing else.
QString lowerRussianLatin(QString text) {
    // Both main ranges lie 0x20 below their small letters, for example U+0410 to U+0430. Yo stands
    // outside the Russian range and needs its own mapping.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(u + 0x20);
        else if (u >= 0x0410 && u <= 0x042F)
            c = QChar(u + 0x20);
        else if (u == 0x0401)
            c = QChar(0x0451);
    }
    return text;
}

struct Counts {
    QString before, after;
};
// Splits at the first backslash only. With "2\3\4" the second part is "3\4", which integerOf then
// rejects.
std::optional<Counts> splitParameter(const QString &parameter) {
    const qsizetype slash = parameter.indexOf(QLatin1Char('\\'));
    if (slash < 0) return std::nullopt;
    return Counts{parameter.left(slash), parameter.mid(slash + 1)};
}

} // namespace

QString element(Element e, const Fields &fields) { return fill(templateOf(e).join(kCrLf), fields); }

bool isMailAddress(const QString &typed) { return typed.contains(QLatin1Char('@')); }

std::optional<QString> table(const QString &parameter) {
    const auto parts = splitParameter(parameter);
    if (!parts) return std::nullopt;
    // Rows are converted before columns, so when both are invalid the error is about the rows.
    const int rows = integerOf(parts->before);
    const int columns = integerOf(parts->after);
    // Two lines for the table tags, and for each row two row tags plus one line per cell.
    // "1000\997" counts 999002 lines and passes; "1000\998" counts 1000002 and throws.
    checkSize(2 + countOf(rows) * (2 + countOf(columns)), parameter);
    QString row = QStringLiteral("<tr>") + kCrLf;
    // The row is built once and repeated below. With zero columns each row is still written, as an
    // empty pair of row tags.
    for (int c = 0; c < columns; ++c) row += QStringLiteral("<td>&nbsp;</td>") + kCrLf;
    row += QStringLiteral("</tr>") + kCrLf;
    QString out = QStringLiteral(R"(<table border="1">)") + kCrLf;
    // The 10 covers the closing table tag, eight characters, and its CR LF.
    out.reserve(out.size() + countOf(rows) * row.size() + 10);
    for (int r = 0; r < rows; ++r) out += row;
    return out + QStringLiteral("</table>") + kCrLf;
}

std::optional<QString> list(const QString &parameter) {
    const auto parts = splitParameter(parameter);
    if (!parts) return std::nullopt;
    // The part before the backslash becomes the name in both the opening and the closing tag:
    // "UL\2" gives an opening ul tag, two item lines and a closing ul tag.
    const QString type = lowerRussianLatin(parts->before);
    const int count = integerOf(parts->after);
    checkSize(2 + countOf(count), parameter);
    QString out = QLatin1Char('<') + type + QLatin1Char('>') + kCrLf;
    const QString item = QStringLiteral("<li></li>") + kCrLf;
    // The 5 covers the three punctuation characters of the closing tag and its CR LF; the type's
    // length is added separately.
    out.reserve(out.size() + countOf(count) * item.size() + type.size() + 5);
    for (int i = 0; i < count; ++i) out += item;
    return out + QStringLiteral("</") + type + QLatin1Char('>') + kCrLf;
}

QString font(const FontChoice &choice, const QString &selected) {
    // The mask keeps the low eight bits, so each part fills exactly two hex digits: 255, 128, 0
    // gives #FF8000, and 256 would give 00.
    const QString colour = QStringLiteral("#%1%2%3")
                               .arg(choice.red & 0xFF, 2, 16, QLatin1Char('0'))
                               .arg(choice.green & 0xFF, 2, 16, QLatin1Char('0'))
                               .arg(choice.blue & 0xFF, 2, 16, QLatin1Char('0'))
                               .toUpper();
    // All five texts go into one arg call, so a font name containing "%1" is not replaced again.
    // Without bold or italic the slot is empty but its separators stay. The selection is appended
    // afterwards and keeps its percent signs.
    return QStringLiteral(R"(<font style="font-size: %1pt; color: %2; font-family: %3; %4; %5">)")
               .arg(QString::number(choice.size), colour, choice.name,
                    choice.bold ? QStringLiteral("font-weight: bold") : QString(),
                    choice.italic ? QStringLiteral("font-style: italic") : QString())
           + selected + QStringLiteral("</font>");
}

QString listFileText(const QStringList &lines) {
    QString out;
    for (const QString &line : lines) out += line + kCrLf;
    return out;
}

QStringList listFileLines(QByteArray bytes) {
    // Cutting before decoding keeps the bytes after the zero from influencing how the text is
    // decoded.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
    const FileText text = decodeFile(bytes, false);
    // Splitting an empty text would give one empty line, so empty content returns early. Content
    // that is a single break goes on and gives one empty line.
    if (text.text.isEmpty() && !text.endsWithBreak) return {};
    return text.text.split(QLatin1Char('\n'));
}

} // namespace ElementTemplates
