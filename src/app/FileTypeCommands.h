// File types: "Add Extension" and "Remove Extension" bind and unbind an
// extension to the program for the current user, and the Integrate setting
// puts an entry for the program into the file managers' menu for all files.
#pragma once

class Tmainfrm;

void registerFileTypeCommands(Tmainfrm &main);
// Writes the file managers' entry when `on`, removes it otherwise.
void IntegrateExplorer(bool on);
// Start-up: IntegrateExplorer with the Integrate setting. A failure is
// logged and start-up goes on.
void integrateExplorerAtStartup(Tmainfrm &main);
