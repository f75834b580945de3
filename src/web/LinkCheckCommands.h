// The "Check Links" command in the Tools menu.
#pragma once

class Tmainfrm;

void registerLinkCheckCommands(Tmainfrm &main);
