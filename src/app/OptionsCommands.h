// The command "Options" (File menu): the Options dialog on the active document.
#pragma once

class Tmainfrm;

void registerOptionsCommands(Tmainfrm &main);
