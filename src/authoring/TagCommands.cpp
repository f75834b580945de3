// The tag tool bars and the tag insertion commands.
#include "TagCommands.h"

#include "TagPageTabBar.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"

#include <QChildEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <vector>

using TagInsert::DropDownMenu;
using TagInsert::Insertion;

namespace {

const QString kCategory = QStringLiteral("Tags");

// Every button of the tag bars shows the icon of its name in the layout.
QString iconOf(const QString &name) { return QStringLiteral(":/icons/tags/%1.svg").arg(name); }

QByteArray editorText(const QString &text) {
    QString lf = text;
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lf.toUtf8();
}

void insertIntoActive(Tmainfrm &main, const Insertion &insertion) {
    if (TEditFrm *doc = main.activeDocument()) insertIntoEditor(*doc->Edit, insertion);
}

// A tag pair button or menu item: its caption is the pair. The caption is
// read as the item shows it now, so that a translated caption changes the
// pair too (the "&" an item's text doubles goes with every other "&").
void insertCaptionPair(Tmainfrm &main, const CommandSender &sender) {
    const QString caption = sender.action ? sender.action->text() : sender.caption;
    insertIntoActive(main, TagInsert::fromCaption(caption));
}

// ---- the bars ---------------------------------------------------------------

// One item of a tag bar: a tag pair button (an entry of actTag carrying
// `pair` as its caption), or, without `pair`, a command by its name (this
// file's or an element generator's), or "-".
struct BarItem {
    const char *name;
    const char *hint = nullptr;
    const char *pair = nullptr;
};

struct Bar {
    const char *name;
    std::vector<BarItem> items;
};

const std::vector<Bar> &tagBars() {
    static const std::vector<Bar> bars = {
        {"CommonBar",
         {{"btnPara"},
          {"actTagBreak"},
          {"actNonBreak"},
          {"-"},
          {"actTagAnchor"},
          {"actTagHR"},
          {"-"},
          {"btnLeftAl", "Left alignment", "<div style=\"text-align: left\"></div>"},
          {"btnCenterAl", "Center alignment", "<div style=\"text-align: center\"></div>"},
          {"btnRightAl", "Right alignment", "<div style=\"text-align: right\"></div>"},
          {"btnJustAl", "Justify alignment", "<div style=\"text-align: justify\"></div>"},
          {"-"},
          {"btnHeader"},
          {"btnPref"},
          {"-"},
          {"btnBold", "Bold", "<strong></strong>"},
          {"btnItalic", "Italic", "<em></em>"},
          {"btnUnderline", "Underline", "<u></u>"},
          {"btnStrike", "Strike", "<s></s>"},
          {"actTagFont"},
          {"-"},
          {"btnBlock", "Blockquote", "<blockquote></blockquote>"},
          {"actTagComment"},
          {"btnSub", "Subscript", "<sub></sub>"},
          {"btnSup", "Superscript", "<sup></sup>"},
          {"-"},
          {"actTagImg"},
          {"btnMarquee", "Marquee", "<marquee></marquee>"},
          {"actTagLink"},
          {"actTagEmbed"},
          {"actTagArea"},
          {"actTagSendEMail"}}},
        {"TableBar",
         {{"actTagTable"},
          {"-"},
          {"btnCell", "Cell", "<td></td>"},
          {"btnRow", "Row", "<tr></tr>"},
          {"btnTBody", "Table body", "<tbody></tbody>"},
          {"btnTHeader", "Table header", "<th></th>"},
          {"btnCaption", "Table caption", "<caption></caption>"},
          {"-"},
          {"actTagCol"},
          // Left open by the design; a column group button that adds no
          // markup would look broken, so it carries the column group pair.
          {"btnColGroup", "Column group", "<colgroup></colgroup>"}}},
        {"FrameBar",
         {{"actTagFramesetFromFile"},
          {"btnFrameset", "Frameset", "<frameset></frameset>"},
          {"actTagFrame"},
          {"btnNoFrame", "No frames", "<noframes></noframes>"},
          {"-"},
          {"actTagIFrame"},
          {"actTagBaseAddr"}}},
        {"ListBar",
         {{"actTagInsList"},
          {"btnListItem", "List item", "<li></li>"},
          {"-"},
          {"actTagDefList"},
          {"btnDefTerm", "Definition term", "<dt></dt>"},
          {"btnDefinition", "Definition", "<dd></dd>"},
          {"-"},
          {"btnMenu", "Menu", "<menu></menu>"}}},
        {"FormBar",
         {{"actTagForm"},
          {"-"},
          {"actTagSubmitButton"},
          {"actTagResetButton"},
          {"-"},
          {"actTagText"},
          {"actTagHidden"},
          {"actTagTextArea"},
          {"actTagRadioButton"},
          {"actTagCheckBox"},
          {"actTagPassword"},
          {"actTagFormImage"},
          {"actTagFileAttach"},
          {"-"},
          {"actTagListBox"},
          {"actTagComboBox"},
          {"btnOption", "Option", "<option value=\"\"></option>"},
          {"actTagOptGroup"},
          {"-"},
          {"actTagLabel"}}},
        {"XMLBar",
         {{"btnXML", "XML", "<xml></xml>"},
          {"btnMathML", "MathML", "<math></math>"},
          {"-"},
          // The XML tag buttons with their drop-down menus pmXML1 .. pmXML5.
          {"actFirstXMLTags"},
          {"actSecondXMLTags"},
          {"actThirdXMLTags"},
          {"actFourthXMLTags"},
          {"actFifthXMLTags"}}},
    };
    return bars;
}

void registerBars(Tmainfrm &main) {
    for (const Bar &bar : tagBars()) {
        QStringList names;
        for (const BarItem &item : bar.items) {
            const QString name = QString::fromLatin1(item.name);
            names << name;
            if (!item.pair) continue;
            main.actions().addEntry({.name = name,
                                     .command = QStringLiteral("actTag"),
                                     .caption = QString::fromLatin1(item.pair),
                                     .hint = QObject::tr(item.hint),
                                     .icon = iconOf(name)});
        }
        main.contribute(QString::fromLatin1(bar.name), QStringLiteral("tags"), names);
    }
}

// ---- fixed inserts ------------------------------------------------------------

void registerFixedInserts(Tmainfrm &main) {
    const struct {
        const char *name, *hint, *text;
        DropDown dropDown;
    } inserts[] = {
        {"actTagBreak", "Break", "<br />", {QStringLiteral("breakMenu"), QStringLiteral("btnBreak")}},
        {"actNonBreak", "Non-breaking space", "&nbsp;", {}},
        {"actTagLink", "Link", "<link />", {}},
        {"actTagHR", "Horizontal rule", "<hr />", {}},
        {"actTagCol", "Column", "<col />", {}},
    };
    for (const auto &insert : inserts) {
        const QString name = QString::fromLatin1(insert.name);
        const Insertion text = TagInsert::fixedText(QString::fromLatin1(insert.text));
        main.actions().add({.name = name,
                            .caption = QObject::tr(insert.hint),
                            .hint = QObject::tr(insert.hint),
                            .category = kCategory,
                            .execute = [&main, text] { insertIntoActive(main, text); },
                            .icon = iconOf(name),
                            .dropDown = insert.dropDown});
    }
}

// ---- drop-down menus ----------------------------------------------------------

struct MenuItem {
    const char *name, *caption;
    int tag;
};

struct Menu {
    const char *menu, *caption, *handler;
    DropDownMenu kind;
    std::vector<MenuItem> items;
};

const std::vector<Menu> &dropDownMenus() {
    static const std::vector<Menu> menus = {
        {"breakMenu",
         "Break",
         "BreakClick",
         DropDownMenu::Break,
         {{"AtTheNextFullRightMargin1", "At The Next Full Right Margin", 1},
          {"AtTheNextFullLeftMargin1", "At The Next Full Left Margin", 2},
          {"AtTheNextFullRightAndLeftMargins1", "At The Next Full Right And Left Margins", 3},
          {"TurnOffLineBreaking1", "Turn Off Line Breaking", 4}}},
        {"paraMenu",
         "Paragraph",
         "ParaClick",
         DropDownMenu::Para,
         {{"AlignLeft1", "Align Left", 5},
          {"Center1", "Center", 6},
          {"AlignRight1", "Align Right", 7},
          {"Justify1", "Justify", 8}}},
        {"headerMenu",
         "Headers",
         "headerClick",
         DropDownMenu::Header,
         {{"HeadingStyle11", "Heading Style 1", 9},
          {"HeadingStyle21", "Heading Style 2", 10},
          {"HeadingStyle31", "Heading Style 3", 11},
          {"HeadingStyle41", "Heading Style 4", 12},
          {"HeadingStyle51", "Heading Style 5", 13},
          {"HeadingStyle61", "Heading Style 6", 14}}},
        {"preformMenu",
         "Preformatted text",
         "PreClick",
         DropDownMenu::Preform,
         {{"Use80ColumnsDefault1", "Use 80 Columns (Default)", 15},
          {"Use40Columns1", "Use 40 Columns", 16},
          {"Use132Columns1", "Use 132 Columns", 17}}},
    };
    return menus;
}

// The handler of a menu's items dispatches on the item's numeric tag (the
// entry's data); a tag the menu does not have does nothing.
void registerDropDownMenu(Tmainfrm &main, const Menu &menu) {
    const QString handler = QString::fromLatin1(menu.handler);
    const DropDownMenu kind = menu.kind;
    main.actions().add({.name = handler,
                        .caption = QObject::tr(menu.caption),
                        .category = kCategory,
                        .execute = [&main, kind](const CommandSender &sender) {
                            bool isNumber = false;
                            const int tag = sender.data.toInt(&isNumber);
                            if (!isNumber) return;
                            if (const auto insertion = TagInsert::menuItem(kind, tag))
                                insertIntoActive(main, *insertion);
                        }});
    QStringList items;
    for (const MenuItem &item : menu.items) {
        const QString name = QString::fromLatin1(item.name);
        main.actions().addEntry(
            {.name = name, .command = handler, .caption = QObject::tr(item.caption), .data = item.tag});
        items << name;
    }
    main.defineMenu({QString::fromLatin1(menu.menu), QObject::tr(menu.caption), items});
}

// The three drop-down buttons whose faces insert a tag pair: each is a
// command of its own (a drop-down belongs to a command), named after its
// button and carrying its pair as its caption.
void registerDropDownPairs(Tmainfrm &main) {
    const struct {
        const char *name, *hint, *pair, *menu;
    } buttons[] = {
        {"btnPara", "Paragraph", "<p></p>", "paraMenu"},
        {"btnHeader", "Headers", "<h3></h3>", "headerMenu"},
        {"btnPref", "Preformatted text", "<pre></pre>", "preformMenu"},
    };
    for (const auto &button : buttons) {
        const QString name = QString::fromLatin1(button.name);
        main.actions().add({.name = name,
                            .caption = QString::fromLatin1(button.pair),
                            .hint = QObject::tr(button.hint),
                            .category = kCategory,
                            .execute = [&main](const CommandSender &sender) { insertCaptionPair(main, sender); },
                            .icon = iconOf(name),
                            .dropDown = {QString::fromLatin1(button.menu), name}});
    }
}

// Gives the tool buttons of a bar one width, also those a rebuild of the
// bar makes later.
class ButtonWidth : public QObject {
public:
    ButtonWidth(QToolBar *bar, int width) : QObject(bar), m_width(width) {
        for (auto *button : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) apply(button);
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::ChildPolished)
            if (auto *button = qobject_cast<QToolButton *>(static_cast<QChildEvent *>(e)->child())) apply(button);
        return QObject::eventFilter(watched, e);
    }

private:
    int m_width;
    void apply(QToolButton *button) const { button->setFixedWidth(m_width); }
};

} // namespace

