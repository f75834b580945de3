// The Help menu: the user guide, the home page and the About box.
#pragma once

class Tmainfrm;

void registerHelpCommands(Tmainfrm &main);
