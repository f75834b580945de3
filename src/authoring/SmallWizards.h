// The small wizards: the JavaScript maker, special texts, the character
// table, the calendar and the colour command.
#pragma once

#include <QString>

class Tmainfrm;

void registerSmallWizardCommands(Tmainfrm &main);

namespace SmallWizards {

// Replaces the selection of the active document window with `text`; does
// nothing when no document window is open.
void insertText(Tmainfrm &main, const QString &text);

} // namespace SmallWizards
