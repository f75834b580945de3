// The folding switch and the fold commands of the editor's context menu.
#include "Folding.h"

#include "CommandRules.h"
#include "Editor.h"
#include "MainSettings.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

namespace {

const QString kFoldingCommand = QStringLiteral("actFolding");

} // namespace

// The check mark is the state that is asked; an action that is not registered counts as off.
bool isFoldingShown(Tmainfrm &main) {
    const QAction *a = main.actions().action(kFoldingCommand);
    return a && a->isChecked();
}

// The setting is not written here but in the command's handler, so applying a value does not save
// it.
void setFoldingShown(Tmainfrm &main, bool on) {
    if (QAction *a = main.actions().action(kFoldingCommand)) a->setChecked(on);
    for (TEditFrm *doc : main.documents()) doc->Edit->setFoldingOn(on);
}

void registerFoldingCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    actions.add({.name = kFoldingCommand,
                 .caption = QObject::tr("&Folding"),
                 .hint = QObject::tr("Show fold margins for the highlighters that fold"),
                 .category = QStringLiteral("View"),
                 .execute =
                     [&main] {
                         // Read once, before setFoldingShown moves the check mark, so that the
                         // documents and the settings file get the same value: unchecked gives
                         // true for both.
                         const bool on = !isFoldingShown(main);
                         setFoldingShown(main, on);
                         // The row supplies the section and key to write under; the two names
                         // given here only select it.
                         const auto &row = mainSettingRow(QStringLiteral("VELMORA"), QStringLiteral("Folding"));
                         writeSetting(main.settings(), row.section, row.key, on);
                     },
                 .checkable = true});
    // Shared by both fold commands. The test is on the editor's own margin, not on the Folding
    // switch, because a document whose highlighter does not fold has no margin even while the
    // switch is on.
    const auto withFoldMargin = CommandRules::documentWith(main, [](const Editor &e) { return e.foldMarginShown(); });
    actions.add({.name = QStringLiteral("actFoldAll"),
                 .caption = QObject::tr("Fold A&ll"),
                 .hint = QObject::tr("Collapse every fold of the document"),
                 .category = QStringLiteral("View"),
                 .execute =
                     [&main] {
                         // The document is looked up when the command runs; without one nothing
                         // happens.
                         if (TEditFrm *doc = main.activeDocument()) doc->Edit->foldEverything(true);
                     },
                 .update = withFoldMargin});
    actions.add({.name = QStringLiteral("actUnfoldAll"),
                 .caption = QObject::tr("&Unfold All"),
                 .hint = QObject::tr("Expand every fold of the document"),
                 .category = QStringLiteral("View"),
                 .execute =
                     [&main] {
                         if (TEditFrm *doc = main.activeDocument()) doc->Edit->foldEverything(false);
                     },
                 .update = withFoldMargin});
    main.contribute(QStringLiteral("mipView"), QString(), {kFoldingCommand});
    // The "-" puts a separator ahead of the two fold commands.
    main.contribute(QStringLiteral("popup"), QString(),
                    {QStringLiteral("-"), QStringLiteral("actFoldAll"), QStringLiteral("actUnfoldAll")});
}
