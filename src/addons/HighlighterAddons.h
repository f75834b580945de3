// Add-ons that change how documents look: the highlighters' colour files, the
// user highlighters (the general highlighter set up from a folder "userh"
// definition) and the editor styles of the folder "styles".
#pragma once

#include <QString>

struct CommandSender;
class QsciLexer;
class Tmainfrm;

// Registers "Update Highlighters" (Tools menu), the "User Highlighters" and
// "Styles" submenus with their commands.
void registerHighlighterAddonCommands(Tmainfrm &main);

// Loads a colour file into one highlighter: each attribute whose section the
// file has takes the keys given; documents showing the highlighter keep their
// own fonts. A missing file changes nothing; one that cannot be read throws.
void loadColorFile(Tmainfrm &main, QsciLexer *lexer, const QString &path);

// The built-in colour files of the folder "highlighters", each into its
// highlighter, in the fixed order; nothing without the folder.
void UpdateHighlighters(Tmainfrm &main);
// The entry's colours and definition on the general highlighter, which the
// active document then shows (its caption in status panel 1).
void ApplyUserHighlighter(Tmainfrm &main, const CommandSender &entry);
// The entry's style on the active document's editor.
void ApplyStyle(Tmainfrm &main, const CommandSender &entry);
