// Editing commands of the active document: undo, clipboard, delete, fonts,
// selection modes and bookmarks.
#pragma once

class Tmainfrm;

void registerEditCommands(Tmainfrm &main);
// Set Bookmark n: on the bookmark's own line it goes, elsewhere it moves to the caret.
void toggleBookmark(Tmainfrm &main, int n);
