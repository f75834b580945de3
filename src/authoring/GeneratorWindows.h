// The commands of the table generator ("Generator") and the project type
// ("Project Type") in the Tools menu.
#pragma once

class Tmainfrm;

void registerGeneratorWindowCommands(Tmainfrm &main);

void actDBTableGenExecute(Tmainfrm &main);
void actProjectTypeExecute(Tmainfrm &main);
