// Macros: markers "<@name>" in a document that "Activate Macroses" expands,
// and the "Insert Macros" submenu that types them.
#pragma once

class Tmainfrm;

void registerMacroCommands(Tmainfrm &main);
