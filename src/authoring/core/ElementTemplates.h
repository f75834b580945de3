// The markup the element generators insert: fixed skeletons, templates around
// a chosen address, the selection or an e-mail address, tables and lists built
// from a typed parameter, the font element, and the lines of the list files.
// Lines of a template are joined by CR LF, without a break after the last.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace ElementTemplates {

enum class Element {
    Anchor,        // uses address and selected
    Image,         // address
    Embed,         // address
    Area,          //
    Comment,       // selected
    MailLink,      // mail and selected
    Frame,         // address
    FloatingFrame, // address
    BaseAddress,   // address
    DefinitionList,
    Form, // address
    SubmitButton,
    ResetButton,
    Text,
    Hidden,
    TextArea,
    RadioButton,
    CheckBox,
    Password,
    FormImage, // address
    FileAttach,
    ListBox,
    ComboBox,
    Label,
};

// What a template puts in its placeholders; each is inserted as it is.
struct Fields {
    QString address;  // the chosen file's address
    QString selected; // the selected text
    QString mail;     // the typed e-mail address
};

// The element's markup with the fields put in. A field's text is never read
// as a placeholder itself.
QString element(Element e, const Fields &fields = {});

// An e-mail address is taken only when it contains "@".
bool isMailAddress(const QString &typed);

// "rows\columns" and "type\count": nothing without a "\"; the numbers are
// 32-bit integers (surrounding spaces allowed), anything else throws a
// std::runtime_error. Zero or negative counts give no rows or items. Markup
// of more than a million lines throws as well, rather than exhaust memory.
// The lines end with CR LF, the last one included.
std::optional<QString> table(const QString &parameter);
// The type is lower-cased in Latin A-Z and the Russian capitals, Yo included.
std::optional<QString> list(const QString &parameter);

struct FontChoice {
    QString name;
    int size = 8; // points
    bool bold = false;
    bool italic = false;
    int red = 0, green = 0, blue = 0;
};
// ‘<font style="font-size: 12pt; color: #FF0000; font-family: Arial; font-weight: bold; ">S</font>’
QString font(const FontChoice &choice, const QString &selected);

// A list file's content as inserted: its lines joined by CR LF, with a CR LF
// after the last.
QString listFileText(const QStringList &lines);

// The lines of a list file: reading stops at the first zero byte; a line ends
// at CR LF, LF or CR; a final break adds no empty line. The bytes are read as
// the program's own text files are (UTF-8 when they are, else Windows-1251).
QStringList listFileLines(QByteArray bytes);

} // namespace ElementTemplates
