// Commands of the main window's frame: closing and ending the application.
#pragma once

class Tmainfrm;

void registerShellCommands(Tmainfrm &main);
