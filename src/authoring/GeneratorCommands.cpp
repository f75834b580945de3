// The element generator commands: each asks for at most one thing, builds its
// markup through ElementTemplates and puts it in place of the selection.
#include "GeneratorCommands.h"

#include "app/ColorMapping.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/HighlighterCommands.h"
#include "app/ProductInfo.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "core/ElementTemplates.h"
#include "core/RelativeLink.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <stdexcept>

namespace {

using ElementTemplates::Element;

// Turns tables of names, hints and elements into commands and carries them out. Registration
// captures the main window by reference, and the inserting commands look up the active document
// only when they run, so they act on the document of that moment and do nothing without one. A
// cancelled dialog or unusable input leaves the text as it was. The font command keeps its last
// choice between runs, while the XML buttons switch the highlighter and refill their drop-down
// menus from list files.
const QString kCategory = QStringLiteral("Tags");

// The icon follows from the command name: "actTagImg" gives ":/icons/tags/actTagImg.svg", so
// renaming a command means renaming its icon.
QString iconOf(const QString &name) { return QStringLiteral(":/icons/tags/%1.svg").arg(name); }

// Replaces the selection, so a caller that wraps the selected text has to read it first.
void insert(TEditFrm *doc, const QString &text) { doc->Edit->replaceSelection(text); }

QString selectedText(TEditFrm *doc) { return doc->Edit->selectedTextCrLf(); }

// ---- fixed skeletons and templates around the selection ---------------------

struct FixedGenerator {
    const char *name;
    const char *hint;
    Element element;
};

// One row makes one command; registerGeneratorCommands walks the whole table. The hint is the
// source text for translation and serves as the caption too.
constexpr FixedGenerator kFixedGenerators[] = {
    {"actTagArea", "Area", Element::Area},
    {"actTagComment", "Comments", Element::Comment},
    {"actTagDefList", "Definition list", Element::DefinitionList},
    {"actTagSubmitButton", "Submit button", Element::SubmitButton},
    {"actTagResetButton", "Reset button", Element::ResetButton},
    {"actTagText", "Text", Element::Text},
    {"actTagHidden", "Hidden text", Element::Hidden},
    {"actTagTextArea", "Text area", Element::TextArea},
    {"actTagRadioButton", "Radio button", Element::RadioButton},
    {"actTagCheckBox", "Checkbox", Element::CheckBox},
    {"actTagPassword", "Password", Element::Password},
    {"actTagFileAttach", "File attachment", Element::FileAttach},
    {"actTagListBox", "Listbox", Element::ListBox},
    {"actTagComboBox", "Combobox", Element::ComboBox},
    {"actTagLabel", "Label", Element::Label},
};

// The selection goes into the template as an argument, and so is read before insert replaces it.
void insertFixed(Tmainfrm &main, Element element) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    insert(doc, ElementTemplates::element(element, {.selected = selectedText(doc)}));
}

// ---- templates around a file chosen in the shared open dialog ---------------

const char *const kHtmlFilter = "HTML files|*.htm;*.html;*.shtml|";
const char *const kImageFilter = "Image files|*.jpg;*.png;*.bmp;*.gif;*.ico;*.tiff|";
const char *const kEmbedFilter = "Embed files|*.mid;*.midi;*.wav|";
const char *const kScriptFilter = "PHP and Perl files|*.pl;*.cgi;*.php;*.php3;*.phtml;|";

struct FileGenerator {
    const char *name;
    const char *hint;
    const char *filter;
    Element element;
};

constexpr FileGenerator kFileGenerators[] = {
    {"actTagAnchor", "Link", kHtmlFilter, Element::Anchor},
    {"actTagImg", "Image", kImageFilter, Element::Image},
    {"actTagEmbed", "Embed", kEmbedFilter, Element::Embed},
    {"actTagFrame", "Frame", kHtmlFilter, Element::Frame},
    {"actTagIFrame", "Floating frame", kHtmlFilter, Element::FloatingFrame},
    {"actTagBaseAddr", "Base address", kHtmlFilter, Element::BaseAddress},
    {"actTagForm", "Form", kScriptFilter, Element::Form},
    {"actTagFormImage", "Form image", kImageFilter, Element::FormImage},
};

// The chosen file's address is relative to the document's folder, so that
// the page keeps working when published; an untitled page gets the path.
void insertWithFile(Tmainfrm &main, const char *filter, Element element) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    // A reference to the main window's shared dialog state: the filter set here stays there after
    // the command.
    FileDialogState &od = main.files().od;
    od.filter = QString::fromLatin1(filter);
    // The filters of this table have one entry each, so a number left by an earlier use might not
    // fit.
    od.filterIndex = 1;
    const std::optional<QString> chosen = main.dialogs().openFile(&main, od);
    if (!chosen) return;
    // The selection is read after the dialog has closed, just before it is replaced.
    insert(doc, ElementTemplates::element(element, {.address = RelativeLink::addressOf(*chosen, doc->caption()),
                                                    .selected = selectedText(doc)}));
}

