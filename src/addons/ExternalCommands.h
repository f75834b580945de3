// Other programs: "Run", "Run With File", "Compile", the "Programs" submenu
// of "externals.cfg", and the FTP client library.
#pragma once

class Tmainfrm;

void registerExternalCommands(Tmainfrm &main);
