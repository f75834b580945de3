// The commands of the small wizards and the colour command.
#include "SmallWizards.h"

#include "TCalFrm.h"
#include "TCharTable.h"
#include "TJSFrm.h"
#include "TSpecFrm.h"
#include "app/CommandRules.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "core/CharCodes.h"

#include <QColor>

#include <exception>

namespace {

// The colour dialog `ColorDlg` of the main window: it starts at the colour
// chosen last in this run.
class ColorDlgState : public QObject {
public:
    // The main window is the QObject parent, so it deletes this state when it is destroyed itself.
    explicit ColorDlgState(Tmainfrm &main) : QObject(&main) { setObjectName(QStringLiteral("ColorDlg")); }
    // Replaced only after a valid choice, so a cancelled dialog leaves the next start colour as it
    // was.
    QColor color = Qt::black;
};

void actJSMakerExecute(Tmainfrm &main) {
    TJSFrm dialog(main);
    main.dialogs().exec(dialog);
}

void actSpecExecute(Tmainfrm &main) {
    TSpecFrm dialog(main);
    // Holds an error from the modal run until the autotexts are written. If FormClose throws as
    // well, its error leaves this function and the held one is dropped.
    std::exception_ptr failure;
    try {
        main.dialogs().exec(dialog);
    } catch (...) {
        failure = std::current_exception();
    }
    // The autotexts are written back however the dialog ended.
    dialog.FormClose();
    // The error is only postponed, not swallowed: the caller still sees it after the write.
    if (failure) std::rethrow_exception(failure);
}

void actCharTableExecute(Tmainfrm &main) {
    TCharTable dialog(main);
    main.dialogs().exec(dialog);
}

void actCalendarExecute(Tmainfrm &main) {
    TCalFrm dialog(&main);
    main.dialogs().exec(dialog);
}

// The document is checked before the dialog opens, so the user is not asked for a colour that has
// nowhere to go. The state object is passed in because the chosen colour has to survive from one
// call to the next.
void actColorExecute(Tmainfrm &main, ColorDlgState &ColorDlg) {
    if (!main.activeDocument()) return;
    const std::optional<QColor> chosen = main.dialogs().color(&main, ColorDlg.color);
    // With no valid colour, neither the document nor the remembered colour changes.
    if (!chosen || !chosen->isValid()) return;
    ColorDlg.color = *chosen;
    // A QColor can be held in another model, such as HSV. Converting it once gives the red, green
    // and blue parts, each 0 to 255, from one and the same value.
    const QColor rgb = chosen->toRgb();
    SmallWizards::insertText(main, CharCodes::colorCode(rgb.red(), rgb.green(), rgb.blue()));
}

} // namespace

// The target is looked up anew at each call, so the dialogs need no document pointer of their own
// that could go stale.
void SmallWizards::insertText(Tmainfrm &main, const QString &text) {
    if (TEditFrm *doc = main.activeDocument()) doc->Edit->replaceSelection(text);
}

void registerSmallWizardCommands(Tmainfrm &main) {
    // One state object per registration. The lambda of actColor keeps the bare pointer, which
    // stays valid as long as the main window that owns the object.
    auto *colorDlg = new ColorDlgState(main);
    ActionList &actions = main.actions();
    // One rule shared by the commands that insert into a document.
    const auto withDocument = CommandRules::documentOpen(main);
    const auto insert = QStringLiteral("Insert");
    const auto tools = QStringLiteral("Tools");
    actions.add({.name = QStringLiteral("actJSMaker"),
                 .caption = QObject::tr("JavaScript"),
                 .hint = QObject::tr("JavaScript maker"),
                 .category = tools,
                 .execute = [&main] { actJSMakerExecute(main); },
                 .update = withDocument});
    actions.add({.name = QStringLiteral("actSpec"),
                 .caption = QObject::tr("Special"),
                 .hint = QObject::tr("Special"),
                 .category = insert,
                 .execute = [&main] { actSpecExecute(main); },
                 .update = withDocument,
                 .icon = QStringLiteral(":/icons/actSpec.svg")});
    actions.add({.name = QStringLiteral("actCharTable"),
                 .caption = QObject::tr("Char Table"),
                 .hint = QObject::tr("Char table"),
                 .category = insert,
                 .shortcut = QKeySequence(Qt::Key_F6),
                 .execute = [&main] { actCharTableExecute(main); },
                 .update = withDocument});
    // The calendar takes no update rule, since it does not need a document.
    actions.add({.name = QStringLiteral("actCalendar"),
                 .caption = QObject::tr("Calendar"),
                 .hint = QObject::tr("Calendar"),
                 .category = tools,
                 .execute = [&main] { actCalendarExecute(main); }});
    actions.add({.name = QStringLiteral("actColor"),
                 .caption = QObject::tr("Color"),
                 .hint = QObject::tr("Insert color"),
                 .category = insert,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
                 .execute = [&main, colorDlg] { actColorExecute(main, *colorDlg); },
                 .update = withDocument,
                 .icon = QStringLiteral(":/icons/actColor.svg")});
    // The names here must match those given to the action list above.
    main.contribute(QStringLiteral("mipInsert"), QStringLiteral("wizards"),
                    {QStringLiteral("actSpec"), QStringLiteral("actCharTable"), QStringLiteral("actColor")});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("wizards"),
                    {QStringLiteral("actJSMaker"), QStringLiteral("actCalendar")});
}