// ---- parameter prompts ------------------------------------------------------

void insertMailLink(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const std::optional<QString> address = main.dialogs().inputText(
        &main, QObject::tr("E-Mail"), QObject::tr("Type here e-mail address:"), ProductInfo::authorEmail());
    // Cancelling and an address that fails the check end the same way, without a message from
    // here.
    if (!address || !ElementTemplates::isMailAddress(*address)) return;
    insert(doc, ElementTemplates::element(Element::MailLink, {.selected = selectedText(doc), .mail = *address}));
}

using ParameterMarkup = std::optional<QString> (*)(const QString &);

// Shared by the table and list commands, which differ in their texts and in the markup function.
// That function returns no value for input it cannot use, and then nothing is inserted.
void insertFromParameter(Tmainfrm &main, const QString &caption, const QString &prompt, const QString &initial,
                         ParameterMarkup markup) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const std::optional<QString> typed = main.dialogs().inputText(&main, caption, prompt, initial);
    if (!typed) return;
    if (const std::optional<QString> text = markup(*typed)) insert(doc, *text);
}

// ---- font -------------------------------------------------------------------

// The font dialog's last font, which it shows next time. The desktop's font
// dialog has no colour of its own, so the colour dialog follows it.
struct FontDialogState {
    FontValue font{QStringLiteral("MS Sans Serif"), 8, 0, 0, ColorValues::clWindowText, 1};
};

void insertFont(Tmainfrm &main, FontDialogState &FontDlg) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const std::optional<QFont> chosen = main.dialogs().font(&main, toQFont(FontDlg.font));
    if (!chosen) return;
    // The state is still untouched here, so cancelling the colour dialog also drops the font just
    // chosen.
    const std::optional<QColor> colour = main.dialogs().color(&main, toQColor(FontDlg.font.color));
    if (!colour) return;
    // The previous font is passed along with the new one; the colour is set separately because a
    // QFont carries none.
    FontValue font = fromQFont(*chosen, FontDlg.font);
    font.color = fromQColor(*colour);
    FontDlg.font = font;
    // A system colour stands for its current value on this desktop.
    const QColor rgb = toQColor(font.color);
    // Of the style bits only bold and italic are handed to the template.
    const ElementTemplates::FontChoice choice{.name = font.name,
                                              .size = font.size,
                                              .bold = (font.style & FontValue::Bold) != 0,
                                              .italic = (font.style & FontValue::Italic) != 0,
                                              .red = rgb.red(),
                                              .green = rgb.green(),
                                              .blue = rgb.blue()};
    insert(doc, ElementTemplates::font(choice, selectedText(doc)));
}

// ---- list files of "combos" -------------------------------------------------

// A file that is there but cannot be read is an error of the command.
QStringList readListFile(const QString &path) {
    // Neither caller catches the exception, so it leaves the command's handler. Callers test with
    // isListFile first, which keeps a missing file from ending up here.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    return ElementTemplates::listFileLines(file.readAll());
}

// Only a regular file counts: a folder or a pipe of that name switches the
// feature off like a missing file.
bool isListFile(const QString &path) { return QFileInfo(path).isFile(); }

// A missing folder, document or file ends the command quietly; only a file that exists but does
// not open raises an error.
void insertListFile(Tmainfrm &main, const QString &relative, bool needsFolder) {
    if (needsFolder && !QFileInfo(main.programFile(QStringLiteral("combos"))).isDir()) return;
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const QString path = main.programFile(relative);
    if (!isListFile(path)) return;
    insert(doc, ElementTemplates::listFileText(readListFile(path)));
}

// ---- XML tag buttons --------------------------------------------------------

struct XmlButton {
    const char *name;
    const char *hint;
};

// The position matters: entry i gets the tag 1001 + i, the menu pmXML(i + 1) and the file xml/(i +
// 1).lxml. Reordering the rows would part the captions from their files.
constexpr XmlButton kXmlButtons[] = {
    {"actFirstXMLTags", "First XML tags"}, {"actSecondXMLTags", "Second XML tags"},
    {"actThirdXMLTags", "Third XML tags"}, {"actFourthXMLTags", "Fourth XML tags"},
    {"actFifthXMLTags", "Fivth XML tags"},
};
// Registration adds this to the index and xmltClick subtracts it again, so both must use the same
// base.
constexpr int kFirstXmlTag = 1001;

QString xmlMenuName(int index) { return QStringLiteral("pmXML%1").arg(index); }

