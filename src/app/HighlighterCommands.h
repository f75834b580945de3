// The commands that set a highlighter on the active document by hand, and
// the "Highlighting" drop-down menu of the main tool bar.
#pragma once

class QsciLexer;
class Tmainfrm;

// Gives the active document the highlighter (nullptr: none) and writes its
// language name, or "No highlight", into status panel 1. Does nothing while
// no document window is open.
void ApplyHighlighter(Tmainfrm &main, QsciLexer *lexer);

// Registers actNoH, one command per highlighter, the drop-down button
// command actHigh and its menu "highMenu".
void registerHighlighterCommands(Tmainfrm &main);
