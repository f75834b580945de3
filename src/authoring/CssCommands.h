// The "CSS Wizard" command.
#pragma once

class Tmainfrm;

void registerCssCommands(Tmainfrm &main);

// Shows the wizard over the active document; does nothing without one.
void actCSSExecute(Tmainfrm &main);
