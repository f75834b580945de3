// Reopening the last documents: with the option "Reopen the last documents
// at start" on (VELMORA "ReopenLastDocuments"), Exit and Close record the
// open documents with their caret positions and bookmarks, and the next
// start opens them again. Off, start-up is left as it is.
#pragma once

class Tmainfrm;

// Whether the option is on, as settings.ini holds it.
bool reopensLastDocuments(Tmainfrm &main);

// At Exit or Close, before the document windows go: with the option on, the
// documents that have a file are written to settings.ini; off, a list left
// from earlier is removed.
void rememberLastDocuments(Tmainfrm &main);

// At the first show, after the first document window got its file or
// template: with the option on, the recorded documents are opened again
// where they were, and the one that was active becomes active again. A
// file that has vanished is passed over without a word. They take the
// first window's place when it holds no file of its own (`firstWindowFree`
// and still untitled and unmodified); a file named on the command line
// stays the active document.
void reopenLastDocuments(Tmainfrm &main, bool firstWindowFree);