// One item per line: "-" a separator, "&" an accelerator mark; the item
// hands its line to the tag insertion command, which drops the marks.
void fillXmlMenu(Tmainfrm &main, QMenu *menu, const QStringList &lines) {
    // The menu is filled anew on each click; without clearing, its items would pile up.
    menu->clear();
    for (const QString &line : lines) {
        // Only a line that is exactly "-" separates; "-x" becomes an item.
        if (line == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(line);
        // The line is captured by value because the list is gone by the time the item is clicked.
        // The menu is the connection's context, so the handler cannot run after the menu is
        // destroyed.
        QObject::connect(item, &QAction::triggered, menu, [&main, item, line] {
            main.actions().runHandler(QStringLiteral("actItemTag"), {item, line, {}});
        });
    }
}

void xmltClick(Tmainfrm &main, int tag) {
    if (!QFileInfo(main.programFile(QStringLiteral("xml"))).isDir()) return;
    // The highlighter is switched as soon as the "xml" folder exists, even when the button's list
    // file is missing.
    ApplyHighlighter(main, main.highlighters()->byComponent(QStringLiteral("xml")));
    // Tag 1003 gives index 3, thus "xml/3.lxml" and the menu pmXML3.
    const int index = tag - kFirstXmlTag + 1;
    // Sender data that is no number arrives as 0, gives index -1000 and stops here.
    if (index < 1 || index > int(std::size(kXmlButtons))) return;
    const QString path = main.programFile(QStringLiteral("xml/%1.lxml").arg(index));
    if (!isListFile(path)) return;
    // Read before the menu is touched, so a read error leaves the old items in place.
    const QStringList lines = readListFile(path);
    if (QMenu *menu = main.menu(xmlMenuName(index))) fillXmlMenu(main, menu, lines);
}

// ---- registration -----------------------------------------------------------

void addGenerator(Tmainfrm &main, const char *name, const char *hint, CommandHandler execute) {
    const QString action = QString::fromLatin1(name);
    main.actions().add({.name = action,
                        .caption = QObject::tr(hint),
                        .hint = QObject::tr(hint),
                        .category = kCategory,
                        .execute = std::move(execute),
                        .icon = iconOf(action)});
}

void registerXmlButtons(Tmainfrm &main) {
    for (int i = 0; i < int(std::size(kXmlButtons)); ++i) {
        const XmlButton &b = kXmlButtons[i];
        // The same name defines the menu, links it to the button and lets xmltClick find it again,
        // so it is built in one place.
        const QString menu = xmlMenuName(i + 1);
        main.defineMenu({menu, QString(), {}});
        const QString action = QString::fromLatin1(b.name);
        QAction *a =
            main.actions().add({.name = action,
                                .caption = QObject::tr(b.hint),
                                .hint = QObject::tr(b.hint),
                                .category = kCategory,
                                .execute = [&main](const CommandSender &s) { xmltClick(main, s.data.toInt()); },
                                .icon = iconOf(action),
                                .dropDown = {menu, QStringLiteral("btnXML%1").arg(i + 1)}});
        // The handler above reads this tag as the sender's data: 1001 for the first button, 1005
        // for the last.
        a->setData(kFirstXmlTag + i);
    }
}

} // namespace

void registerGeneratorCommands(Tmainfrm &main) {
    for (const FixedGenerator &g : kFixedGenerators) {
        // The handler outlives the loop, so it captures a copy of the element.
        const Element element = g.element;
        addGenerator(main, g.name, g.hint, [&main, element] { insertFixed(main, element); });
    }
    for (const FileGenerator &g : kFileGenerators) {
        const Element element = g.element;
        // Copying the pointer is enough: the filter texts are string literals and last for the
        // whole run.
        const char *filter = g.filter;
        addGenerator(main, g.name, g.hint, [&main, filter, element] { insertWithFile(main, filter, element); });
    }
    addGenerator(main, "actTagSendEMail", "Send E-Mail", [&main] { insertMailLink(main); });
    // The prompt opens with 4\4; the doubled backslash is only C++ escaping. The list command's
    // initial text is written the same way.
    addGenerator(main, "actTagTable", "Insert table", [&main] {
        insertFromParameter(main, QObject::tr("Insert table"), QObject::tr("Type here row and column count:"),
                            QStringLiteral("4\\4"), ElementTemplates::table);
    });
    addGenerator(main, "actTagInsList", "Insert list", [&main] {
        insertFromParameter(main, QObject::tr("Insert list"), QObject::tr("Type here parameters:"),
                            QStringLiteral("ul\\3"), ElementTemplates::list);
    });
    // The font state has to outlive this function. Copies of the handler share the one object, so
    // the last choice is kept whichever copy runs.
    auto fontDialog = std::make_shared<FontDialogState>();
    addGenerator(main, "actTagFont", "Font", [&main, fontDialog] { insertFont(main, *fontDialog); });
    // The last argument makes this command require the "combos" folder; the option group command
    // checks only its file.
    addGenerator(main, "actTagFramesetFromFile", "Frameset from file",
                 [&main] { insertListFile(main, QStringLiteral("combos/frameset.lst"), true); });
    addGenerator(main, "actTagOptGroup", "Option group from file",
                 [&main] { insertListFile(main, QStringLiteral("combos/optgroup.lst"), false); });
    registerXmlButtons(main);
}
