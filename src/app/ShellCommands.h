// Commands of the main window's shell: closing and ending the application,
// editing, view switches, window arrangement, bookmarks and help; and the
// shell's run-time parts (menu drawer, drops, edge snapping, tray).
#pragma once

class Tmainfrm;

void registerShellCommands(Tmainfrm &main);
