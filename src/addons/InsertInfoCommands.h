// The "Insert" menu's information commands: date and time, user, file names,
// folders, another file's text and a file's size.
#pragma once

class Tmainfrm;

void registerInsertInfoCommands(Tmainfrm &main);