void insertIntoEditor(Editor &editor, const Insertion &insertion) {
    if (editor.isReadOnly()) return;
    const bool oneRange = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONS) == 1
                          && !editor.SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE);
    if (!insertion.keepsSelection || !oneRange) {
        // A column or multiple selection is replaced whole, its rows joined by breaks.
        const QString selected = insertion.keepsSelection ? editor.selectedTextCrLf() : QString();
        editor.replaceSelection(TagInsert::apply(insertion, selected));
        return;
    }
    const QByteArray opening = editorText(insertion.opening), closing = editorText(insertion.closing);
    const long start = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    editor.beginUndoAction();
    // The closing part first, so that the start keeps its place.
    editor.SendScintilla(QsciScintilla::SCI_INSERTTEXT, static_cast<unsigned long>(end), closing.constData());
    editor.SendScintilla(QsciScintilla::SCI_INSERTTEXT, static_cast<unsigned long>(start), opening.constData());
    editor.SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION,
                         static_cast<unsigned long>(end + opening.size() + closing.size()));
    editor.endUndoAction();
    editor.SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

void registerTagCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    // Run from their own action (a shortcut), their empty captions insert nothing.
    actions.add({.name = QStringLiteral("actTag"),
                 .hint = QObject::tr("Wrap the selection in the button's tag pair"),
                 .category = kCategory,
                 .execute = [&main](const CommandSender &sender) { insertCaptionPair(main, sender); }});
    actions.add({.name = QStringLiteral("actItemTag"),
                 .hint = QObject::tr("Wrap the selection in the menu item's tag pair"),
                 .category = kCategory,
                 .execute = [&main](const CommandSender &sender) { insertCaptionPair(main, sender); }});
    registerFixedInserts(main);
    registerDropDownPairs(main);
    for (const Menu &menu : dropDownMenus()) registerDropDownMenu(main, menu);
    registerBars(main);

    // The tag pages are the frame's page control, found by its name.
    auto *pages = main.findChild<QTabWidget *>(QStringLiteral("pcTag"));
    if (TagPageTabBar *tabs = pages ? TagPageTabBar::install(*pages) : nullptr) {
        // The pages grow by the rows beyond the first.
        const int oneRow = pages->minimumHeight();
        QObject::connect(tabs, &TagPageTabBar::rowCountChanged, pages, [pages, tabs, oneRow](int rows) {
            pages->setFixedHeight(oneRow + (rows - 1) * tabs->rowHeight());
        });
    }
}

void setUpTagPages(Tmainfrm &main) {
    // Found by name, not through toolBar(): the page makes its buttons when
    // first shown, and ButtonWidth sizes them as they come.
    if (auto *forms = main.findChild<QToolBar *>(QStringLiteral("FormBar"))) new ButtonWidth(forms, 25);
}
