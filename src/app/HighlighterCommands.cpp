// The highlighter commands and the "Highlighting" drop-down menu.
#include "HighlighterCommands.h"

#include "CommandRules.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "app/highlighters/HighlighterRegistry.h"

#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// One row yields one command. The name and the component, which is the key the registry is asked
// for, go through fromLatin1 and must stay Latin-1; the caption is read as UTF-8. The array's size
// must match its rows: a larger number would add zeroed rows, and with them commands without a
// name.
struct HighlighterCommand {
    const char *name;
    const char *caption;
    const char *component;
    // Positions set the menu order, whatever the row order: HTML has 1, Pascal 2 and CSS 3, so
    // they lead the commands.
    int menuPosition; // 0: reached only through a shortcut
};

// In the order of the highlighter list.
constexpr std::array<HighlighterCommand, 31> kCommands = {{
    {"actAWKH", "AWK", "awk", 0},
    {"actDFMH", "DFM", "dfm", 23},
    {"actCS", "C# .NET", "cs", 13},
    {"actCPP", "C++", "cpp", 9},
    {"actClipperH", "Clipper", "cac", 22},
    {"actCSSH", "CSS", "css", 3},
    {"actCobolH", "Cobol", "cobol", 19},
    {"actIDLH", "IDL", "idl", 24},
    {"actFortranH", "Fortran", "fortran", 26},
    {"actFoxH", "FoxPro", "fox", 27},
    {"actHTMLH", "HTML", "html", 1},
    {"actIniH", "Ini-files", "ini", 21},
    {"actJava", "Java", "java", 11},
    {"actJS", "JavaScript", "js", 4},
    {"actM3H", "Modula", "m3", 30},
    {"actVBS", "VBScript", "vbs", 5},
    {"actBatH", "Bat-files", "bat", 20},
    {"actPasH", "Pascal", "pas", 2},
    {"actPerl", "Perl", "perl", 8},
    {"actPHP", "PHP", "php", 7},
    {"actPython", "Python", "python", 12},
    {"actRuby", "Ruby", "ruby", 15},
    {"actSQL", "SQL", "sql", 10},
    {"actTclH", "Tcl/Tk", "tcl", 29},
    {"actTexH", "TeX", "tex", 28},
    {"actUnixH", "Unix Shell", "unix", 25},
    {"actURLH", "URL", "url", 17},
    {"actBasicH", "Basic", "basic", 16},
    {"actVRML", "VRML", "vrml", 14},
    {"actASMH", "Assembler", "assm", 18},
    {"actXML", "XML", "xml", 6},
}};

const QString kCategory = QStringLiteral("Highlighting");
const QString kMenuName = QStringLiteral("highMenu");

// "No Highlighting", a separator, then the commands by menu position.
QStringList menuItems() {
    // Pointers into the static table, so sorting leaves the table's own order alone.
    std::vector<const HighlighterCommand *> placed;
    for (const HighlighterCommand &c : kCommands)
        if (c.menuPosition > 0) placed.push_back(&c);
    // std::sort does not keep the order of equal elements, so positions must differ for the menu
    // order to be fixed; the table uses 1 to 30 once each.
    std::sort(placed.begin(), placed.end(),
              [](const auto *a, const auto *b) { return a->menuPosition < b->menuPosition; });
    // With 30 placed commands the list has 32 items and begins actNoH, "-", actHTMLH, actPasH,
    // actCSSH; actAWKH, at position 0, is left out.
    QStringList items = {QStringLiteral("actNoH"), QStringLiteral("-")};
    for (const HighlighterCommand *c : placed) items << QString::fromLatin1(c->name);
    return items;
}

} // namespace

// A null lexer stands for no highlighting; without an active document the call does nothing.
void ApplyHighlighter(Tmainfrm &main, QsciLexer *lexer) {
    if (TEditFrm *doc = main.activeDocument()) main.applyHighlighter(doc, lexer);
}

void registerHighlighterCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actNoH"),
                 .caption = QObject::tr("No Highlighting"),
                 .category = kCategory,
                 .execute = [&main] { ApplyHighlighter(main, nullptr); }});
    for (const HighlighterCommand &c : kCommands) {
        // Copied into the handler, since this string ends with the loop pass; the lexer itself is
        // looked up only when the command runs.
        const QString component = QString::fromLatin1(c.component);
        actions.add(
            {.name = QString::fromLatin1(c.name),
             .caption = QString::fromUtf8(c.caption),
             .category = kCategory,
             .execute = [&main, component] { ApplyHighlighter(main, main.highlighters()->byComponent(component)); }});
    }

    // The main part of the tool button opens the menu as well as its arrow does.
    main.defineMenu({kMenuName, QObject::tr("Highlighting"), menuItems()});
    // No execute handler is given: dropDown names the menu defined just above, through the same
    // constant.
    actions.add({.name = QStringLiteral("actHigh"),
                 .caption = QObject::tr("Highlighting"),
                 .hint = QObject::tr("Highlighting"),
                 .category = kCategory,
                 .update = CommandRules::documentOpen(main),
                 .icon = QStringLiteral(":/icons/actHigh.svg"),
                 .dropDown = {kMenuName}});
}
